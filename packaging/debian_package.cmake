# CPack settings for the Debian package (cpack -G DEB in the build folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quembrel)
set(CPACK_PACKAGE_VENDOR "The Quembrel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for the LC smoothing filter of a rectifier")
set(CPACK_PACKAGE_DESCRIPTION
    "Quembrel sizes the L-section LC filter that smooths the output of a\n"
    "multi-phase rectifier. From the number of phases, the frequency and\n"
    "amplitude of the fundamental ripple harmonic, the DC voltage, the required\n"
    "smoothing factor and the load current it computes the load resistance, the\n"
    "minimum inductance and capacitance and the filter's resonance frequency.\n"
    "\n"
    "The package holds the calculator window (quembrel) and the command-line\n"
    "tool quembrel-calc, which gives the same results for one set of inputs or\n"
    "for a table read from standard input.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUEMBREL_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian installs binaries stripped, and lintian rejects them otherwise.
set(CPACK_STRIP_FILES ON)
# Directories that the install step creates get the usual 0755 whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies are whatever dpkg-shlibdeps finds the programs linked against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window draws its Windows faces with these fonts (dpkg-shlibdeps cannot
# see fonts); its sans-serif face prefers Wine's bitmap-like font when present.
# Qt's Wayland plugin lets the window run natively on a Wayland desktop.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, qt6-wayland")

include(CPack)
