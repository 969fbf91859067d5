# CPack: a Debian package and a .tar.gz of what `cmake --install` installs.
#
#   cmake --preset release && cmake --build --preset release
#   cpack --config build-release/CPackConfig.cmake -B build-release/packages
#
# (scripts/package.sh does this and checks the result.) The .deb's library
# dependencies come from dpkg-shlibdeps.
#
# For Windows (preset windows-release; scripts/windows-check.sh makes and
# checks them): fieldbook-<version>-windows-x64.zip, a portable folder, and
# fieldbook-<version>-windows-x64-setup.exe, an NSIS installer for the user
# alone (no administrator needed).
set(CPACK_PACKAGE_NAME fieldbook)
# The program's own version, letter and all (0.91b), for the package's version
# and its file names.
set(CPACK_PACKAGE_VERSION ${FIELDBOOK_VERSION})
set(CPACK_PACKAGE_VENDOR "HOLLOW PINE")
set(CPACK_PACKAGE_CONTACT "The Fieldbook developers <fieldbook@hollowpine.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Savegame editor for Championship Manager 2")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://hollowpine.example/fieldbook")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB TGZ)
elseif(WIN32)
  set(CPACK_GENERATOR ZIP NSIS)
else()
  set(CPACK_GENERATOR ZIP)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})

if(WIN32)
  # Qt is linked in statically: its licence goes with the programs (LGPL-3,
  # which builds on the GPL-3), and the README says how to relink.
  install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION . RENAME LICENSE-Qt-LGPL-3.txt)
  install(FILES /usr/share/common-licenses/GPL-3 DESTINATION . RENAME LICENSE-Qt-GPL-3.txt)
  install(FILES docs/windows/FIRST-STEPS.txt DESTINATION .)

  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-windows-x64)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Fieldbook)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Fieldbook)
  set(CPACK_PACKAGE_EXECUTABLES fieldbook Fieldbook)
  set(CPACK_NSIS_PACKAGE_NAME Fieldbook)
  set(CPACK_NSIS_DISPLAY_NAME Fieldbook)
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_INSTALLED_ICON_NAME fieldbook.exe)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/src/app/windows/fieldbook.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/src/app/windows/fieldbook.ico)
  set(CPACK_NSIS_URL_INFO_ABOUT ${CPACK_PACKAGE_HOMEPAGE_URL})
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
  # Per user: the program folder in the user's own programs folder.
  set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
  # CMake's installer script asks for an administrator and, for one, installs
  # for all users: the same script, asking for the user's own rights and
  # keeping its shortcuts and "Apps" entry in the user's part of the registry.
  file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in nsis_template)
  string(REPLACE "RequestExecutionLevel admin" "RequestExecutionLevel user" nsis_template "${nsis_template}")
  string(REPLACE "SetShellVarContext all" "SetShellVarContext current" nsis_template "${nsis_template}")
  string(REPLACE "HKLM \"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
                 "HKCU \"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" nsis_template "${nsis_template}")
  # A 64-bit installer, like the programs it installs (and so it runs where
  # only 64-bit programs do, such as a 64-bit-only Wine).
  # (After the script's byte-order mark, which its first line starts with.)
  string(REPLACE "; CPack install script" "Target amd64-unicode\n; CPack install script" nsis_template "${nsis_template}")
  file(WRITE ${PROJECT_BINARY_DIR}/cpack-nsis/NSIS.template.in "${nsis_template}")
  set(CPACK_MODULE_PATH ${PROJECT_BINARY_DIR}/cpack-nsis)
  # The installer's name differs from the zip's.
  configure_file(${PROJECT_SOURCE_DIR}/cmake/CPackWindowsNames.cmake.in ${PROJECT_BINARY_DIR}/CPackWindowsNames.cmake @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackWindowsNames.cmake)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # fieldbook_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows' titles are set in "Times New Roman"; Liberation Serif stands in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
set(CPACK_PACKAGE_DESCRIPTION "Fieldbook edits the players, teams and managers of a Championship Manager 2
savegame in place, field by field, in a desktop window (fieldbook) or from a
shell (fieldbook-cli).")

include(CPack)
