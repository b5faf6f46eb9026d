# What `cmake --install` puts where, and the Debian package made from it (`cpack -G DEB`).
#
#   bin/                       ps-t58a, ps-t58a-cli, ps-t58a-sim
#   share/ps-t58a/             overlays, initial clone files, help pages, the window icon
#   share/applications/        the menu entry
#   share/icons/hicolor/...    the application icon
#   share/metainfo/            the software centre's description
#   share/mime/packages/       the clone-file type, so that file managers open .icf files here
#
# The programs find their data at ../share/ps-t58a relative to themselves, so an install
# works under any prefix.
include(GNUInstallDirs)

set(PST_APP_ID com.vesk.PS_T58A_T312)
set(PST_HOMEPAGE "https://example.org/ps-t58a" CACHE STRING
    "The project's web page, named in the software centre's description")
set(PST_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/ps-t58a)

foreach(program ps-t58a ps-t58a-cli ps-t58a-sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The data as the build copies it beside the programs, without the notes for developers:
# the readable sources of the initial clone files and the folder's README.
install(DIRECTORY ${PST_DATA_DIR}/ DESTINATION ${PST_DATA_INSTALL_DIR}
        PATTERN "initial" EXCLUDE
        PATTERN "README.md" EXCLUDE
        PATTERN ".*" EXCLUDE)

set(PST_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
configure_file(${PST_PACKAGING_DIR}/${PST_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${PST_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PST_PACKAGING_DIR}/${PST_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PST_DATA_DIR}/ps-t58a.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PST_APP_ID}.svg)
install(FILES ${CMAKE_BINARY_DIR}/${PST_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PST_PACKAGING_DIR}/${PST_APP_ID}.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# The Debian package. Its dependencies come from the libraries the programs link
# (dpkg-shlibdeps); the SVG plugin draws the window icon. No maintainer script touches users
# or groups: access to serial ports is the dialout group's, which the README explains.
set(CPACK_PACKAGE_NAME ps-t58a)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Vesk)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Programmer for marine VHF handheld radios over a clone cable")
set(CPACK_PACKAGE_DESCRIPTION
    "PS-T58A/T312 reads the memory of a marine VHF handheld radio over a serial clone cable,
shows it as sheets of channels, DSC, settings and waypoints, saves and opens clone files
(.icf) and writes the memory back into the radio. The package holds the desktop program
ps-t58a, the command-line tool ps-t58a-cli and the simulated radio ps-t58a-sim.")
set(CPACK_PACKAGE_CONTACT "Vesk <support@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PST_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
include(CPack)
