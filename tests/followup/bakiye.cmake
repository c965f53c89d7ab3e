# Order balances, all orders, balance and price change dialogs.
if(TARGET b2b_bakiye)
  b2b_add_test(tst_bakiye SOURCES tst_bakiye.cpp LIBS b2b_bakiye PkgConfig::HTTPLIB)
  target_include_directories(tst_bakiye PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
endif()
# Order, invoice and collection detail windows.
if(TARGET b2b_ayrinti)
  b2b_add_test(tst_ayrinti SOURCES tst_ayrinti.cpp LIBS b2b_ayrinti PkgConfig::HTTPLIB)
  target_include_directories(tst_ayrinti PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
endif()
