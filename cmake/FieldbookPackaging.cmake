# CPack: a Debian package and a .tar.gz of what `cmake --install` installs.
#
#   cmake --preset release && cmake --build --preset release
#   cpack --config build-release/CPackConfig.cmake -B build-release/packages
#
# (scripts/package.sh does this and checks the result.) The .deb's library
# dependencies come from dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME fieldbook)
set(CPACK_PACKAGE_VENDOR "HOLLOW PINE")
set(CPACK_PACKAGE_CONTACT "The Fieldbook developers <fieldbook@hollowpine.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Savegame editor for Championship Manager 2")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://hollowpine.example/fieldbook")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB TGZ)
else()
  set(CPACK_GENERATOR ZIP)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # fieldbook_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows' titles are set in "Times New Roman"; Liberation Serif stands in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
set(CPACK_PACKAGE_DESCRIPTION "Fieldbook edits the players, teams and managers of a Championship Manager 2
savegame in place, field by field, in a desktop window (fieldbook) or from a
shell (fieldbook-cli).")

include(CPack)
