# Stock list page and adding to the basket, under the C and the Turkish locale.
b2b_add_test(tst_stoksayfasi SOURCES tst_stoksayfasi.cpp stoktablo.h LIBS b2b_mainwindow PkgConfig::HTTPLIB)
target_include_directories(tst_stoksayfasi PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
add_test(NAME tst_stoksayfasi_tr COMMAND tst_stoksayfasi)
set_tests_properties(tst_stoksayfasi_tr PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=tr_TR.UTF-8" TIMEOUT 300)
b2b_add_test(tst_sepeteekle SOURCES tst_sepeteekle.cpp stoktablo.h LIBS b2b_mainwindow PkgConfig::HTTPLIB)
target_include_directories(tst_sepeteekle PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
add_test(NAME tst_sepeteekle_tr COMMAND tst_sepeteekle)
set_tests_properties(tst_sepeteekle_tr PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=tr_TR.UTF-8" TIMEOUT 300)
# Search, add to basket and the server's basket end to end under Xvfb (needs xvfb-run, xdotool, sqlite3).
find_program(B2B_XVFB_RUN xvfb-run)
find_program(B2B_XDOTOOL xdotool)
find_program(B2B_SQLITE3 sqlite3)
if(TARGET b2b-client AND TARGET b2b-server AND B2B_XVFB_RUN AND B2B_XDOTOOL AND B2B_SQLITE3)
  add_test(NAME e2e_stok COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e_stok.sh
           $<TARGET_FILE:b2b-client> $<TARGET_FILE:b2b-server>)
  set_tests_properties(e2e_stok PROPERTIES TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8")
endif()
