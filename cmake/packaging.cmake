# What the program carries and installs, and the Debian package of it (cmake --build build
# --target package): the program, the admin command, the updater, the backup service when it is
# built, the desktop entry, the .tgs file type with its icon, and the admin command's man page.
include(GNUInstallDirs)

# The updater travels inside the program (resource ":/updater/UpGrade"), which writes it out
# into its program folder at every start-up.
set(updater_copy ${CMAKE_BINARY_DIR}/carried/UpGrade)
add_custom_command(OUTPUT ${updater_copy}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:terragest-update> ${updater_copy}
    DEPENDS terragest-update VERBATIM)
add_library(updater_resource STATIC ${PROJECT_SOURCE_DIR}/packaging/carried.cpp)
target_link_libraries(updater_resource PUBLIC Qt6::Core)
qt_add_resources(updater_resource "carried_updater" PREFIX "/updater"
    BASE ${CMAKE_BINARY_DIR}/carried FILES ${updater_copy})
if(TARGET terragest)
    target_link_libraries(terragest PRIVATE updater_resource)
endif()
# On Windows the program file carries the icon, as Explorer and the shortcuts show it.
if(WIN32 AND TARGET terragest)
    enable_language(RC)
    set(icon_rc ${CMAKE_BINARY_DIR}/packaging/terragest.rc)
    file(WRITE ${icon_rc} "1 ICON \"${PROJECT_SOURCE_DIR}/models/ico1.ico\"\n")
    target_sources(terragest PRIVATE ${icon_rc})
endif()

# Desktop icons drawn from the program's icon file.
add_executable(terragest-icopng ${PROJECT_SOURCE_DIR}/packaging/icopng.cpp)
target_link_libraries(terragest-icopng PRIVATE terragest_options Qt6::Core)
set(icons)
foreach(size 48 256)
    set(png ${CMAKE_BINARY_DIR}/packaging/terragest-${size}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND terragest-icopng ${PROJECT_SOURCE_DIR}/models/ico1.ico ${size} ${png}
        DEPENDS terragest-icopng ${PROJECT_SOURCE_DIR}/models/ico1.ico VERBATIM)
    list(APPEND icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME terragest.png)
    install(FILES ${png}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/mimetypes
        RENAME application-x-terragest-save.png)
endforeach()

# Man pages are shipped compressed.
set(man ${CMAKE_BINARY_DIR}/packaging/terragest-admin.1.gz)
add_custom_command(OUTPUT ${man}
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/terragest-admin.1 > ${man}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/terragest-admin.1 VERBATIM)
add_custom_target(packaging_files ALL DEPENDS ${icons} ${man})

foreach(program terragest terragest-admin terragest-update terragest-backupd)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/terragest.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/terragest-mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME terragest.xml)
install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME terragest)
set(CPACK_PACKAGE_VERSION 1.0134)
set(CPACK_PACKAGE_VENDOR Terragest)
set(CPACK_PACKAGE_CONTACT "Terragest <terragest@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "register of land-lease contracts of a commune")
set(CPACK_PACKAGE_DESCRIPTION "Keeps the land-lease contracts of one commune, their parcels, \
amounts due and payments on dBASE tables that several installations may share, prints the \
contract documents and fills the spreadsheet reports.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
