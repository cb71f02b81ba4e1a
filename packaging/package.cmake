# SPDX-License-Identifier: MIT
# What `cmake --install` puts beside the program, and the Debian package that
# `cpack -G DEB` makes of it: quillpack_<version>_<arch>.deb with the stripped program, the
# manual page made from --help, the desktop entry, the icons, the AppStream metadata, the
# copyright file and the changelog; its dependencies come from dpkg-shlibdeps.
include(GNUInstallDirs)

set(QUILLPACK_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(QUILLPACK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillpack)
# Debian wants documentation compressed as gzip -9n makes it: no name, no time stamp.
set(QUILLPACK_MANUAL_PAGE ${CMAKE_BINARY_DIR}/packaging/quillpack.1)
add_custom_command(
  OUTPUT ${QUILLPACK_MANUAL_PAGE}.gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND quillpack_manual_page ${QUILLPACK_MANUAL_PAGE}
  COMMAND gzip -9nf ${QUILLPACK_MANUAL_PAGE}
  COMMAND gzip -9n -c ${QUILLPACK_PACKAGING}/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS quillpack_manual_page ${QUILLPACK_PACKAGING}/changelog
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Writing the manual page and the compressed changelog")
add_custom_target(quillpack_documents ALL
  DEPENDS ${QUILLPACK_MANUAL_PAGE}.gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)

install(FILES ${QUILLPACK_MANUAL_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/resources/images/quillpack-256.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME quillpack.png)
install(FILES ${QUILLPACK_PACKAGING}/org.example.quillpack.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUILLPACK_PACKAGING}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${QUILLPACK_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillpack)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Quillpack project <quillpack@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-extracting archiver with a window and a terminal face")
# CPack puts the summary in front as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillpack packs a set of files into one self-extracting program: a copy of
itself with the files appended, each compressed with zlib. Whoever receives
the archive runs it, picks a folder, types the password and gets the files
back, in a window or in a terminal without a display.
.
From a terminal or a script it makes archives (-o), lists (-l), tests (-t)
and unpacks (-d) them, and reads an archive named to it as data without
running it.
.
The password gates unpacking and encrypts nothing: the files are only
compressed.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
