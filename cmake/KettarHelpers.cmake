# Warnings are set on our own targets only, so third-party headers never break the build; they
# are errors when KETTAR_WARNINGS_AS_ERRORS is on.
function(kettar_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast
    -Woverloaded-virtual -Wnon-virtual-dtor -Wconversion
    # clang's -Wconversion also flags every signed array index; g++'s (the one we hold to) does not.
    $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>
    $<$<BOOL:${KETTAR_WARNINGS_AS_ERRORS}>:-Werror>)
endfunction()

# kettar_add_test(<name> SOURCES <files...> LIBS <targets...> [MAIN <file>]
#                 [ENVIRONMENT <VAR=value...>] [TIMEOUT <s>])
# Builds one GoogleTest program, links it and registers every test case with CTest. Without MAIN
# it takes GoogleTest's own main; a program that needs more before its tests run (a
# QApplication, say) names its own main file.
function(kettar_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;MAIN" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(ARG_MAIN)
    add_executable(${name} ${ARG_SOURCES} ${ARG_MAIN})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest)
  else()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  kettar_set_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${ARG_ENVIRONMENT}")
endfunction()
