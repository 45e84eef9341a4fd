# The Debian package (scripts/package.sh): CPack's DEB generator packs what the
# install() rules name, the program and its data, into tarsimo_<version>_amd64.deb.
# CPack rather than a debian/ folder: the install rules are already the one list of
# what is installed, CPack needs no debhelper or source package, and one command in
# the existing release build makes the package; the dependencies still come from
# dpkg-shlibdeps as a Debian build would derive them.
set(TARSIMO_DEB_RELEASE 1)
# Installing, and so cpack, builds nothing first: the package holds only the program
# and its data, which package.sh builds, not every test of the build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarsimo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarsimo project")
set(CPACK_PACKAGE_CONTACT "The Tarsimo project <team@tarsimo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terminal for serial ports")
# Debian's description lines stay below 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Tarsimo is a desktop terminal for serial (RS-232 and USB-serial) ports,
for testing and debugging devices over a serial line. Every byte that
arrives is counted and shown, as text or as hexadecimal; text, or the bytes
that hexadecimal digits spell, is sent on request or on a timer. The receive
view can be paused, searched and saved as Rich Text Format.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TARSIMO_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarsimo.org/")
# The libraries linked give the dependencies; the view's CJK font is no library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
include(CPack)
