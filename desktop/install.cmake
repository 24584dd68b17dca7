# Installing: the program with its icon built in, and under <prefix>/share the desktop entry,
# the icons, the AppStream metadata, the MIME types, the manual page, the examples and the
# copyright file; then `cpack -G DEB` packs that very tree, its dependencies generated from the
# shared libraries the program links.
include(GNUInstallDirs)

set(VIEWER_APP_ID "org.wireframe_viewer.viewer_05")
set(VIEWER_HOMEPAGE "https://wireframe-viewer.example/" CACHE STRING
    "Where the project is published (ends in /); its docs/screenshot.png is the metadata's")
set(VIEWER_MAINTAINER "Wireframe Viewer developers <maintainers@wireframe-viewer.example>"
    CACHE STRING "The package's maintainer")
target_compile_definitions(viewer_05 PRIVATE VIEWER_APP_ID="${VIEWER_APP_ID}")

# The model types the viewer opens, for the desktop entry and the metadata alike; those that the
# shared MIME database does not name yet are defined in mime_types.xml.
set(VIEWER_MIME_TYPES
    model/obj model/stl model/gltf+json model/gltf-binary model/3mf application/x-ply
    model/vnd.collada+xml model/x-geomview-off model/x3d+xml image/x-3ds image/x-lwo)

set(desktop_source ${CMAKE_CURRENT_SOURCE_DIR}/desktop)
set(desktop_build ${CMAKE_CURRENT_BINARY_DIR}/desktop)

# The PNG icons, rendered from the one SVG at build time; the window shows them too.
add_executable(render_icon ${desktop_source}/render_icon.cpp)
target_link_libraries(render_icon PRIVATE Qt6::Svg Qt6::Gui)
set(icon_pngs)
foreach(size 48 256)
  add_custom_command(OUTPUT ${desktop_build}/icons/${size}.png
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop_build}/icons
                     COMMAND render_icon ${desktop_source}/viewer_05.svg
                             ${desktop_build}/icons/${size}.png ${size}
                     DEPENDS render_icon ${desktop_source}/viewer_05.svg VERBATIM)
  list(APPEND icon_pngs ${desktop_build}/icons/${size}.png)
  install(FILES ${desktop_build}/icons/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${VIEWER_APP_ID}.png)
endforeach()
qt_add_resources(viewer_05 viewer_icons PREFIX /icons BASE ${desktop_build}/icons
                 FILES ${icon_pngs})

list(TRANSFORM VIEWER_MIME_TYPES PREPEND "    <mediatype>" OUTPUT_VARIABLE media_lines)
list(TRANSFORM media_lines APPEND "</mediatype>")
list(JOIN media_lines "\n" VIEWER_METAINFO_MEDIA_TYPES)
configure_file(${desktop_source}/viewer_05.metainfo.xml.in
               ${desktop_build}/${VIEWER_APP_ID}.metainfo.xml @ONLY)

# The program installs no library of its own to look for beside it.
set_target_properties(viewer_05 mesh_reader_05 PROPERTIES INSTALL_RPATH "")
# The mesh library's reader program is found beside the viewer.
install(TARGETS viewer_05 mesh_reader_05 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${desktop_source}/viewer_05.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VIEWER_APP_ID}.svg)
install(FILES ${desktop_build}/${VIEWER_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_source}/mime_types.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${VIEWER_APP_ID}.xml)
install(FILES examples/cameras_05.txt examples/patches_05.txt examples/cube.txt
              examples/mixed.txt examples/ring.obj
        DESTINATION ${CMAKE_INSTALL_DATADIR}/viewer_05)
install(FILES ${desktop_source}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/viewer_05)

# The desktop entry and the manual page name the installed example camera file, so they are
# written at install time, for the prefix of that install (`--prefix`, or /usr in the package).
list(JOIN VIEWER_MIME_TYPES ";" mime_list)
install(CODE "
  set(VIEWER_APP_ID \"${VIEWER_APP_ID}\")
  set(VIEWER_DESKTOP_MIME_TYPES \"${mime_list};\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(bindir \"${CMAKE_INSTALL_BINDIR}\")
  set(datadir \"${CMAKE_INSTALL_DATADIR}\")
  set(mandir \"${CMAKE_INSTALL_MANDIR}\")
  set(desktop_source \"${desktop_source}\")
  set(desktop_build \"${desktop_build}\")
  include(\"${desktop_source}/install_with_prefix.cmake\")
")

set(CPACK_PACKAGE_NAME viewer-05)
set(CPACK_PACKAGE_VENDOR "Wireframe Viewer developers")
set(CPACK_PACKAGE_CONTACT "${VIEWER_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "wireframe viewer for 3-D models through several cameras")
# The long description, a line each (CPack indents them as a control file's continued field).
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Wireframe Viewer draws a 3-D scene as lines through several cameras, each in a"
       "viewport of its own, with parallel or perspective projection and 3-D clipping."
       "It opens polygon meshes (OBJ, PLY, STL, glTF, COLLADA, 3DS, OFF and more)"
       "and bicubic Bezier patches.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VIEWER_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends from dpkg-shlibdeps, not by hand
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
