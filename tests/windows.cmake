# The Windows build's tests (label windows), each run under wine through
# CMAKE_CROSSCOMPILING_EMULATOR (the toolchain file): the in-process tests
# and the scripted runs of vovorev.exe that every build has, plus Windows'
# own (the lists: tests/CMakeLists.txt).
# tools/windows_test.sh makes the wine prefix and starts the wineserver
# before ctest, and ends it after.
add_executable(vovorev_windows_tests ${vovorev_test_sources} ${vovorev_windows_test_sources})
target_link_libraries(vovorev_windows_tests PRIVATE
  vovorev_program_main vovorev_start vovorev_script vovorev_png vovorev_frame vovorev_present vovorev_host_win32
  gtest gtest_main)
target_link_options(vovorev_windows_tests PRIVATE -static -Wl,--wrap=malloc -Wl,--wrap=free)
target_compile_definitions(vovorev_windows_tests PRIVATE
  VOVOREV_BINARY="$<TARGET_FILE:vovorev>"
  VOVOREV_WINDOW_MODULE_DIR=""
  VOVOREV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(vovorev_windows_tests vovorev vovorev_font)
# Four shards run side by side: each is one wine process of the test
# program (its scripted runs start vovorev.exe under the same wineserver).
set(shards 4)
math(EXPR last "${shards} - 1")
foreach(shard RANGE ${last})
  add_test(NAME windows_tests_${shard} COMMAND vovorev_windows_tests --gtest_brief=1)
  set_tests_properties(windows_tests_${shard} PROPERTIES LABELS windows TIMEOUT 300
    ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
endforeach()
# The font beside the test program too, where the in-process tests find it.
add_custom_command(TARGET vovorev_windows_tests POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/rowmant.jhf $<TARGET_FILE_DIR:vovorev_windows_tests>/ VERBATIM)

# The window under wine in an Xvfb of its own with openbox, against the
# headless pixel tables; its pictures go to wine-screens/ to be looked at.
add_test(NAME windows_window COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/wine_window_test.py
  $<TARGET_FILE:vovorev> ${PROJECT_BINARY_DIR}/wine-screens)
# The GUI program started from cmd's console: its help and messages there.
add_test(NAME windows_console COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/wine_console_test.py ${PROJECT_BINARY_DIR})
set_tests_properties(windows_console PROPERTIES LABELS windows TIMEOUT 300)
# The installer's silent install and uninstall.
add_test(NAME windows_installer COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wine_installer_test.sh ${PROJECT_BINARY_DIR})
set_tests_properties(windows_window windows_installer PROPERTIES TIMEOUT 300 ENVIRONMENT "WINELOADER=/usr/lib/wine/wine64")
set_tests_properties(windows_installer PROPERTIES LABELS windows)
# Alone, with wineservers of its own (see the script).
set_tests_properties(windows_window PROPERTIES LABELS "windows;windows_display" RUN_SERIAL ON)

# Its videos (the Windows Imaging Component's GIF encoder) against the
# Linux build's (giflib), frame for frame as Pillow reads them.
set(VOVOREV_LINUX_PROGRAM "${PROJECT_SOURCE_DIR}/build/vovorev" CACHE FILEPATH
  "the Linux build whose videos the Windows build's are compared with")
add_test(NAME windows_video COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/wine_video_test.py
  $<TARGET_FILE:vovorev> ${VOVOREV_LINUX_PROGRAM} ${PROJECT_SOURCE_DIR}/tools/screenshots/session.vsc
  ${PROJECT_SOURCE_DIR}/tools/typical_session.vsc)
set_tests_properties(windows_video PROPERTIES LABELS windows TIMEOUT 300)
