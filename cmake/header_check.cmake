# SPDX-License-Identifier: MIT
# Every header compiles on its own: one generated source per header of the project, each
# including only that header, all compiled in one object library that is part of the
# build. A header that leans on what another happened to include before it, or on what a
# system header used to pull in, fails the build here.
#
# The headers are found anew at every build (a header added anywhere in the project is
# covered): every top-level folder of the source tree is searched except hidden ones and
# build trees. A Linux build with the window checks all but the Windows ones (folders
# named windows/, and winui/); a Windows build checks just those. A Linux build without
# the window has no check: some headers lean on the toolkit or on what only the window's
# build defines, and the full build checks them all.

function(quillpack_add_header_check)
  if(NOT WIN32 AND NOT QUILLPACK_UI)
    return()
  endif()
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*)
  set(headers "")
  foreach(entry ${entries})
    set(folder ${PROJECT_SOURCE_DIR}/${entry})
    if(NOT IS_DIRECTORY ${folder} OR entry MATCHES "^\\." OR EXISTS ${folder}/CMakeCache.txt)
      continue()
    endif()
    cmake_path(IS_PREFIX folder ${CMAKE_BINARY_DIR} NORMALIZE holds_this_build)
    if(holds_this_build)
      continue()
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${folder}/*.h)
    list(APPEND headers ${found})
  endforeach()

  set(windows_header "(^|/)windows/|^winui/")
  if(WIN32)
    list(FILTER headers INCLUDE REGEX "${windows_header}")
  else()
    list(FILTER headers EXCLUDE REGEX "${windows_header}")
  endif()

  set(sources "")
  foreach(header ${headers})
    string(REGEX REPLACE "\\.h$" ".cpp" source ${header})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/header_check/${source})
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n" @ONLY)
    list(APPEND sources ${source})
  endforeach()

  add_library(quillpack_header_check OBJECT ${sources})
  target_include_directories(quillpack_header_check PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(quillpack_header_check PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  # Only the include folders and definitions of what the headers may use; nothing is linked.
  target_link_libraries(quillpack_header_check PRIVATE quillpack_test_support GTest::gtest)
  if(QUILLPACK_UI)
    target_link_libraries(quillpack_header_check PRIVATE Qt6::Widgets Qt6::Test)
  endif()
endfunction()
