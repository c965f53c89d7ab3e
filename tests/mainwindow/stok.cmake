# Stock list page and adding to the basket, under the C and the Turkish locale.
b2b_add_test(tst_stoksayfasi SOURCES tst_stoksayfasi.cpp stoktablo.h LIBS b2b_mainwindow PkgConfig::HTTPLIB)
target_include_directories(tst_stoksayfasi PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
add_test(NAME tst_stoksayfasi_tr COMMAND tst_stoksayfasi)
set_tests_properties(tst_stoksayfasi_tr PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=tr_TR.UTF-8" TIMEOUT 300)
b2b_add_test(tst_sepeteekle SOURCES tst_sepeteekle.cpp stoktablo.h LIBS b2b_mainwindow PkgConfig::HTTPLIB)
target_include_directories(tst_sepeteekle PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
add_test(NAME tst_sepeteekle_tr COMMAND tst_sepeteekle)
set_tests_properties(tst_sepeteekle_tr PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=tr_TR.UTF-8" TIMEOUT 300)
