# Desktop integration (menu entry, file associations, icons, AppStream data, manual page)
# and the Debian package built from the same install rules: `cpack -G DEB` in the build tree.

set(KORVEL_APP_ID io.github.korvel.Korvel)
set(_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(_icons ${PROJECT_SOURCE_DIR}/resources/icons)

install(FILES ${_packaging}/korvel.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_packaging}/${KORVEL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${_icons}/korvel.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN ITEMS 48 64 128 256)
  install(FILES ${_icons}/hicolor/${size}x${size}/apps/korvel.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian ships manual pages compressed, without a name or time stamp in the gzip header so
# that the package is reproducible. Compressed when configuring; a change re-configures.
set(_manpage ${_packaging}/korvel.1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_manpage})
find_program(KORVEL_GZIP gzip)
if(KORVEL_GZIP)
  execute_process(COMMAND ${KORVEL_GZIP} -9 -n -c ${_manpage}
    OUTPUT_FILE ${PROJECT_BINARY_DIR}/korvel.1.gz
    RESULT_VARIABLE _gzip_result)
endif()
if(KORVEL_GZIP AND _gzip_result EQUAL 0)
  install(FILES ${PROJECT_BINARY_DIR}/korvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${_manpage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The image/wmf and image/emf types (and their x- aliases) come with shared-mime-info, so
# Korvel ships no MIME definitions of its own. The menu, MIME and icon caches are refreshed by
# the dpkg triggers of desktop-file-utils, shared-mime-info and hicolor-icon-theme.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VENDOR "Korvel developers")
set(CPACK_PACKAGE_CONTACT "Korvel developers <korvel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small always-on-top picture viewer for teaching")
set(CPACK_PACKAGE_DESCRIPTION
  "Korvel shows one picture (BMP, ICO, WMF, EMF or JPEG) in a small window that\n\
stays above all other windows, in the top right corner of the screen, so that a\n\
teacher can keep a full-screen program running while the matching drawing,\n\
instruction sheet or slide is shown beside it. It pages through numbered\n\
series of pictures with the arrow keys, fits the picture to the screen when\n\
maximised, and lets the presenter mark the picture up with lines, rectangles,\n\
ellipses and circles drawn with the mouse. Pictures can be opened from a slide\n\
show's action button with the command line: korvel pic PICTURE.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Qt and libjpeg are found by dpkg-shlibdeps from the binary; the X11 platform plugin and
# the icon reader come with libqt6gui6, which the binary links. The Chinese interface needs
# a CJK font, which no library dependency brings in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
