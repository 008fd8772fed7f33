# What `cmake --install` puts under the prefix, the files made for it at build
# time, and the Debian package that CPack makes of it (scripts/package.sh).
include(GNUInstallDirs)

set(LUMIROKA_MAINTAINER "The Lumiroka developers <maintainers@users.noreply.c-seed-05c00242.example>"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")
set(LUMIROKA_DEB_RELEASE 1 CACHE STRING "Debian revision of the package")
set(made ${CMAKE_CURRENT_BINARY_DIR}/install)

# --- Icons: a picture of the program itself -----------------------------------
# The lower diagram of scene 6 after a fast run: the voltage and the current
# standing waves with a node of each, cut square between two current nodes
# (x 260 and 436) around the axis at y 250.
add_executable(lumiroka-icons tools/make_icons.cpp)
target_link_libraries(lumiroka-icons PRIVATE PNG::PNG)
set(ICON_SIZES 16 32 48 64 128 256)
set(ICON_SQUARE 260 162 176)
set(icon_files)
foreach(size IN LISTS ICON_SIZES)
  list(APPEND icon_files ${made}/icons/lumiroka-${size}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${made}/icons
  COMMAND lumiroka-render --script ${CMAKE_CURRENT_SOURCE_DIR}/data/icon.keys --png ${made}/icons/picture.png
  COMMAND lumiroka-icons ${made}/icons/picture.png ${ICON_SQUARE} ${made}/icons ${ICON_SIZES}
  DEPENDS lumiroka-render lumiroka-icons data/icon.keys
  COMMENT "Making the icons from a picture of scene 6" VERBATIM)

# The web page's icons for installing it as an app, from the same picture:
# browsers want 192 and 512 pixels. The browser build (scripts/build-web.sh)
# takes them from here, as it cannot run the native tools itself.
set(WEB_ICON_SIZES 192 512)
set(web_icon_files)
foreach(size IN LISTS WEB_ICON_SIZES)
  list(APPEND web_icon_files ${made}/web-icons/lumiroka-${size}.png)
endforeach()
add_custom_command(OUTPUT ${web_icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${made}/web-icons
  COMMAND lumiroka-icons ${made}/icons/picture.png ${ICON_SQUARE} ${made}/web-icons ${WEB_ICON_SIZES}
  DEPENDS lumiroka-icons ${icon_files}
  COMMENT "Making the web page's icons" VERBATIM)
add_custom_target(lumiroka-web-icons ALL DEPENDS ${web_icon_files})

# --- The menu entry and the AppStream metainfo, in every language ----------------
# Their words are entries of the text catalogue: English from po/en.po in the
# template, German and every other PO file's language added by gettext's own
# msgfmt, from PO files keyed by the English text.
set(metadata_files)
foreach(template lumiroka.desktop org.lumiroka.Lumiroka.metainfo.xml)
  set(dir ${made}/metadata/${template})
  if(template MATCHES "desktop$")
    set(format --desktop)
  else()
    set(format --xml)
  endif()
  add_custom_command(OUTPUT ${made}/${template}
    COMMAND ${LUMIROKA_PYTHON} ${PO_TOOL} metadata ${CATALOGUE_DE} ${CMAKE_CURRENT_SOURCE_DIR}/data/${template}.in
            ${dir} ${LUMIROKA_PO_FILES}
    COMMAND ${LUMIROKA_MSGFMT} ${format} --template ${dir}/${template} -d ${dir} -o ${made}/${template}
    DEPENDS ${PO_TOOL} ${CATALOGUE_DE} data/${template}.in ${LUMIROKA_PO_FILES}
    COMMENT "The ${template} in every language" VERBATIM)
  list(APPEND metadata_files ${made}/${template})
endforeach()

# --- Manual pages, changelog and copyright, compressed as Debian wants them ---
set(gzipped)
function(lumiroka_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${source} ${output}
    DEPENDS ${source} VERBATIM)
  set(gzipped ${gzipped} ${output} PARENT_SCOPE)
endfunction()
# --lang's codes: German and one per PO file.
set(LUMIROKA_LANGUAGES de)
foreach(po IN LISTS LUMIROKA_PO_FILES)
  get_filename_component(code ${po} NAME_WE)
  string(APPEND LUMIROKA_LANGUAGES "|${code}")
endforeach()
foreach(page lumiroka.1 lumiroka-render.1 lumiroka.de.1)
  configure_file(docs/man/${page}.in ${made}/man/${page} @ONLY)
  lumiroka_gzip(${made}/man/${page} ${made}/man/${page}.gz)
endforeach()
lumiroka_gzip(${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/changelog ${made}/doc/changelog.Debian.gz)

# The licence of LICENSE in the machine-readable copyright format: its text
# without title and copyright line, each line indented, blank lines as " .".
file(READ LICENSE LICENSE_TEXT)
string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" LICENSE_TEXT "${LICENSE_TEXT}")
string(STRIP "${LICENSE_TEXT}" LICENSE_TEXT)
string(REPLACE "\n" "\n " LICENSE_TEXT " ${LICENSE_TEXT}")
string(REPLACE "\n \n" "\n .\n" LICENSE_TEXT "${LICENSE_TEXT}")
configure_file(packaging/debian/copyright.in ${made}/doc/copyright @ONLY)

add_custom_target(install-files ALL DEPENDS ${icon_files} ${gzipped} ${metadata_files})

# --- Install rules ----------------------------------------------------------------
install(TARGETS lumiroka lumiroka-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${made}/lumiroka.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${made}/org.lumiroka.Lumiroka.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS ICON_SIZES)
  install(FILES ${made}/icons/lumiroka-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME lumiroka.png)
endforeach()
install(FILES ${made}/man/lumiroka.1.gz ${made}/man/lumiroka-render.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The German manual page, where man finds it in a German locale.
install(FILES ${made}/man/lumiroka.de.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1 RENAME lumiroka.1.gz)
install(FILES README.md LICENSE ${made}/doc/copyright ${made}/doc/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- The Debian package -------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumiroka)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${LUMIROKA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LUMIROKA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${LUMIROKA_DEB_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs load libpng when they first write a PNG, so dpkg-shlibdeps does
# not see it; it is named here (with the version dpkg-shlibdeps asked for).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpng16-16 (>= 1.6.2-1)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"waves on a two-wire transmission line, a keyboard-driven lesson
Lumiroka is a teaching program, in German, that shows how radio-frequency
waves run along a two-wire transmission line. Nine animated scenes show
travelling waves without and with attenuation, the standing waves of voltage
and current at an open or a short-circuited line end, and a mismatched line
for which the program computes the reflection factor, the standing-wave ratio
and the voltage maximum and minimum, explaining every step.

The package holds the program (a 640 x 480 window driven from the keyboard,
with short tunes and five colour schemes for screen and print) and
lumiroka-render, which runs it from a key script without a display and writes
pictures, tones and texts.")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
