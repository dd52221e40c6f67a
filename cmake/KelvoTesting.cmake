# kelvo_add_gtest(<name> SOURCES ... LIBS ...)
# One test executable, registered with ctest. Natively every test case is its
# own ctest entry; in the Windows tree the whole executable is one entry, so
# that Wine starts once per executable rather than once per case.
function(kelvo_add_gtest name)
  cmake_parse_arguments(T "" "WORKING_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${KELVO_GTEST_MAIN})
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(WIN32)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no
             WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  else()
    include(GoogleTest)
    gtest_discover_tests(${name} WORKING_DIRECTORY ${T_WORKING_DIRECTORY}
                         DISCOVERY_TIMEOUT 30)
  endif()
endfunction()
