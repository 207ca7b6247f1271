# quilm_library(<target> [DEPS <targets>...])
# One library per folder: every .cpp in the calling folder (not its subfolders).
function(quilm_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder whose first files are still being written: an interface target keeps the
    # dependants configuring.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# quilm_tests(<folder> [PURE] [DEPS <targets>...])
# One test executable per folder of tests/, run by ctest under the offscreen platform. PURE
# folders test libraries that link no Qt and get a test main without it.
function(quilm_tests folder)
  cmake_parse_arguments(ARG "PURE" "" "DEPS" ${ARGN})
  string(REPLACE "/" "_" name ${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  set_target_properties(test_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUILM_APPDIR})
  if(ARG_PURE)
    target_link_libraries(test_${name} PRIVATE quilm_test_support_pure ${ARG_DEPS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(test_${name} PRIVATE quilm_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  endif()
  add_test(NAME ${name} COMMAND test_${name} WORKING_DIRECTORY ${QUILM_APPDIR})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
    TIMEOUT 600)
endfunction()
