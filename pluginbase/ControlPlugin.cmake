# Building a control plug-in and testing it in the game screen.

# qv_control_plugin(NAME LIB) builds the library NAME (a qvp_ file name) into
# the game folder from the sources of module/ beside the caller, linked with
# LIB, the control's own code. Only the module's entry points are exported.
function(qv_control_plugin name lib)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/module/*.cpp)
  set(map ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ControlPlugin.map)
  add_library(${name} SHARED ${srcs})
  target_link_libraries(${name} PRIVATE ${lib})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${QV_GAME_DIR}
                        LINK_DEPENDS ${map})
  # The standard library's templates would otherwise be exported as well.
  target_link_options(${name} PRIVATE "LINKER:--version-script=${map}")
endfunction()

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
