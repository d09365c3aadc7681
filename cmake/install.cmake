# The desktop release. `cmake --install` lays the game out the way Linux
# desktops expect:
#   bin/latchkey
#   share/latchkey/assets/        the art, the configuration, the walkthrough pages
#   share/applications/latchkey.desktop
#   share/metainfo/latchkey.metainfo.xml   what software centres show
#   share/icons/hicolor/NxN/apps/latchkey.png
# The binary finds share/latchkey from its own folder (bin/../share/latchkey),
# as it finds assets/ beside itself in the build folder. `cpack` in the build
# folder makes a .deb of the same tree, its dependencies worked out by
# dpkg-shlibdeps from the libraries the binary links.
include(GNUInstallDirs)

# The icon, drawn from the web app's: Debian's python3 with python3-cairo.
find_program(LK_ICON_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND ${LK_ICON_PYTHON} -c "import cairo" RESULT_VARIABLE LK_ICON_NO_PYCAIRO OUTPUT_QUIET ERROR_QUIET)
if(NOT LK_ICON_PYTHON OR LK_ICON_NO_PYCAIRO)
  message(FATAL_ERROR "latchkey: /usr/bin/python3 with python3-cairo is needed for the desktop icon (scripts/deps.sh installs it)")
endif()
set(LK_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
add_custom_command(
  OUTPUT ${LK_ICON_DIR}/256x256/apps/latchkey.png
  COMMAND ${LK_ICON_PYTHON} ${PROJECT_SOURCE_DIR}/tools/artgen/desktop_icons.py --out ${LK_ICON_DIR}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/artgen/desktop_icons.py ${PROJECT_SOURCE_DIR}/tools/artgen/webapp.py
          ${PROJECT_SOURCE_DIR}/tools/artgen/draw.py ${PROJECT_SOURCE_DIR}/tools/artgen/core.py
          ${PROJECT_SOURCE_DIR}/tools/artgen/preview.py
  COMMENT "Drawing the desktop icon"
  VERBATIM)
add_custom_target(desktop_icon ALL DEPENDS ${LK_ICON_DIR}/256x256/apps/latchkey.png)

install(TARGETS latchkey RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets DESTINATION ${CMAKE_INSTALL_DATADIR}/latchkey)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/latchkey.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${LK_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
configure_file(${PROJECT_SOURCE_DIR}/packaging/latchkey.metainfo.xml ${CMAKE_BINARY_DIR}/latchkey.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/latchkey.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The .deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME latchkey)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Latchkey")
set(CPACK_PACKAGE_CONTACT "Latchkey developers <latchkey@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "escape-room game in three levels")
set(CPACK_PACKAGE_DESCRIPTION "Latchkey is a single-player escape-room game: three levels of rooms, zoom
spots, an inventory, dial locks, press-order puzzles, a tile-swap board and
doors. Played with a mouse, a finger or the keyboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, but used: the font the game's text is drawn in; xdg-open for
# the walkthrough pages and the privacy page.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
