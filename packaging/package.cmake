# SPDX-License-Identifier: MIT
# What `cmake --install` puts beside the program, and the Debian package that
# `cpack -G DEB` makes of it: quillpack_<version>_<arch>.deb with the stripped program, the
# manual page made from --help, the bash completion, the desktop entry, the icons, the
# AppStream metadata, the copyright file and the changelog; its dependencies come from
# dpkg-shlibdeps over the program (Depends) and its window part (Recommends).
include(GNUInstallDirs)

set(QUILLPACK_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(QUILLPACK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillpack)
# The manual page is dated by the changelog's latest entry, as YYYY-MM-DD: the same page
# from every build of a release.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUILLPACK_PACKAGING}/changelog)
file(STRINGS ${QUILLPACK_PACKAGING}/changelog QUILLPACK_CHANGELOG_STAMP
  REGEX "^ -- .*>  [A-Z][a-z][a-z], [0-9][0-9]? [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9] " LIMIT_COUNT 1)
if(NOT QUILLPACK_CHANGELOG_STAMP MATCHES ">  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9]+) ")
  message(FATAL_ERROR "packaging/changelog: no dated entry")
endif()
set(QUILLPACK_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND QUILLPACK_MONTHS ${CMAKE_MATCH_2} QUILLPACK_MONTH)
math(EXPR QUILLPACK_MONTH "${QUILLPACK_MONTH} + 1")
string(LENGTH ${CMAKE_MATCH_1} QUILLPACK_DAY_DIGITS)
set(QUILLPACK_DAY ${CMAKE_MATCH_1})
if(QUILLPACK_DAY_DIGITS EQUAL 1)
  set(QUILLPACK_DAY 0${QUILLPACK_DAY})
endif()
if(QUILLPACK_MONTH LESS 10)
  set(QUILLPACK_MONTH 0${QUILLPACK_MONTH})
endif()
set(QUILLPACK_RELEASE_DATE ${CMAKE_MATCH_3}-${QUILLPACK_MONTH}-${QUILLPACK_DAY})
# The same entry's time, in seconds since 1970, is every packaged member's time (read by
# cpack from SOURCE_DATE_EPOCH, which the package step sets from this).
execute_process(COMMAND dpkg-parsechangelog -l ${QUILLPACK_PACKAGING}/changelog -STimestamp
  OUTPUT_VARIABLE CPACK_QUILLPACK_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE QUILLPACK_PARSED)
if(NOT QUILLPACK_PARSED EQUAL 0 OR NOT CPACK_QUILLPACK_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "packaging/changelog: dpkg-parsechangelog gives no time for its latest entry")
endif()
# What the program does with the password, in the words every text about it repeats.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${QUILLPACK_PACKAGING}/encryption-sentence.txt)
file(READ ${QUILLPACK_PACKAGING}/encryption-sentence.txt QUILLPACK_ENCRYPTION_SENTENCE)
string(STRIP "${QUILLPACK_ENCRYPTION_SENTENCE}" QUILLPACK_ENCRYPTION_SENTENCE)

# Debian wants documentation compressed as gzip -9n makes it: no name, no time stamp.
set(QUILLPACK_MANUAL_PAGE ${CMAKE_BINARY_DIR}/packaging/quillpack.1)
add_custom_command(
  OUTPUT ${QUILLPACK_MANUAL_PAGE}.gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND quillpack_manual_page ${QUILLPACK_MANUAL_PAGE} ${QUILLPACK_RELEASE_DATE}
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
install(FILES ${QUILLPACK_PACKAGING}/quillpack.bash-completion
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quillpack)
install(FILES ${QUILLPACK_PACKAGING}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${QUILLPACK_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillpack)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Quillpack project <quillpack@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-extracting archiver with a window and a terminal face")
# CPack puts the summary in front as the first line; the encryption sentence is filled in
# as its own paragraph.
# A semicolon would part a CMake list: it stands as a mark while the words are filled.
string(REPLACE ";" "<semicolon>" QUILLPACK_ENCRYPTION_WORDS "${QUILLPACK_ENCRYPTION_SENTENCE}")
string(REPLACE " " ";" QUILLPACK_ENCRYPTION_WORDS "${QUILLPACK_ENCRYPTION_WORDS}")
set(QUILLPACK_ENCRYPTION_LINES "")
set(QUILLPACK_LINE "")
foreach(word IN LISTS QUILLPACK_ENCRYPTION_WORDS)
  string(LENGTH "${QUILLPACK_LINE} ${word}" QUILLPACK_LINE_LENGTH)
  if(QUILLPACK_LINE STREQUAL "")
    set(QUILLPACK_LINE "${word}")
  elseif(QUILLPACK_LINE_LENGTH GREATER 74)
    string(APPEND QUILLPACK_ENCRYPTION_LINES "${QUILLPACK_LINE}\n")
    set(QUILLPACK_LINE "${word}")
  else()
    string(APPEND QUILLPACK_LINE " ${word}")
  endif()
endforeach()
string(APPEND QUILLPACK_ENCRYPTION_LINES "${QUILLPACK_LINE}")
string(REPLACE "<semicolon>" ";" QUILLPACK_ENCRYPTION_LINES "${QUILLPACK_ENCRYPTION_LINES}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillpack packs a set of files into one self-extracting program: a copy of
itself with the files appended, each compressed with zlib. Whoever receives
the archive runs it, picks a folder, types the password and gets the files
back, in a window or in a terminal without a display.
.
${QUILLPACK_ENCRYPTION_LINES}
.
From a terminal or a script it makes archives (-o), lists (-l), tests (-t)
and unpacks (-d) them, whole or only the stored paths named after the
archive, and reads an archive named to it as data without running it. The window needs the Qt libraries, which are recommended, not
required: on a server the terminal face works without them.
.
A damaged or tampered archive never passes as a good one: its index is
refused by every verb alike, and an entry that does not inflate to exactly
its stated size is named and not written. An archive of empty folders
makes them; a full disk takes only the files that do not fit, each tried
again alone once the others are written.
.
A hostile archive cannot take the reader's memory or time: its index's
lines are counted as it inflates, and an encrypted archive's key
derivation is held between a floor and a ceiling before it is used. Its
folders and links that cannot be made safely, and files whose paths run
through its links, are each named, never dropped silently.
.
An encrypted archive never seals two pieces of data under one nonce, even
when a file fails while the archive is made.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps runs over the program and the window part it carries (see that file).
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/shared_library_depends.cmake
  INPUT ${QUILLPACK_PACKAGING}/shared_library_depends.cmake.in)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/shared_library_depends.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
