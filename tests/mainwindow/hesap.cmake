# Account tabs: previous orders, statement, new and campaign items, announcements, balances.
b2b_add_test(tst_hesap SOURCES tst_hesap.cpp LIBS b2b_mainwindow PkgConfig::HTTPLIB)
target_include_directories(tst_hesap PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
# The account tabs end to end under Xvfb (needs xvfb-run, xdotool, sqlite3 and unzip).
find_program(B2B_XVFB_RUN xvfb-run)
find_program(B2B_XDOTOOL xdotool)
find_program(B2B_SQLITE3 sqlite3)
find_program(B2B_UNZIP unzip)
if(TARGET b2b-client AND TARGET b2b-server AND B2B_XVFB_RUN AND B2B_XDOTOOL AND B2B_SQLITE3 AND B2B_UNZIP)
  add_test(NAME e2e_hesap COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e_hesap.sh
           $<TARGET_FILE:b2b-client> $<TARGET_FILE:b2b-server>)
  set_tests_properties(e2e_hesap PROPERTIES TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8")
endif()
add_test(NAME tst_hesap_tr COMMAND tst_hesap)
set_tests_properties(tst_hesap_tr PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=tr_TR.UTF-8" TIMEOUT 300)
