# What every target of the project builds with: C++20 and the warning set;
# with FIELDBOOK_STRIP, programs are linked without their symbols.
function(fieldbook_target_defaults target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_features(${target} PUBLIC cxx_std_20)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  endif()
  if(FIELDBOOK_STRIP AND type STREQUAL "EXECUTABLE" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -s)
  endif()
endfunction()

# What differs between the systems lives in a pair of sources behind one
# header, NAME_posix.cpp and NAME_windows.cpp: this adds to @p target the one
# of each NAME given for the system being built for. Shared sources hold no
# #if for the system.
function(fieldbook_system_sources target)
  if(WIN32)
    set(side windows)
  else()
    set(side posix)
  endif()
  foreach(name IN LISTS ARGN)
    target_sources(${target} PRIVATE ${name}_${side}.cpp)
  endforeach()
endfunction()
