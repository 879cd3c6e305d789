# Shared build helpers.

# qv_sources(VAR dir...) collects the .cpp files directly inside each dir.
function(qv_sources var)
  set(all)
  foreach(d ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${var} ${all} PARENT_SCOPE)
endfunction()

# qv_add_tests(PREFIX DIR dir LIBS lib...) builds each *Test.cpp under dir (any
# depth) into its own GoogleTest program PREFIX_<name>, so one unfinished test
# file never stops the others from building. The .cpp files of dir/support are
# shared fixtures linked into every program of dir.
function(qv_add_tests prefix)
  cmake_parse_arguments(T "" "DIR" "LIBS" ${ARGN})
  set(base ${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${base}/*Test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${base}/support/*.cpp)
  if(NOT tests)
    return()
  endif()
  set(supportlib)
  if(support)
    set(supportlib ${prefix}_support)
    add_library(${supportlib} STATIC ${support})
    if(QV_AFL)
      set_target_properties(${supportlib} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
    target_link_libraries(${supportlib} PUBLIC ${T_LIBS} GTest::gtest GTest::gmock)
    target_compile_definitions(${supportlib} PUBLIC
      QV_TEST_SOURCE_DIR="${base}" QV_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  endif()
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(name ${prefix}_${stem})
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${supportlib} ${T_LIBS}
                          GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
      QV_TEST_SOURCE_DIR="${base}" QV_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # The fuzzer's coverage build runs no tests: they are built there only
    # when asked for by name (gcc's warnings at its -O1 with the coverage
    # hooks are not those of the builds the tests run in).
    if(QV_AFL)
      set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
      continue()
    endif()
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "QV_BACKEND=headless"
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()

# qv_static_library(NAME DIRS dir... LINKS lib...) builds a static library from
# the .cpp files of the given dirs (an interface library while they hold none),
# with the source root on its include path.
function(qv_static_library name)
  cmake_parse_arguments(L "" "" "DIRS;LINKS" ${ARGN})
  qv_sources(srcs ${L_DIRS})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_LINKS})
  endif()
endfunction()

# qv_control_plugin(NAME SOURCES src... LINKS lib...) builds the control plug-in
# NAME (a qvp_ file name) into the game folder; without SOURCES, from the .cpp
# files of module/ beside the caller. Every control plug-in links by this one
# rule: only its two entry points leave the library, whatever the static
# libraries it is built from hold (the standard library's templates and the
# linker's own symbols would otherwise be exported too). The names of all of
# them are kept in the global property QV_CONTROL_PLUGINS.
function(qv_control_plugin name)
  cmake_parse_arguments(P "" "" "SOURCES;LINKS" ${ARGN})
  if(NOT P_SOURCES)
    file(GLOB P_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/module/*.cpp)
  endif()
  set(map ${CMAKE_SOURCE_DIR}/cmake/ControlPlugin.map)
  add_library(${name} SHARED ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LINKS})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${QV_GAME_DIR}
                        LINK_DEPENDS ${map})
  target_link_options(${name} PRIVATE "LINKER:--version-script=${map}")
  set_property(GLOBAL APPEND PROPERTY QV_CONTROL_PLUGINS ${name})
endfunction()
