# Debian's build flags for every target, as dpkg-buildflags gives them to
# Debian's own packages: fortified C library calls, the stack protector,
# read-only relocations and immediate binding (hardening=+all), and
# -ffile-prefix-map, so that no build path reaches a binary and two build
# folders give the same bytes. The build type keeps the say over
# optimisation and debug information. None of these flags touches
# floating-point semantics.
find_program(QUEMBREL_DPKG_BUILDFLAGS dpkg-buildflags)
if(QUEMBREL_DPKG_BUILDFLAGS AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(default ON)
else()
  # _FORTIFY_SOURCE needs an optimised build.
  set(default OFF)
endif()
option(QUEMBREL_DEBIAN_BUILD_FLAGS "Build with Debian's hardening and build-path flags (dpkg-buildflags)"
       ${default})
if(NOT QUEMBREL_DEBIAN_BUILD_FLAGS)
  return()
endif()
if(NOT QUEMBREL_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "QUEMBREL_DEBIAN_BUILD_FLAGS needs dpkg-buildflags (Debian's dpkg-dev)")
endif()

function(quembrel_dpkg_buildflags kind out)
  # Run in the source folder: dpkg-buildflags maps its working folder to ".".
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${QUEMBREL_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(O.*|g)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

quembrel_dpkg_buildflags(CPPFLAGS cppflags)
quembrel_dpkg_buildflags(CXXFLAGS cxxflags)
quembrel_dpkg_buildflags(LDFLAGS ldflags)
# Generated sources live in the build folder, which may lie anywhere; a later
# map is tried first, so this one wins over the source folder's for them.
add_compile_options(${cppflags} ${cxxflags} -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
add_link_options(${ldflags})
list(JOIN cppflags " " shown_cppflags)
list(JOIN cxxflags " " shown_cxxflags)
list(JOIN ldflags " " shown_ldflags)
message(STATUS "Debian build flags: ${shown_cppflags} ${shown_cxxflags} ${shown_ldflags}")
