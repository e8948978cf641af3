# Desktop integration and the Debian package.
set(icon_sizes 16 24 32 48 64 128 256)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_files)
foreach(size ${icon_sizes})
  list(APPEND icon_files ${icon_dir}/${size}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:render-icon>
          ${PROJECT_SOURCE_DIR}/resources/skin/icon.svg ${icon_dir} ${icon_sizes}
  DEPENDS render-icon ${PROJECT_SOURCE_DIR}/resources/skin/icon.svg VERBATIM)
add_custom_target(desktop-icons ALL DEPENDS ${icon_files})

foreach(size ${icon_sizes})
  install(FILES ${icon_dir}/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME lumora.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/skin/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME lumora.svg)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/lumora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/lumora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Lumora developers <dev@lumora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Player for packaged online courses")
set(CPACK_PACKAGE_DESCRIPTION "Lumora keeps a library of courses: videos with chapters, audio lectures,\n texts and timed exams, streamed from the publisher while they play.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plug-ins are loaded at run time, so the library scan cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt5sql5-sqlite, libqt5svg5, libqt5multimedia5-plugins, qt5-image-formats-plugins, ffmpeg")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
