# Installing the program (cmake --install) and packaging it (cpack -G DEB).
#
# Layout under the prefix:
#   bin/navro_app                                  the host program
#   <libdir>/navro-zuzad/app.so, video.so, …       the application library and its run-time modules
#   share/applications/navro-zuzad.desktop         the desktop entry
#   share/icons/hicolor/<n>x<n>/apps/navro-zuzad.png and scalable/apps/navro-zuzad.svg
# The host finds the application library in data/ beside itself (the build tree and the Windows
# layout) or, installed, at the private library folder relative to itself, so the installed tree
# can be moved to another prefix.
include(GNUInstallDirs)

set(NAVRO_INSTALL_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/navro-zuzad")

set(navro_installed_modules app)
foreach(module navro_video navro_video_view navro_embed_player)
  if(TARGET ${module})
    list(APPEND navro_installed_modules ${module})
  endif()
endforeach()

install(TARGETS navro_app RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT program)
install(TARGETS ${navro_installed_modules}
  LIBRARY DESTINATION "${NAVRO_INSTALL_PRIVATE_LIBDIR}" COMPONENT program
  RUNTIME DESTINATION "${NAVRO_INSTALL_PRIVATE_LIBDIR}" COMPONENT program)
if(NOT WIN32)
  install(FILES "${PROJECT_SOURCE_DIR}/host/navro-zuzad.desktop"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT program)
  foreach(size IN LISTS NAVRO_ICON_SIZES)
    install(FILES "${NAVRO_ICON_DIR}/${size}.png"
      DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
      RENAME navro-zuzad.png COMPONENT program)
  endforeach()
  install(FILES "${PROJECT_SOURCE_DIR}/host/assets/navro_app_icon.svg"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
    RENAME navro-zuzad.svg COMPONENT program)
endif()

# A Debian package of the program. Its dependencies are the distribution's packages of the
# libraries the binaries link (found by dpkg-shlibdeps) and of those the program loads at run time
# by name: the Qt platform plug-ins and image formats, the QR code library.
set(CPACK_PACKAGE_NAME "navro-zuzad")
set(CPACK_PACKAGE_VENDOR "Navro Zuzad")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Desktop client for the Navro Zuzad anime, film, series and manga service")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Navro Zuzad <support@navro.invalid>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "navro-zuzad")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL program)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_DEBIAN_PACKAGE_SECTION "video")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins, libqrencode4")
include(CPack)
