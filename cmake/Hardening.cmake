# Debian's hardening flags, as dpkg-buildflags gives them for a package build: fortified libc
# calls, stack protector, format checks, read-only relocations bound at start (the compiler
# already makes position-independent executables). Only the hardening part is taken: the
# build type keeps choosing optimisation and debug information. Not with the sanitizers or
# libFuzzer, which bring their own instrumentation; not in Debug, where fortify needs -O.
option(KORVEL_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
find_program(KORVEL_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(KORVEL_DPKG_BUILDFLAGS)

if(KORVEL_HARDENING AND KORVEL_DPKG_BUILDFLAGS AND NOT KORVEL_SANITIZE AND NOT KORVEL_BUILD_FUZZ)
  set(_hardening_compile "")
  set(_hardening_link "")
  foreach(_kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${KORVEL_DPKG_BUILDFLAGS} --get ${_kind}
      OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    separate_arguments(_flags UNIX_COMMAND "${_flags}")
    foreach(_flag IN LISTS _flags)
      if(_flag MATCHES "^-(g|O)" OR _flag MATCHES "^-f(file|debug|macro)-prefix-map")
        continue()  # the build type's business, or paths
      elseif(_kind STREQUAL "LDFLAGS")
        list(APPEND _hardening_link ${_flag})
      else()
        list(APPEND _hardening_compile ${_flag})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _hardening_compile)
  message(STATUS "Hardening: ${_hardening_compile} ${_hardening_link}")
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${_hardening_compile}>")
  add_link_options(${_hardening_link})
endif()
