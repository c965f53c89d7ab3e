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
# The changes against the reference server: what it holds afterwards.
if(TARGET b2b_bakiye AND TARGET b2b_server_core)
  b2b_add_test(tst_bakiye_server SOURCES tst_bakiye_server.cpp LIBS b2b_bakiye b2b_server_core)
  target_include_directories(tst_bakiye_server PRIVATE ${CMAKE_SOURCE_DIR}/tests/common ${CMAKE_SOURCE_DIR}/tests/server)
endif()
