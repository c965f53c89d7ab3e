# Start-up loaders and opening adverts (the reference server in-process; its GIF writer for banners).
if(TARGET b2b_server_core)
  b2b_add_test(tst_baslangic SOURCES tst_baslangic.cpp LIBS b2b_mainwindow b2b_server_core PkgConfig::HTTPLIB)
  target_include_directories(tst_baslangic PRIVATE ${CMAKE_SOURCE_DIR}/tests/common ${CMAKE_SOURCE_DIR}/tests/server)
endif()
# The start-up and the opening adverts end to end under Xvfb (needs xvfb-run and xdotool).
find_program(B2B_XVFB_RUN xvfb-run)
find_program(B2B_XDOTOOL xdotool)
if(TARGET b2b-client AND TARGET b2b-server AND B2B_XVFB_RUN AND B2B_XDOTOOL)
  b2b_add_locale_tests(e2e_baslangic TIMEOUT 300
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e_baslangic.sh $<TARGET_FILE:b2b-client> $<TARGET_FILE:b2b-server>)
endif()
