# Writes CHANGELOG.md as a Debian changelog, compressed as Debian wants it
# (gzip -9, no name or time stamp in the header):
#   cmake -DIN=CHANGELOG.md -DOUT=changelog.gz -DPACKAGE=fieldbook -DVERSION=0.91b
#         -DMAINTAINER="Name <address>" -P DebianChangelog.cmake
# A release is "## VERSION (YYYY-MM-DD)" followed by "- " items, whose
# continuation lines are indented. The newest release must be VERSION: a
# package whose changelog does not name its own version is refused here.
file(STRINGS ${IN} lines ENCODING UTF-8)
set(text "")
set(release "")
set(first_release "")

macro(close_release)
  if(release)
    execute_process(COMMAND date -u -R -d "${date} 00:00:00" OUTPUT_VARIABLE stamp
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND text "\n -- ${MAINTAINER}  ${stamp}\n\n")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    close_release()
    set(release ${CMAKE_MATCH_1})
    set(date ${CMAKE_MATCH_2})
    if(NOT first_release)
      set(first_release ${release})
    endif()
    string(APPEND text "${PACKAGE} (${release}) unstable; urgency=medium\n\n")
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "${IN}: a release heading is \"## VERSION (YYYY-MM-DD)\", not \"${line}\"")
  elseif(release AND line MATCHES "^- (.*)$")
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
  elseif(release AND line MATCHES "^  +(.*)$")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
close_release()

if(NOT first_release STREQUAL VERSION)
  message(FATAL_ERROR "${IN}: the newest release is \"${first_release}\", the project's version ${VERSION}")
endif()
string(REGEX REPLACE "\n\n$" "\n" text "${text}")
get_filename_component(plain ${OUT} NAME_WLE)
get_filename_component(dir ${OUT} DIRECTORY)
file(WRITE ${dir}/${plain} "${text}")
execute_process(COMMAND gzip -9nf ${dir}/${plain} COMMAND_ERROR_IS_FATAL ANY)
