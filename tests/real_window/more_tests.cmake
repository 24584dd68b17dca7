# The control bars and the scene, keys and drags, each in a real X window under Xvfb. Included at
# the end of this folder's CMakeLists.txt. Each script exits 77 (skipped) when a tool it needs is
# missing.
if(XVFB_RUN)
  foreach(script IN ITEMS bars_test scene_keys_test)
    add_test(NAME real_window.${script}
             COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" bash
                     ${CMAKE_CURRENT_SOURCE_DIR}/${script}.sh $<TARGET_FILE:viewer_05>
                     ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(real_window.${script} PROPERTIES
                         LABELS real_window SKIP_RETURN_CODE 77 TIMEOUT 180)
  endforeach()
endif()
