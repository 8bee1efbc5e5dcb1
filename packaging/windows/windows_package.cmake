# What a Windows user downloads, built into <build>/dist by the target
# quembrel_windows_dist (scripts/windows.sh builds it):
#   quembrel-calc.exe, and quembrel.exe when the build has the window
#   quembrel-<version>-windows-x64.zip         the programs, README.txt, LICENCE.txt
#   quembrel-<version>-windows-x64-setup.exe   the same, installed by Debian's nsis
# Not part of ALL: only this target needs makensis.
set(windows_stage ${CMAKE_CURRENT_BINARY_DIR}/windows/stage)
set(windows_dist ${PROJECT_BINARY_DIR}/dist)
set(windows_name quembrel-${PROJECT_VERSION}-windows-x64)
set(windows_zip ${windows_dist}/${windows_name}.zip)
set(windows_setup ${windows_dist}/${windows_name}-setup.exe)

set(windows_programs quembrel-calc)
set(makensis_defines)
set(QUEMBREL_README_PROGRAMS "  quembrel-calc.exe   the calculator on the command line\n")
if(TARGET quembrel)
  list(PREPEND windows_programs quembrel)
  list(APPEND makensis_defines -DWITH_WINDOW)
  string(PREPEND QUEMBREL_README_PROGRAMS "  quembrel.exe        the Quembrel window\n")
endif()

# The texts in Windows' line ends. The licence is the Debian copyright's,
# so that the terms are written in one place.
string(LENGTH "Quembrel ${PROJECT_VERSION} for 64-bit Windows" title_length)
string(REPEAT "=" ${title_length} QUEMBREL_README_UNDERLINE)
# (configure_file would leave the line ends inside a substituted value alone.)
set(readme_template ${CMAKE_CURRENT_LIST_DIR}/README.txt.in)
set(copyright_template ${CMAKE_CURRENT_SOURCE_DIR}/debian/copyright.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme_template}
                                                              ${copyright_template})
file(READ ${readme_template} readme)
string(CONFIGURE "${readme}" readme @ONLY)
file(CONFIGURE OUTPUT ${windows_stage}/README.txt CONTENT "${readme}" @ONLY NEWLINE_STYLE CRLF)
file(READ ${copyright_template} copyright)
if(NOT copyright MATCHES "\nCopyright: ([^\n]*)\nLicense: [^\n]*\n(( [^\n]*\n)+)")
  message(FATAL_ERROR "No Copyright and License paragraph in ${copyright_template}")
endif()
set(holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "(^|\n) " "\\1" terms "${CMAKE_MATCH_2}")
file(CONFIGURE OUTPUT ${windows_stage}/LICENCE.txt
     CONTENT "Quembrel ${PROJECT_VERSION}\nCopyright ${holder}\n\n${terms}" @ONLY NEWLINE_STYLE CRLF)

# The programs as shipped: stripped of their debug information (a tenth of
# the size), as the Debian packages install them.
set(staged ${windows_stage}/README.txt ${windows_stage}/LICENCE.txt)
set(dist_programs)
foreach(program IN LISTS windows_programs)
  add_custom_command(
    OUTPUT ${windows_stage}/${program}.exe ${windows_dist}/${program}.exe
    COMMAND ${CMAKE_STRIP} -o ${windows_stage}/${program}.exe $<TARGET_FILE:${program}>
    COMMAND ${CMAKE_COMMAND} -E copy ${windows_stage}/${program}.exe ${windows_dist}/${program}.exe
    DEPENDS ${program}
    COMMENT "Stripping ${program}.exe"
    VERBATIM)
  list(PREPEND staged ${windows_stage}/${program}.exe)
  list(APPEND dist_programs ${windows_dist}/${program}.exe)
endforeach()

# Flat, without a folder around it: Explorer's "Extract All" makes one.
# The members carry the Debian changelog's date, whatever the build's time.
set(changelog_template ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_template})
file(READ ${changelog_template} changelog)
if(NOT changelog MATCHES "\n -- [^\n]*  ([^\n]+)\n")
  message(FATAL_ERROR "No date in ${changelog_template}")
endif()
set(release_date "${CMAKE_MATCH_1}")
set(members)
foreach(file IN LISTS staged)
  get_filename_component(name ${file} NAME)
  list(APPEND members ${name})
endforeach()
add_custom_command(
  OUTPUT ${windows_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${windows_zip}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${windows_zip} --format=zip "--mtime=${release_date}"
          -- ${members}
  WORKING_DIRECTORY ${windows_stage}
  DEPENDS ${staged}
  COMMENT "Zipping ${windows_name}.zip"
  VERBATIM)

find_program(QUEMBREL_MAKENSIS makensis DOC "NSIS's makensis (Debian's nsis), for the Windows installer")
if(QUEMBREL_MAKENSIS)
  # -WX: a warning of makensis fails the build, as the compiler's do.
  set(makensis_command ${QUEMBREL_MAKENSIS} -V2 -WX -DVERSION=${PROJECT_VERSION}
      -DSTAGE=${windows_stage} -DOUTFILE=${windows_setup} ${makensis_defines}
      ${CMAKE_CURRENT_LIST_DIR}/quembrel.nsi)
else()
  set(makensis_command ${CMAKE_COMMAND} -E echo "makensis not found: install Debian's nsis"
      COMMAND ${CMAKE_COMMAND} -E false)
endif()
add_custom_command(
  OUTPUT ${windows_setup}
  COMMAND ${makensis_command}
  DEPENDS ${staged} ${CMAKE_CURRENT_LIST_DIR}/quembrel.nsi
  COMMENT "Building ${windows_name}-setup.exe with makensis"
  VERBATIM)

add_custom_target(quembrel_windows_dist DEPENDS ${dist_programs} ${windows_zip} ${windows_setup})
