# Account tabs: previous orders, statement, new and campaign items, announcements, balances.
b2b_add_test(tst_hesap SOURCES tst_hesap.cpp LIBS b2b_mainwindow PkgConfig::HTTPLIB)
target_include_directories(tst_hesap PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
