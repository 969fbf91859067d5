# Installs the build tree BUILD_DIR into the fresh prefix PREFIX and checks
# that every file a desktop install needs is there (run by ctest):
#   cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -P CheckInstall.cmake
# Every install rule names its component (cli or gui: the Debian packages
# are made of them), so a rule without one installs nothing.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}/unspecified
                        --component Unspecified
                RESULT_VARIABLE status OUTPUT_QUIET)
file(GLOB_RECURSE unspecified RELATIVE ${PREFIX}/unspecified ${PREFIX}/unspecified/*)
if(unspecified)
  message(FATAL_ERROR "installed without a component (COMPONENT cli or gui): ${unspecified}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
include(GNUInstallDirs)
set(cli_docdir ${CMAKE_INSTALL_DATADIR}/doc/fieldbook-cli)
set(gui_docdir ${CMAKE_INSTALL_DATADIR}/doc/fieldbook)
set(expected
  ${CMAKE_INSTALL_BINDIR}/fieldbook
  ${CMAKE_INSTALL_BINDIR}/fieldbook-cli
  ${CMAKE_INSTALL_DATADIR}/applications/${APP_ID}.desktop
  ${CMAKE_INSTALL_DATADIR}/metainfo/${APP_ID}.metainfo.xml
  ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg
  ${gui_docdir}/README.md
  ${cli_docdir}/cli.md)
foreach(docdir ${cli_docdir} ${gui_docdir})
  list(APPEND expected ${docdir}/copyright ${docdir}/changelog.gz)
endforeach()
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# Every link of the installed README to a file beside it resolves.
file(STRINGS ${PREFIX}/${gui_docdir}/README.md lines REGEX "\\]\\(docs/")
foreach(line ${lines})
  string(REGEX MATCHALL "\\]\\(docs/[^)]+\\)" links "${line}")
  foreach(link ${links})
    string(REGEX REPLACE "^\\]\\((.*)\\)$" "\\1" target "${link}")
    if(NOT EXISTS ${PREFIX}/${gui_docdir}/${target})
      message(FATAL_ERROR "the installed README links to ${target}, which is not installed")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
