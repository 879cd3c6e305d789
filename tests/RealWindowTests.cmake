# The options sheet's window takes the display's keyboard: it waits for the
# display as the platform's real-window tests do.
set_tests_properties(
  [==[Keys/OptionsWindow.AKeyEndsTheSheet/"Return"]==]
  [==[Keys/OptionsWindow.AKeyEndsTheSheet/"Escape"]==]
  PROPERTIES RESOURCE_LOCK qv_display)
