# Packages with CPack, from the install rules:
#   Linux:   cpack -G DEB  ->  kadenzo_<version>_<arch>.deb, installed under /usr,
#            its library dependencies found by dpkg-shlibdeps;
#   Windows: cpack -G ZIP  ->  Kadenzo-<version>-win64.zip with Kadenzo.exe and
#            the README.
set(CPACK_PACKAGE_NAME kadenzo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kadenzo developers")
set(CPACK_PACKAGE_CONTACT "The Kadenzo developers <kadenzo@kadenzo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculate and plot biorhythms")
set(CPACK_PACKAGE_DESCRIPTION
    "Kadenzo counts the days lived from a birth date to a calculation date and\n"
    "draws the physical, intellectual and emotional rhythms around that day as\n"
    "three curves, with each one's value on the day as a percentage.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "http://www.kadenzo.org/kadenzo.htm")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME Kadenzo-${PROJECT_VERSION}-win64)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Loaded at run time, so dpkg-shlibdeps cannot see them: the font,
  # fontconfig (opened only when the font is not where fonts-dejavu-core puts
  # it, or fontconfig's variables point elsewhere), and libdecor's plugin,
  # which draws the title bar and frame on Wayland compositors that leave
  # decorations to the client.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libfontconfig1, libdecor-0-plugin-1-cairo")
  # F1 opens the web page through xdg-open.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
endif()

include(CPack)
