# The hardening Debian builds its own packages with (dpkg-buildflags'
# "hardening=+all" less what the compiler already does): overflow checks of
# the C library's string and memory functions, stack guards, a relocation
# table made read-only before the program starts, and position-independent
# programs. For every ELF build of GCC or Clang (the tests run the hardened
# code too); not for MinGW, whose linker knows no RELRO and whose stack guard
# needs a library of its own, nor for the fuzz build, whose sanitizers do not
# go with _FORTIFY_SOURCE.
if(WIN32 OR FIELDBOOK_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(fieldbook_harden_default OFF)
else()
  set(fieldbook_harden_default ON)
endif()
option(FIELDBOOK_HARDEN "Build with _FORTIFY_SOURCE, stack guards, full RELRO and PIE" ${fieldbook_harden_default})

if(FIELDBOOK_HARDEN)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # _FORTIFY_SOURCE needs the optimiser; a Debug build would only warn.
  add_compile_options(-fstack-protector-strong
                      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
