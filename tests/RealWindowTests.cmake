# The options sheet's window takes the display's keyboard: it waits for the
# display as the platform's real-window tests do.
set_tests_properties(
  [==[Keys/OptionsWindow.AKeyEndsTheSheet/"Return"]==]
  [==[Keys/OptionsWindow.AKeyEndsTheSheet/"Escape"]==]
  PROPERTIES RESOURCE_LOCK qv_display)

# Each of these plays a game that runs round at full speed: they take turns,
# and the test that counts on answers within 100 ms waits for them, so that
# none of them starves it.
foreach(test IN LISTS e2e_RunawayPlayTest_TESTS)
  if(test MATCHES "^Kinds/RunawayWindow")
    set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK qv_spinning_game)
  endif()
endforeach()
set_tests_properties(HostilePeer.TheGameAnswersThroughoutAndWritesOnlyTheListedVariable
  PROPERTIES RESOURCE_LOCK qv_spinning_game)
