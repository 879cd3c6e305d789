# Testing a control plug-in in the game screen (the plug-ins themselves are
# built by qv_control_plugin, cmake/Quavel.cmake).

# qv_control_tests(PREFIX PLUGIN LIBS lib...) builds the *Test.cpp files of
# tests/ as qv_add_tests does, with the engine's game screen fixtures, after
# the plug-in they load from the game folder.
function(qv_control_tests prefix plugin)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  if(NOT TARGET engine_support)
    return()
  endif()
  qv_add_tests(${prefix} DIR tests LIBS ${T_LIBS} qvengine engine_support)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*Test.cpp)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    add_dependencies(${prefix}_${stem} ${plugin})
  endforeach()
endfunction()
