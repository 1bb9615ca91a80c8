# Desktop integration (menu entry, file associations, icons, AppStream data, manual page)
# and the Debian package built from the same install rules: `cpack -G DEB` in the build tree.

set(KORVEL_APP_ID io.github.korvel.Korvel)
set(_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(_icons ${PROJECT_SOURCE_DIR}/resources/icons)

install(FILES ${_packaging}/korvel.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_packaging}/${KORVEL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# File managers (GNOME's, and those that read the same entries) make WMF and EMF thumbnails
# with korvel-render; KDE's and other Qt programs read metafiles through the image plugin.
install(FILES ${_packaging}/korvel.thumbnailer
  DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)

install(FILES ${_icons}/korvel.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
  install(FILES ${_icons}/hicolor/${size}x${size}/apps/korvel.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian ships manual pages and changelogs compressed, without a name or time stamp in the
# gzip header so that the package is reproducible. Compressed when configuring; a change
# re-configures.
find_program(KORVEL_GZIP gzip)
function(korvel_install_gzipped source name destination)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  set(result 1)
  if(KORVEL_GZIP)
    execute_process(COMMAND ${KORVEL_GZIP} -9 -n -c ${source}
      OUTPUT_FILE ${PROJECT_BINARY_DIR}/${name}.gz RESULT_VARIABLE result)
  endif()
  if(result EQUAL 0)
    install(FILES ${PROJECT_BINARY_DIR}/${name}.gz DESTINATION ${destination})
  else()
    install(FILES ${source} DESTINATION ${destination} RENAME ${name})
  endif()
endfunction()
korvel_install_gzipped(${_packaging}/korvel.1 korvel.1 ${CMAKE_INSTALL_MANDIR}/man1)
korvel_install_gzipped(${_packaging}/korvel-render.1 korvel-render.1 ${CMAKE_INSTALL_MANDIR}/man1)

# The licence in Debian's machine-readable form, and the package's changelog, whose latest
# entry must name the package's version.
install(FILES ${_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
korvel_install_gzipped(${_packaging}/changelog changelog.Debian ${CMAKE_INSTALL_DOCDIR})
# No lintian overrides: the first entry's missing ITP was the only one, and a later entry has
# none to close.
set(KORVEL_DEB_RELEASE 1)
file(STRINGS ${_packaging}/changelog _latest LIMIT_COUNT 1)
if(NOT _latest MATCHES "^korvel \\(${PROJECT_VERSION}-${KORVEL_DEB_RELEASE}\\) ")
  message(WARNING "packaging/changelog starts with '${_latest}', "
    "not an entry for ${PROJECT_VERSION}-${KORVEL_DEB_RELEASE}")
endif()

# The image/wmf and image/emf types (and their x- aliases) come with shared-mime-info, so
# Korvel ships no MIME definitions of its own. The menu, MIME and icon caches are refreshed by
# the dpkg triggers of desktop-file-utils, shared-mime-info and hicolor-icon-theme.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VENDOR "Korvel developers")
set(CPACK_PACKAGE_CONTACT "Korvel developers <korvel@korvel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small always-on-top picture viewer for teaching")
set(CPACK_PACKAGE_DESCRIPTION
  "Korvel shows one picture (BMP, ICO, WMF, EMF or JPEG) in a small window that\n\
stays above all other windows, in the top right corner of the screen, so that a\n\
teacher can keep a full-screen program running while the matching drawing,\n\
instruction sheet or slide is shown beside it. It pages through numbered\n\
series of pictures with the arrow keys, fits the picture to the screen when\n\
maximised, and lets the presenter mark the picture up with lines, rectangles,\n\
ellipses and circles drawn with the mouse. Pictures can be opened from a slide\n\
show's action button with the command line: korvel pic PICTURE.\n\
.\n\
The package also makes WMF and EMF thumbnails for file managers, converts\n\
pictures to PNG on the command line (korvel-render), and lets every Qt 6\n\
program read WMF and EMF files through an image format plugin.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KORVEL_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Qt and libjpeg are found by dpkg-shlibdeps from the binary; the X11 platform plugin and
# the icon reader come with libqt6gui6, which the binary links. The Chinese interface needs
# a CJK font, which no library dependency brings in. The metafile player maps the fonts
# drawings name (Arial, Times New Roman, Courier New, Calibri, Cambria, Symbol, the Song and
# Kai faces) onto metric-compatible ones, and Qt's dialogs speak Chinese with Qt's
# translations: without them Korvel still works, with other fonts and English buttons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk")
# The Garamond, Palatino, Bookman and Century stand-ins (fonts-urw-base35, 16 MB installed)
# serve few drawings, so they are only suggested.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2 | fonts-liberation, \
fonts-crosextra-carlito, fonts-crosextra-caladea, fonts-arphic-uming, fonts-arphic-ukai, \
qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-urw-base35")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
