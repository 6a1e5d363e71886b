# What `cmake --install` puts under the prefix, and the .deb that
# scripts/package.sh makes of it with CPack:
#   bin/wordshoot
#   share/wordshoot/                    the assets (found from bin/ at run time)
#   share/applications/<id>.desktop     the menu entry
#   share/icons/hicolor/*/apps/<id>.*   the icon, 48 to 512 px and SVG
#   share/metainfo/<id>.metainfo.xml    AppStream data for software centres
set(WS_APP_ID com.tavrino.wordshoot)
set(WS_PACKAGING ${CMAKE_SOURCE_DIR}/packaging/linux)
# Where the metainfo's screenshots are published (docs/screenshots, by file name).
set(WORDSHOOT_HOMEPAGE "https://tavrino.example.com/wordshoot/" CACHE STRING
    "Home page of the game; its screenshots/ folder holds docs/screenshots")

install(TARGETS wordshoot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/wordshoot)
install(FILES ${WS_PACKAGING}/${WS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 64 128 256 512)
  install(FILES ${WS_PACKAGING}/icons/${WS_APP_ID}_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${WS_APP_ID}.png)
endforeach()
install(FILES ${WS_PACKAGING}/icons/${WS_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file(${WS_PACKAGING}/${WS_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${WS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${WS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The .deb (cpack -G DEB): installed under /usr, the game stripped of its
# debug information, the dependencies read off the libraries it links.
set(CPACK_PACKAGE_NAME wordshoot)
set(CPACK_PACKAGE_VENDOR "Tavrino Games")
set(CPACK_PACKAGE_CONTACT "Tavrino Games <wordshoot@tavrino.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "basketball word game for children learning English")
set(CPACK_PACKAGE_DESCRIPTION
    "Each level shows a prompt and says an English word aloud; boards with pictures stand or move\n\
across the field, and the child flicks a basketball into the hoop of the right picture. Twenty\n\
topics, three modes, every text in Korean and English.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${WORDSHOOT_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time (dlopen), so dpkg-shlibdeps cannot see them: the transfer
# options the game sets need libcurl 7.85, the mixer calls SDL_mixer 2.6; the
# music's decoded copy is made with libvorbisfile.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcurl4 (>= 7.85.0), libsdl2-image-2.0-0 (>= 2.0.5), libsdl2-mixer-2.0-0 (>= 2.6.0), libvorbisfile3")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
