# The basket page.
b2b_add_test(tst_sepet SOURCES tst_sepet.cpp LIBS b2b_mainwindow PkgConfig::HTTPLIB)
target_include_directories(tst_sepet PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
