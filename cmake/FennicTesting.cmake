# fennic_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...])
# A QtTest executable run by CTest in the program's folder on the offscreen platform,
# with a private configuration and cache folder so that no user's settings are touched.
function(fennic_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(home ${CMAKE_BINARY_DIR}/testhome/${name})
  set_tests_properties(${name} PROPERTIES
    WORKING_DIRECTORY ${FENNIC_BIN_DIR}
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${home}/config;XDG_CACHE_HOME=${home}/cache;XDG_DATA_HOME=${home}/data;FENNIC_SAMPLES=${FENNIC_SAMPLES_DIR}")
endfunction()

# fennic_add_bench(<name> SOURCES ... [LIBS ...]): a benchmark executable, never run by CTest.
function(fennic_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE FENNIC_SAMPLES_DIR="${FENNIC_SAMPLES_DIR}")
endfunction()
