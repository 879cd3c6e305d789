# The tests that open real windows share one display: a window of one taking
# the display's focus would deactivate another's frame, and keys typed on the
# display go to whichever window has the focus, so they run one at a time.
set_tests_properties(
  SdlWindow.ScenarioOpensARealWindow
  SdlWindow.MenusOpenAndChooseInARealWindow
  SdlWindow.MessageBoxIsDrawnWholeInARealWindow
  SdlWindow.AltAndALetterTypedOnTheDisplayOpenTheirMenu
  SdlWindow.AnXErrorAboutAWindowAlreadyGoneIsTracedAndPassedOver
  SdlWindow.AShapedPopupShownWithoutActivationShowsTheFrameAtItsCornersAndLeavesTheKeys
  SdlWindow.APointerLeavingTheWindowUnlightsTheButtonHoldingTheCapture
  SdlWindow.APresentOfAChangedAreaLeavesTheRestOfTheWindowOnTheDisplay
  PROPERTIES RESOURCE_LOCK qv_display)
