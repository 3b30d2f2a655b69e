# ink_module(NAME [DEPS targets...]): a static library from every source in
# src/platform/NAME, reachable as ink::NAME. Headers are included as
# "platform/NAME/Header.h".
function(ink_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  if(NOT sources)
    # Headers only so far (a module being written).
    add_library(ink_${name} INTERFACE)
    add_library(ink::${name} ALIAS ink_${name})
    target_include_directories(ink_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(ink_${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(ink_${name} STATIC ${sources})
  add_library(ink::${name} ALIAS ink_${name})
  target_include_directories(ink_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(ink_${name} PUBLIC ${ARG_DEPS})
endfunction()

# ink_test(NAME SOURCES... DEPS targets...): one GoogleTest executable under CTest.
function(ink_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE INKFIELD_CONTENT_DIR="${INKFIELD_CONTENT_DIR}"
                                             INKFIELD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()

# ink_tests(NAME DEPS targets...): every .cpp of the current test folder in one executable.
function(ink_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    ink_test(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
  endif()
endfunction()

# ink_bench(NAME DEPS targets...): a Google Benchmark program from the .cpp files
# of the current bench folder. bench/run runs every bench_* program.
function(ink_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/bench)
  target_compile_definitions(${name} PRIVATE INKFIELD_CONTENT_DIR="${INKFIELD_CONTENT_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
