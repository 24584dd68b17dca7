# The soak: a minute of seeded random input into the real window (SOAK_SEED replays a run).
# A wide screen leaves room for the fly dialogs beside the main window.
if(XVFB_RUN)
  add_test(NAME real_window.soak
           COMMAND ${XVFB_RUN} -a -s "-screen 0 1920x1200x24" bash
                   ${CMAKE_CURRENT_SOURCE_DIR}/soak.sh $<TARGET_FILE:viewer_05>
                   ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(real_window.soak PROPERTIES
                       LABELS real_window SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
