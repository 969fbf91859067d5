# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
# The POSIX thread model gives std::thread and std::mutex; the programs link
# statically, so the .exe files need no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
# The static Qt for Windows that scripts/build-qt-windows.sh puts in the cache
# folder (empty: none, as when that Qt itself is built). Its moc, rcc and uic
# come from the Linux Qt of the same version.
if(NOT DEFINED FIELDBOOK_QT_WINDOWS_PREFIX)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(FIELDBOOK_QT_WINDOWS_PREFIX "$ENV{XDG_CACHE_HOME}/fieldbook/qt6-windows-6.4.2")
  else()
    set(FIELDBOOK_QT_WINDOWS_PREFIX "$ENV{HOME}/.cache/fieldbook/qt6-windows-6.4.2")
  endif()
endif()
set(FIELDBOOK_QT_WINDOWS_PREFIX "${FIELDBOOK_QT_WINDOWS_PREFIX}" CACHE PATH "The static Qt for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${FIELDBOOK_QT_WINDOWS_PREFIX})
set(QT_HOST_PATH /usr CACHE PATH "The Linux Qt whose tools build for Windows")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest (and test discovery) run the .exe files under Wine when it is there.
find_program(FIELDBOOK_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(FIELDBOOK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FIELDBOOK_WINE})
endif()
