# What `cmake --install` puts beside the programs, and the packages CPack
# makes of it:
#
#   cmake --preset release && cmake --build --preset release
#   cpack --config build-release/CPackConfig.cmake -B build-release/packages
#
# (scripts/package.sh does this and checks the result.) Every install rule
# names its component: `cli` (fieldbook-cli and its manual) or `gui` (the
# window program, its desktop entry, icons and metadata, the README). On
# Debian each component is a package, fieldbook-cli and fieldbook, the second
# depending on the first at the same version; their library dependencies come
# from dpkg-shlibdeps. The .tar.gz and the Windows zip and installer hold both.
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
if(WIN32)
  # (Each Debian package's summary is the first line of its own description
  # below: CPack would put this one before both.)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Savegame editor for Championship Manager 2")
endif()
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
  install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION . RENAME LICENSE-Qt-LGPL-3.txt COMPONENT gui)
  install(FILES /usr/share/common-licenses/GPL-3 DESTINATION . RENAME LICENSE-Qt-GPL-3.txt COMPONENT gui)
  install(FILES docs/windows/FIRST-STEPS.txt DESTINATION . COMPONENT gui)
  # One folder, one installer: no choice of components.
  set(CPACK_MONOLITHIC_INSTALL ON)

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

# --- The documentation -------------------------------------------------------

set(FIELDBOOK_WINDOW_PICTURES
  docs/main-window.png docs/open-dialog.png docs/player-editor.png docs/team-editor-shirts.png
  docs/manager-editor.png docs/player-swap.png docs/history-window.png)
if(WIN32)
  # One folder: the README, the licence and docs/ beside the programs.
  install(FILES README.md LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT gui)
  install(FILES ${FIELDBOOK_WINDOW_PICTURES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT gui)
  install(FILES docs/cli.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT cli)
else()
  # A folder of documents per package, as Debian has them: share/doc/fieldbook-cli
  # holds cli.md; share/doc/fieldbook the README and its pictures, and a link to
  # cli.md where the README's own link to it points. Each holds the licence as
  # a machine-readable copyright file and the changelog, compressed.
  set(cli_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/fieldbook-cli)
  set(gui_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/fieldbook)
  install(FILES docs/cli.md DESTINATION ${cli_docdir} COMPONENT cli)
  install(FILES README.md DESTINATION ${gui_docdir} COMPONENT gui)
  install(FILES ${FIELDBOOK_WINDOW_PICTURES} DESTINATION ${gui_docdir}/docs COMPONENT gui)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/doc-links)
  file(CREATE_LINK ../../fieldbook-cli/cli.md ${PROJECT_BINARY_DIR}/doc-links/cli.md SYMBOLIC)
  install(FILES ${PROJECT_BINARY_DIR}/doc-links/cli.md DESTINATION ${gui_docdir}/docs COMPONENT gui)

  # The copyright file: LICENSE in the words of Debian's copyright format.
  file(STRINGS LICENSE licence_lines)
  set(FIELDBOOK_COPYRIGHT "")
  set(FIELDBOOK_LICENSE_BODY "")
  foreach(line IN LISTS licence_lines)
    if(line MATCHES "^Copyright \\(c\\) (.+)$")
      set(FIELDBOOK_COPYRIGHT ${CMAKE_MATCH_1})
    elseif(line STREQUAL "MIT License")
    elseif(line STREQUAL "")
      if(FIELDBOOK_COPYRIGHT AND FIELDBOOK_LICENSE_BODY)
        string(APPEND FIELDBOOK_LICENSE_BODY " .\n")
      endif()
    else()
      string(APPEND FIELDBOOK_LICENSE_BODY " ${line}\n")
    endif()
  endforeach()
  string(STRIP "${FIELDBOOK_LICENSE_BODY}" FIELDBOOK_LICENSE_BODY)
  set(FIELDBOOK_LICENSE_BODY " ${FIELDBOOK_LICENSE_BODY}")
  configure_file(cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)

  set(changelog ${PROJECT_BINARY_DIR}/debian/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUT=${changelog}
            -DPACKAGE=${CPACK_PACKAGE_NAME} -DVERSION=${FIELDBOOK_VERSION} "-DMAINTAINER=${CPACK_PACKAGE_CONTACT}"
            -P ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
    DEPENDS CHANGELOG.md cmake/DebianChangelog.cmake
    COMMENT "Writing CHANGELOG.md as a Debian changelog" VERBATIM)
  add_custom_target(fieldbook_changelog ALL DEPENDS ${changelog})
  foreach(component cli gui)
    install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${changelog} DESTINATION ${${component}_docdir}
            COMPONENT ${component})
  endforeach()
endif()

# --- The Debian packages ------------------------------------------------------

if(NOT WIN32)
  # The programs in the packages without the compilers' .comment section (as
  # Debian's own strip step leaves them).
  set(CPACK_FIELDBOOK_OBJCOPY ${CMAKE_OBJCOPY})
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/CPackDropComments.cmake)
endif()

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # fieldbook-cli_<version>_<arch>.deb, fieldbook_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)  # Depends: fieldbook-cli (= <version>)
set(CPACK_COMPONENT_GUI_DEPENDS cli)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME fieldbook-cli)
set(CPACK_COMPONENT_CLI_DESCRIPTION "savegame editor for Championship Manager 2, command line
fieldbook-cli edits the players, teams and managers of a Championship
Manager 2 savegame in place, field by field, from a shell: list, show, set,
export and import as JSON or CSV, diff, and the repairs of the desktop
program. Every change is journaled first and can be undone.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME fieldbook)
set(CPACK_COMPONENT_GUI_DESCRIPTION "savegame editor for Championship Manager 2, desktop program
Fieldbook edits the players, teams and managers of a Championship Manager 2
savegame in place, field by field, in the windows of a desktop program, with
Player swap, Player add and the Fix caps bug and StadiumFiller repairs.
Every change is journaled first and can be undone.")
# The windows' titles are set in "Times New Roman"; Liberation Serif stands in.
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS fonts-liberation)

include(CPack)
