# Windows resources of a program: the program icon (drawn by tools/icons and
# kept as src/app/windows/fieldbook.ico), a version resource with the
# project's version, and the application manifest (per-monitor DPI v2, common
# controls v6, UTF-8 as the active code page, asInvoker).
function(fieldbook_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(FIELDBOOK_INTERNAL_NAME ${target})
  set(FIELDBOOK_FILE_DESCRIPTION "${description}")
  set(FIELDBOOK_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
  set(FIELDBOOK_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
  set(FIELDBOOK_ICON_FILE ${PROJECT_SOURCE_DIR}/src/app/windows/fieldbook.ico)
  set(FIELDBOOK_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/app/windows/fieldbook.manifest.in ${FIELDBOOK_MANIFEST_FILE} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/src/app/windows/fieldbook.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${FIELDBOOK_ICON_FILE} ${FIELDBOOK_MANIFEST_FILE})
endfunction()
