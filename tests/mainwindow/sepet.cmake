# The basket page.
b2b_add_test(tst_sepet SOURCES tst_sepet.cpp LIBS b2b_mainwindow PkgConfig::HTTPLIB)
target_include_directories(tst_sepet PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
# The road of an order end to end under Xvfb (needs xvfb-run, xdotool, sqlite3).
find_program(B2B_XVFB_RUN xvfb-run)
find_program(B2B_XDOTOOL xdotool)
find_program(B2B_SQLITE3 sqlite3)
if(TARGET b2b-client AND TARGET b2b-server AND B2B_XVFB_RUN AND B2B_XDOTOOL AND B2B_SQLITE3)
  b2b_add_locale_tests(e2e_siparis TIMEOUT 300
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e_siparis.sh $<TARGET_FILE:b2b-client> $<TARGET_FILE:b2b-server>)
endif()
