# Windows resources of a program: the program icon (drawn by tools/icons and
# kept as src/app/windows/fieldbook.ico), a version resource with the
# program's version (FIELDBOOK_VERSION as text, its numbers as the file and
# product version) and, with MANIFEST, the application manifest (per-monitor
# DPI v2, common controls v6, UTF-8 as the active code page, asInvoker).
#
#   fieldbook_windows_resources(fieldbook "Fieldbook, ..." MANIFEST)
function(fieldbook_windows_resources target description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "MANIFEST" "" "")
  if(NOT WIN32)
    return()
  endif()
  set(FIELDBOOK_INTERNAL_NAME ${target})
  set(FIELDBOOK_FILE_DESCRIPTION "${description}")
  # Four numbers, as Windows wants them: 0.91 is 0.91.0.0.
  set(numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
  list(LENGTH numbers count)
  while(count LESS 4)
    list(APPEND numbers 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(JOIN numbers "," FIELDBOOK_VERSION_COMMAS)
  list(JOIN numbers "." FIELDBOOK_VERSION_DOTS)
  set(FIELDBOOK_ICON_FILE ${PROJECT_SOURCE_DIR}/src/app/windows/fieldbook.ico)
  set(FIELDBOOK_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set(FIELDBOOK_MANIFEST_LINE "")
  if(arg_MANIFEST)
    configure_file(${PROJECT_SOURCE_DIR}/src/app/windows/fieldbook.manifest.in ${FIELDBOOK_MANIFEST_FILE} @ONLY)
    set(FIELDBOOK_MANIFEST_LINE "CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${FIELDBOOK_MANIFEST_FILE}\"")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/src/app/windows/fieldbook.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${FIELDBOOK_ICON_FILE})
  if(arg_MANIFEST)
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${FIELDBOOK_MANIFEST_FILE})
  endif()
endfunction()
