# Run by CPack on the files it is about to package (CPACK_PRE_BUILD_SCRIPTS):
# the programs lose their .comment section, the compilers' version strings.
file(GLOB_RECURSE files LIST_DIRECTORIES false ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
foreach(file IN LISTS files)
  if(file MATCHES "/bin/[^/]+$" AND NOT IS_SYMLINK ${file})
    execute_process(COMMAND ${CPACK_FIELDBOOK_OBJCOPY} --remove-section=.comment ${file}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
