# Installing both editions as desktop programs (cmake --install), and the Debian package made
# from that installation (cpack -G DEB).
include(GNUInstallDirs)

set(DROVEMARK_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(DROVEMARK_ICON_SIZES 16 32 48 64 128 256)

# The templates that the start scripts copy for a new user. They are made apart from the build's
# data folder, which `tools/dev run` uses as a live one: its files may hold a developer's sites
# and a master password, and must never be installed.
set(templates ${DROVEMARK_PACKAGING_DIR}/templates)
add_custom_command(
    OUTPUT ${templates}/blank.mdb ${templates}/pass.mdb ${templates}/www.mdb
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${templates}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${templates}
    COMMAND mkdb empty ${templates}/blank.mdb
    COMMAND mkdb empty ${templates}/pass.mdb
    COMMAND mkdb starter ${templates}/www.mdb
    DEPENDS mkdb
    COMMENT "Making the templates for new users")
add_custom_target(packaging_templates ALL
    DEPENDS ${templates}/blank.mdb ${templates}/pass.mdb ${templates}/www.mdb)

add_executable(rendericon packaging/rendericon.cpp)
target_link_libraries(rendericon PRIVATE Qt6::Gui Qt6::Svg)

# The programs are no commands of their own: users type the start scripts' names, which start
# the programs on the data folder. They live where Debian keeps a package's private programs.
set(DROVEMARK_PROGRAM_DIR lib/drovemark)
file(RELATIVE_PATH templates_from_bin
    ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/drovemark)
file(RELATIVE_PATH programs_from_bin
    ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${DROVEMARK_PROGRAM_DIR})

find_program(HELP2MAN help2man REQUIRED)

# One edition: its program, the start script on PATH that its desktop entry's Exec= names, the
# entry itself, the icon named after the entry's id, and the manual page of the command made
# from the program's --help.
function(drovemark_desktop_program program title command id svg summary)
    set(PROGRAM ${programs_from_bin}/${program})
    set(TITLE ${title})
    set(TEMPLATES ${templates_from_bin})
    configure_file(${CMAKE_SOURCE_DIR}/packaging/start.in ${DROVEMARK_PACKAGING_DIR}/${command}
        @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE)

    set(theme ${DROVEMARK_PACKAGING_DIR}/icons/hicolor)
    set(pngs)
    foreach(size ${DROVEMARK_ICON_SIZES})
        list(APPEND pngs ${theme}/${size}x${size}/apps/${id}.png)
    endforeach()
    add_custom_command(OUTPUT ${pngs}
        COMMAND rendericon ${svg} ${theme} ${id} ${DROVEMARK_ICON_SIZES}
        DEPENDS rendericon ${svg}
        COMMENT "Rendering the icons of ${title}")

    set(man ${DROVEMARK_PACKAGING_DIR}/man/${command}.1)
    add_custom_command(OUTPUT ${man}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${DROVEMARK_PACKAGING_DIR}/man
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            ${HELP2MAN} --no-info --no-discard-stderr --section=1 --name=${summary}
            --output=${man} $<TARGET_FILE:${program}>
        # No time stamp in the archive, so that a build makes the same file every time.
        COMMAND gzip -9nf ${man}
        DEPENDS ${program}
        COMMENT "Making the manual page of ${command}")
    add_custom_target(${program}_desktop_files ALL DEPENDS ${pngs} ${man}.gz)

    # Relocations resolved at start and then made read-only, as Debian builds its programs.
    target_link_options(${program} PRIVATE -Wl,-z,relro,-z,now)
    install(TARGETS ${program} RUNTIME DESTINATION ${DROVEMARK_PROGRAM_DIR})
    install(PROGRAMS ${DROVEMARK_PACKAGING_DIR}/${command} DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/${id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${id}.svg)
    foreach(size ${DROVEMARK_ICON_SIZES})
        install(FILES ${theme}/${size}x${size}/apps/${id}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
endfunction()

drovemark_desktop_program(drovemark Drovemark drovemark org.drovemark.Drovemark
    ${CMAKE_SOURCE_DIR}/resources/drovemark.svg
    "personal directory of Internet sites and their log-ins")
drovemark_desktop_program(lite "Drovemark Lite" drovemark-lite org.drovemark.Lite
    ${CMAKE_SOURCE_DIR}/resources/lite.svg
    "personal directory of Internet sites in a small window")

# What Debian asks of every package's documentation folder: the licence terms and the package's
# history, compressed without a time stamp.
set(changelog ${DROVEMARK_PACKAGING_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${changelog}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the package's changelog")
add_custom_target(packaging_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} ${CMAKE_SOURCE_DIR}/packaging/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/drovemark)

install(FILES ${templates}/blank.mdb ${templates}/pass.mdb ${templates}/www.mdb
    DESTINATION ${CMAKE_INSTALL_DATADIR}/drovemark)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/org.drovemark.Drovemark.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package. Its library dependencies come from dpkg-shlibdeps; the rest are what the
# programs use without linking it: the desktop's opener that Connect starts, and the fonts of
# the windows. Qt's X11 plugin and its SVG plugins come with the Qt libraries' own packages;
# the Wayland one does not, and without it Qt falls back to X11 through XWayland.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME drovemark)
set(CPACK_PACKAGE_VENDOR "The Drovemark developers")
set(CPACK_PACKAGE_CONTACT "The Drovemark developers <developers@drovemark.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal directory of Internet sites and site log-ins")
# Debian wants the long description in lines of under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Drovemark keeps a personal directory of Internet sites (name, address,
description) and a list of site log-ins, with the passwords encrypted behind a
master password, and opens a chosen site in a web browser. The package holds
both editions: Drovemark, and Drovemark Lite, which shows the same sites in a
small strip window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first packaging of this version. A package with a revision keeps its history in
# changelog.Debian.gz, as Debian's policy names it; a native one would want changelog.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://drovemark.example.org/)
# dpkg-shlibdeps names the libraries the programs load (Qt 6, SQLite, libsodium, libxml2);
# the rest are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libpwquality and libpsl themselves come in through the shared-library scan; the dictionary
# check of the one needs the word list, which nothing links, and the other reads the Public
# Suffix List's data file when it is newer than the list the library was built with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-liberation2, cracklib-runtime, publicsuffix")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DROVEMARK_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/NormalizePermissions.cmake
    ${CMAKE_SOURCE_DIR}/packaging/StripNotes.cmake)
include(CPack)
