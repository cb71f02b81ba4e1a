# SPDX-License-Identifier: MIT
# The include rules: the "May use:" paragraphs of the folders' READMEs, read through
# .ci/check-includes. QuillpackRoomLinks gives an engine folder's libraries by its paragraph,
# and the target quillpack_includes_checked runs the check, failing the build on any include
# a paragraph does not allow; every engine library depends on it.
find_program(QUILLPACK_BASH bash REQUIRED)
set(QUILLPACK_CHECK_INCLUDES ${PROJECT_SOURCE_DIR}/.ci/check-includes)

# QuillpackIncludeRules(<variable> <argument>...): the check's lines for the arguments.
function(QuillpackIncludeRules variable)
  execute_process(COMMAND ${QUILLPACK_BASH} ${QUILLPACK_CHECK_INCLUDES} ${ARGN}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE lines RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The READMEs' \"May use:\" cannot be read (.ci/check-includes ${ARGN})")
  endif()
  string(STRIP "${lines}" lines)
  string(REPLACE "\n" ";" lines "${lines}")
  set(${variable} ${lines} PARENT_SCOPE)
endfunction()

# QuillpackRoomLinks(<folder> <variable>): the libraries that the "May use:" paragraph of
# engine/<folder>/README.md (engine/README.md for "") names: a folder of the engine or a
# file in one gives that folder's library (one of QUILLPACK_ENGINE_FOLDERS), a file of the
# top level nothing (its interfaces hold no code), zlib, libsodium and libzstd theirs.
function(QuillpackRoomLinks folder variable)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/engine/${folder}/README.md)
  QuillpackIncludeRules(items --uses engine/${folder})
  set(links "")
  foreach(item IN LISTS items)
    if(item MATCHES "^engine/([a-z_]+)/" AND CMAKE_MATCH_1 IN_LIST QUILLPACK_ENGINE_FOLDERS)
      list(APPEND links quillpack_${CMAKE_MATCH_1})
    elseif(item MATCHES "^engine/[^/]+$")
    elseif(item STREQUAL "zlib")
      list(APPEND links ZLIB::ZLIB)
    elseif(item STREQUAL "libsodium")
      if(QUILLPACK_ENCRYPTION)
        list(APPEND links quillpack_sodium)
      endif()
    elseif(item STREQUAL "libzstd")
      list(APPEND links quillpack_zstd)
    elseif(NOT item STREQUAL "the standard library")
      message(FATAL_ERROR
        "engine/${folder}/README.md: \"May use:\" names ${item}, which no library of the engine is")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES links)
  set(${variable} ${links} PARENT_SCOPE)
endfunction()

# The check runs again when a file of a room changes (the rooms as the READMEs make them
# at configure; a new file or room configures again).
QuillpackIncludeRules(rooms --rooms)
list(REMOVE_ITEM rooms ".")
set(patterns "")
foreach(room IN LISTS rooms)
  foreach(extension c cc cpp cxx h hh hpp hxx inl)
    list(APPEND patterns ${PROJECT_SOURCE_DIR}/${room}/*.${extension})
  endforeach()
  list(APPEND patterns ${PROJECT_SOURCE_DIR}/${room}/README.md)
endforeach()
file(GLOB_RECURSE QUILLPACK_CHECKED_FILES CONFIGURE_DEPENDS LIST_DIRECTORIES false ${patterns})
list(REMOVE_DUPLICATES QUILLPACK_CHECKED_FILES)
set(QUILLPACK_INCLUDES_CHECKED ${CMAKE_BINARY_DIR}/includes.checked)
add_custom_command(OUTPUT ${QUILLPACK_INCLUDES_CHECKED}
  COMMAND ${QUILLPACK_BASH} ${QUILLPACK_CHECK_INCLUDES}
  COMMAND ${CMAKE_COMMAND} -E touch ${QUILLPACK_INCLUDES_CHECKED}
  DEPENDS ${QUILLPACK_CHECK_INCLUDES} ${QUILLPACK_CHECKED_FILES}
    ${PROJECT_SOURCE_DIR}/docs/architecture.md
  COMMENT "Checking every include against its folder's README"
  VERBATIM)
add_custom_target(quillpack_includes_checked DEPENDS ${QUILLPACK_INCLUDES_CHECKED})
