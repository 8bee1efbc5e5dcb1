# CPack settings for the Debian packages (cpack -G DEB in the build folder):
# one package per component that packaging/CMakeLists.txt installs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quembrel)
set(CPACK_PACKAGE_VENDOR "The Quembrel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUEMBREL_PACKAGE_MAINTAINER}")
# Each package's description starts with its own summary line; an empty
# project summary keeps CPack from putting one line above both. CPack indents
# the lines and turns an empty one into the paragraph break " .".
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian installs binaries stripped, and lintian rejects them otherwise.
set(CPACK_STRIP_FILES ON)
# Directories that the install step creates get the usual 0755 whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${QUEMBREL_PACKAGES})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies are whatever dpkg-shlibdeps finds each package's program
# linked against: Qt for the window, the C and C++ libraries for the tool.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(common_description
    "Quembrel sizes the L-section LC filter that smooths the output of a\n"
    "multi-phase rectifier. From the number of phases, the frequency and\n"
    "amplitude of the fundamental ripple harmonic, the DC voltage, the required\n"
    "smoothing factor and the load current it computes the load resistance, the\n"
    "minimum inductance and capacitance and the filter's resonance frequency.\n"
    "\n")

set(CPACK_DEBIAN_QUEMBREL_PACKAGE_NAME quembrel)
string(JOIN "" CPACK_DEBIAN_QUEMBREL_DESCRIPTION
    "calculator for the LC smoothing filter of a rectifier\n"
    ${common_description}
    "This package holds the calculator window, and Quembrel Designer\n"
    "(quembrel-design), a window that gives the physically consistent design\n"
    "with standard parts and a chart as one types. The command-line tool, which\n"
    "gives the window's results, is in the package quembrel-calc.")
# The window draws its Windows faces with these fonts (dpkg-shlibdeps cannot
# see fonts); its sans-serif face prefers Wine's bitmap-like font when present.
set(CPACK_DEBIAN_QUEMBREL_PACKAGE_DEPENDS "fonts-liberation")
# Qt's Wayland plugin lets the windows run natively on a Wayland desktop.
# The designer's Simulate runs ngspice; without it the pane says so.
set(CPACK_DEBIAN_QUEMBREL_PACKAGE_RECOMMENDS "quembrel-calc, fonts-wine, qt6-wayland, ngspice")

set(CPACK_DEBIAN_QUEMBREL-CALC_PACKAGE_NAME quembrel-calc)
string(JOIN "" CPACK_DEBIAN_QUEMBREL-CALC_DESCRIPTION
    "command-line calculator for the LC smoothing filter of a rectifier\n"
    ${common_description}
    "This package holds quembrel-calc, which computes the window's results to\n"
    "the last digit for one set of inputs or for a table read from standard\n"
    "input, and the engineer's design with ratings. It needs no display.\n"
    "With ngspice installed, --verify simulates the design.")
# --verify runs ngspice as a child process; without it the tool exits with 3
# and says which package to install.
set(CPACK_DEBIAN_QUEMBREL-CALC_PACKAGE_RECOMMENDS "ngspice")

include(CPack)
