# The desktop release. `cmake --install` lays the game out the way Debian's
# game packages do (docs/packaging.md):
#   games/latchkey
#   share/latchkey/assets/        the art, the configuration, the walkthrough pages
#   share/applications/games.latchkey.Latchkey.desktop
#   share/metainfo/games.latchkey.Latchkey.metainfo.xml   what software centres show
#   share/icons/hicolor/NxN/apps/games.latchkey.Latchkey.png, scalable/apps/....svg
#   share/man/man6/latchkey.6.gz
#   share/doc/latchkey/copyright, changelog.gz
# The binary finds share/latchkey from its own folder (games/../share/latchkey),
# as it finds assets/ beside itself in the build folder. `cpack` in the build
# folder makes a .deb of the same tree, its dependencies worked out by
# dpkg-shlibdeps from the libraries the binary links.
include(GNUInstallDirs)

set(LK_HOMEPAGE https://latchkey.games/)
set(LK_BUGTRACKER https://latchkey.games/bugs/)
set(LK_MAINTAINER "The Latchkey developers <developers@latchkey.games>")
# The release's date, from the changelog's newest entry (the metainfo's
# release carries the same).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog LK_CHANGELOG_TOP LIMIT_COUNT 1)
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog LK_CHANGELOG_SIGNOFF REGEX "^ -- " LIMIT_COUNT 1)
if(NOT LK_CHANGELOG_TOP MATCHES "^latchkey \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "latchkey: packaging/changelog's newest entry is not for ${PROJECT_VERSION}: "
                      "write one for this version")
endif()
string(REGEX REPLACE ".*  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) .*" "\\3-\\2-\\1"
       LK_RELEASE_DATE "${LK_CHANGELOG_SIGNOFF}")
foreach(m Jan-01 Feb-02 Mar-03 Apr-04 May-05 Jun-06 Jul-07 Aug-08 Sep-09 Oct-10 Nov-11 Dec-12)
  string(REPLACE "-" ";" m ${m})
  list(GET m 0 name)
  list(GET m 1 number)
  string(REPLACE "-${name}-" "-${number}-" LK_RELEASE_DATE "${LK_RELEASE_DATE}")
endforeach()
if(NOT LK_RELEASE_DATE MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  message(FATAL_ERROR "latchkey: cannot read the date of packaging/changelog's newest entry")
endif()

# The icons, drawn from the web app's: Debian's python3 with python3-cairo.
find_program(LK_ICON_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND ${LK_ICON_PYTHON} -c "import cairo" RESULT_VARIABLE LK_ICON_NO_PYCAIRO OUTPUT_QUIET ERROR_QUIET)
if(NOT LK_ICON_PYTHON OR LK_ICON_NO_PYCAIRO)
  message(FATAL_ERROR "latchkey: /usr/bin/python3 with python3-cairo is needed for the desktop icon (scripts/deps.sh installs it)")
endif()
set(LK_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
add_custom_command(
  OUTPUT ${LK_ICON_DIR}/256x256/apps/${LK_APP_ID}.png ${LK_ICON_DIR}/scalable/apps/${LK_APP_ID}.svg
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LK_ICON_DIR}
  COMMAND ${LK_ICON_PYTHON} ${PROJECT_SOURCE_DIR}/tools/artgen/desktop_icons.py --out ${LK_ICON_DIR}
          --name ${LK_APP_ID}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/artgen/desktop_icons.py ${PROJECT_SOURCE_DIR}/tools/artgen/webapp.py
          ${PROJECT_SOURCE_DIR}/tools/artgen/draw.py ${PROJECT_SOURCE_DIR}/tools/artgen/core.py
          ${PROJECT_SOURCE_DIR}/tools/artgen/preview.py
  COMMENT "Drawing the desktop icon"
  VERBATIM)
add_custom_target(desktop_icon ALL DEPENDS ${LK_ICON_DIR}/256x256/apps/${LK_APP_ID}.png)

# The software centres' screenshots, taken by the game's own renderer from a
# script; the metainfo names them on the web site, which publishes them.
set(LK_SCREENSHOT_DIR ${CMAKE_BINARY_DIR}/screenshots)
set(LK_SCREENSHOTS ${LK_SCREENSHOT_DIR}/screenshot-1.png ${LK_SCREENSHOT_DIR}/screenshot-2.png
    ${LK_SCREENSHOT_DIR}/screenshot-3.png)
set(LK_SCREENSHOT_WIDTH 1600)
add_custom_command(
  OUTPUT ${LK_SCREENSHOTS}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${LK_SCREENSHOT_DIR}
  COMMAND ${CMAKE_COMMAND} -E env
          "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
          $<TARGET_FILE:latchkey> run-script --art ${LATCHKEY_ART_DIR} --screenshots ${LK_SCREENSHOT_DIR}
          --screenshot-width ${LK_SCREENSHOT_WIDTH} ${PROJECT_SOURCE_DIR}/packaging/screenshots.lks
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/screenshots.lks latchkey art ${LATCHKEY_ART_DIR}/package.json
  COMMENT "Taking the software centres' screenshots"
  VERBATIM)
add_custom_target(screenshots ALL DEPENDS ${LK_SCREENSHOTS})

# The manual page and the changelog, compressed as Debian's policy asks
# (gzip -9n: the most, and no name or time stamp, so that builds agree).
find_program(LK_GZIP gzip REQUIRED)
set(LK_DOC_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/latchkey.6 ${LK_DOC_DIR}/latchkey.6 @ONLY)
add_custom_command(
  OUTPUT ${LK_DOC_DIR}/latchkey.6.gz ${LK_DOC_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LK_DOC_DIR}/man
  COMMAND ${CMAKE_COMMAND} -E copy ${LK_DOC_DIR}/latchkey.6 ${LK_DOC_DIR}/man/latchkey.6
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${LK_DOC_DIR}/man/changelog
  COMMAND ${LK_GZIP} -9nf ${LK_DOC_DIR}/man/latchkey.6 ${LK_DOC_DIR}/man/changelog
  COMMAND ${CMAKE_COMMAND} -E rename ${LK_DOC_DIR}/man/latchkey.6.gz ${LK_DOC_DIR}/latchkey.6.gz
  COMMAND ${CMAKE_COMMAND} -E rename ${LK_DOC_DIR}/man/changelog.gz ${LK_DOC_DIR}/changelog.gz
  DEPENDS ${LK_DOC_DIR}/latchkey.6 ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${LK_DOC_DIR}/latchkey.6.gz ${LK_DOC_DIR}/changelog.gz)

# Debian puts games in /usr/games (the Filesystem Hierarchy Standard's place).
install(TARGETS latchkey RUNTIME DESTINATION games)
# What Debian's dh_strip also takes out of a packaged binary: the compiler's
# notes (.comment, .note). Symbols and debugging data go only with
# `cmake --install --strip` and in the .deb (CPACK_STRIP_FILES).
if(NOT CMAKE_OBJCOPY)
  message(FATAL_ERROR "latchkey: objcopy (binutils) is needed to install the game")
endif()
install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/latchkey\"
                              RESULT_VARIABLE lk_objcopy)
              if(lk_objcopy)
                message(FATAL_ERROR \"objcopy could not clean games/latchkey\")
              endif()")
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets DESTINATION ${CMAKE_INSTALL_DATADIR}/latchkey)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${LK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${LK_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${LK_APP_ID}.metainfo.xml ${LK_DOC_DIR}/${LK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${LK_DOC_DIR}/${LK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${LK_DOC_DIR}/latchkey.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${LK_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/latchkey)
# Lintian's notes that hold for this package, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME latchkey)

# The .deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME latchkey)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Latchkey developers")
set(CPACK_PACKAGE_CONTACT "${LK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LK_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "escape-room game in three levels")
set(CPACK_PACKAGE_DESCRIPTION "Latchkey is a single-player escape-room game: three levels of rooms, close
views to zoom into, an inventory of things found, dial locks, press-order
puzzles, a tile-swap board and doors. It plays with a mouse, a touch screen
or the keyboard alone, and keeps the level being played when it is closed.")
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
