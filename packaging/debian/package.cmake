# The Debian package (klokkavard_<version>_amd64.deb), made by CPack from the install rules:
#   cd build && cpack -G DEB
# The documents Debian asks of every package go to share/doc/klokkavard with the man page;
# they are installed by `cmake --install` as well.
include(GNUInstallDirs)
set(KLOKKAVARD_DEB_RELEASE 1)
set(deb_dir ${CMAKE_BINARY_DIR}/debian)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/klokkavard)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${deb_dir}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${deb_dir}/changelog.Debian @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/klokkavard.1.in ${deb_dir}/klokkavard.1 @ONLY)
# Compressed without names or times, so that the same sources give the same package.
foreach(name changelog.Debian klokkavard.1)
    add_custom_command(OUTPUT ${deb_dir}/${name}.gz
        COMMAND gzip -9nc ${deb_dir}/${name} > ${deb_dir}/${name}.gz
        DEPENDS ${deb_dir}/${name} VERBATIM)
endforeach()
add_custom_target(klokkavard_debian_docs ALL
    DEPENDS ${deb_dir}/changelog.Debian.gz ${deb_dir}/klokkavard.1.gz)
install(FILES ${deb_dir}/copyright ${deb_dir}/changelog.Debian.gz DESTINATION ${doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/klokkavard-autostart.desktop
    DESTINATION ${doc_dir}/examples)
install(FILES ${deb_dir}/klokkavard.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME klokkavard)
set(CPACK_PACKAGE_VENDOR "${KLOKKAVARD_AUTHOR}")
set(CPACK_PACKAGE_CONTACT "${KLOKKAVARD_AUTHOR} <${KLOKKAVARD_SUPPORT_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "alarm clock and reminders in the notification area")
set(CPACK_PACKAGE_DESCRIPTION
    "Klokkavard lives in the notification area (tray) and, at the times its\n"
    "reminders name, shows their messages, plays their sounds, minimises the\n"
    "windows or shuts the computer down. Its windows speak Russian.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Packaged apart from the sources, so a Debian revision: klokkavard_2.0.0-1_amd64.deb, with
# changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KLOKKAVARD_DEB_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sound module plays through GStreamer (libgstreamer, which dpkg-shlibdeps finds), and
# GStreamer loads its elements at run time: reading WAV and MP3 files and the PulseAudio
# output are in plugins-good, no library names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
# cpack packs what was built and does not look over every target again first (nor does
# `make install`): build, then pack.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
