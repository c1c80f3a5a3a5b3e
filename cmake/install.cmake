# The installed system (cmake --install, GNUInstallDirs) and its Debian package (cpack -G DEB).
#
# Every program of the system is installed into one folder, libexec/revikon, since a program starts
# the others by name only from its own folder (runtime/base/launcher.h), as it does from the build
# tree's apps/revikon. Those a user or an administrator starts by hand have a symbolic link in bin;
# the link is resolved (/proc/self/exe), so a program started through it still runs from
# libexec/revikon. The pictures go to share/revikon/images (runtime/ui/images.h finds them from the
# programs' folder), the menu entries, icons and AppStream file to the freedesktop folders.

# REVIKON_PROGRAM_DIR and REVIKON_IMAGE_DIR: the top CMakeLists.txt.

# Started by hand, each with its link in bin: the frame, the administration program, the move to a
# server, the conversion of an old data folder and the unattended imports and copies.
set(REVIKON_PROGRAMS_BY_HAND revikon admin rv-dbcopy dataconv3 balimport kopier clonerx)
# Started by name by the frame or by another program of the system (rv-fakt starts the exchange
# programs, the mail client the mail programs), never by hand.
set(REVIKON_PROGRAMS_STARTED rv-time rv-fakt rvrap rapp rvtm rvfind rv-selv xmitmail recvmail mapipost rv-mail
    rveasy rvuni rvscenario rvvisma)

install(TARGETS ${REVIKON_PROGRAMS_BY_HAND} ${REVIKON_PROGRAMS_STARTED} RUNTIME DESTINATION ${REVIKON_PROGRAM_DIR})
# What the installation takes from the build (./dev package builds this alone).
add_custom_target(revikon_installed)
add_dependencies(revikon_installed ${REVIKON_PROGRAMS_BY_HAND} ${REVIKON_PROGRAMS_STARTED})

# A link's name in bin is the program's where that names the system already (revikon, rv-…), else
# "revikon-<program>": bin is every package's, and words like admin or kopier are not ours to take.
# REVIKON_BIN_LINKS: "<link>:<program>" each.
file(RELATIVE_PATH rv_bin_to_programs /${CMAKE_INSTALL_BINDIR} /${REVIKON_PROGRAM_DIR})
set(rv_links ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${rv_links})
set(REVIKON_BIN_LINKS)
foreach(program IN LISTS REVIKON_PROGRAMS_BY_HAND)
    if(program MATCHES "^(revikon|rv-)")
        set(link ${program})
    else()
        set(link revikon-${program})
    endif()
    file(CREATE_LINK ${rv_bin_to_programs}/${program} ${rv_links}/${link} SYMBOLIC)
    install(FILES ${rv_links}/${link} DESTINATION ${CMAKE_INSTALL_BINDIR})
    list(APPEND REVIKON_BIN_LINKS ${link}:${program})
endforeach()

# The menu entries, the icon (scalable, and rendered at the usual sizes where rsvg-convert is
# there: librsvg2-bin) and the AppStream metadata.
set(rv_desktop ${PROJECT_SOURCE_DIR}/desktop)
set(REVIKON_APP_ID no.revikon.revikon)
set(REVIKON_DESKTOP_FILES ${rv_desktop}/${REVIKON_APP_ID}.desktop ${rv_desktop}/no.revikon.admin.desktop)
set(REVIKON_METAINFO ${rv_desktop}/${REVIKON_APP_ID}.metainfo.xml)
install(FILES ${REVIKON_DESKTOP_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${REVIKON_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${rv_desktop}/${REVIKON_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
    set(rv_icons)
    foreach(size 16 22 24 32 48 64 128 256)
        set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${REVIKON_APP_ID}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
            COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${rv_desktop}/${REVIKON_APP_ID}.svg
            DEPENDS ${rv_desktop}/${REVIKON_APP_ID}.svg
            COMMENT "Icon ${size}x${size}")
        list(APPEND rv_icons ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(revikon_icons ALL DEPENDS ${rv_icons})
    add_dependencies(revikon_installed revikon_icons)
else()
    message(STATUS "rsvg-convert not found (librsvg2-bin): the icon is installed as scalable SVG only")
endif()

# The Debian package: ./dev package makes it from the release tree. Its dependencies are the
# shared libraries the programs link, as dpkg-shlibdeps finds them; the programs are stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME revikon)
set(CPACK_PACKAGE_VENDOR Revikon)
set(CPACK_PACKAGE_CONTACT "Revikon <post@revikon.no>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Office management for accounting, auditing and law offices")
set(CPACK_PACKAGE_DESCRIPTION "Revikon runs a professional office: customers, assignments, employees, documents from\n\
templates, tasks, a journal, budgets and items; it records the time and expenses spent on\n\
assignments, turns them into invoices and hands the results to outside accounting systems.\n\
The user interface is Norwegian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://revikon.no)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs start or read outside their libraries: documents opened and printed, Qt's
# dialogs in Norwegian, the windows' icons by their freedesktop names, the report fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, cups-client, qt6-translations-l10n, adwaita-icon-theme, fonts-liberation2, fonts-ocr-b")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsqliteodbc, tdsodbc")
# zstd: several times as fast as xz to make and to unpack, at nearly its size (dpkg reads it since
# Debian 12).
set(CPACK_DEBIAN_COMPRESSION_TYPE zstd)
include(CPack)

if(REVIKON_TESTS)
    # The frame's items start only programs that are installed (core/frame/tests/menu_test.cpp).
    list(JOIN REVIKON_PROGRAMS_BY_HAND "," rv_by_hand)
    list(JOIN REVIKON_PROGRAMS_STARTED "," rv_started)
    list(JOIN REVIKON_BIN_LINKS "," rv_bin_links)
    set(rv_programs "${rv_by_hand},${rv_started}")
    target_compile_definitions(rvlib1_frame_tests PRIVATE "REVIKON_INSTALLED_PROGRAMS=\"${rv_programs}\"")

    # The menu entries and the AppStream file as Debian's validators read them: nothing reported,
    # the pedantic notes included.
    list(JOIN REVIKON_DESKTOP_FILES "," rv_desktop_files)
    add_test(NAME desktop.Validate
             COMMAND ${CMAKE_COMMAND} -DDESKTOP_FILES=${rv_desktop_files} -DMETAINFO=${REVIKON_METAINFO}
                     -P ${CMAKE_CURRENT_LIST_DIR}/validate_desktop.cmake)
    # The package made from this tree, installed into a throwaway root and started there.
    add_test(NAME package.InstallsAndStarts
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${CMAKE_BINARY_DIR} ${rv_bin_links} ${rv_by_hand} ${rv_started}
                     ${CPACK_PACKAGING_INSTALL_PREFIX} ${REVIKON_PROGRAM_DIR} ${CMAKE_INSTALL_BINDIR} ${REVIKON_IMAGES_FROM_PROGRAMS})
    set_tests_properties(desktop.Validate package.InstallsAndStarts PROPERTIES LABELS package)
    # Started among the first: it waits much of its time (on dpkg-shlibdeps, the program's start).
    set_tests_properties(package.InstallsAndStarts PROPERTIES TIMEOUT 300 COST 1000)
endif()
