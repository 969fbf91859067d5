# Draws the Windows icon anew (ICONS: fieldbook-icons) into ICO and compares it
# with the one kept in the source tree (KEPT).
execute_process(COMMAND ${ICONS} --ico ${ICO} RESULT_VARIABLE drawn)
if(NOT drawn EQUAL 0)
  message(FATAL_ERROR "fieldbook-icons --ico failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ICO} ${KEPT} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${KEPT} is not the icon as drawn now: run fieldbook-icons --ico ${KEPT}")
endif()
