# Account tabs: previous orders, statement, new and campaign items, announcements, balances.
b2b_add_test(tst_hesap SOURCES tst_hesap.cpp LIBS b2b_mainwindow PkgConfig::HTTPLIB)
target_include_directories(tst_hesap PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
# The account tabs end to end under Xvfb (needs xvfb-run, xdotool, sqlite3 and unzip).
find_program(B2B_XVFB_RUN xvfb-run)
find_program(B2B_XDOTOOL xdotool)
find_program(B2B_SQLITE3 sqlite3)
find_program(B2B_UNZIP unzip)
if(TARGET b2b-client AND TARGET b2b-server AND B2B_XVFB_RUN AND B2B_XDOTOOL AND B2B_SQLITE3 AND B2B_UNZIP)
  b2b_add_locale_tests(e2e_hesap TIMEOUT 300
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e_hesap.sh $<TARGET_FILE:b2b-client> $<TARGET_FILE:b2b-server>)
endif()
