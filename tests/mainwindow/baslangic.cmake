# Start-up loaders and opening adverts (the reference server in-process; its GIF writer for banners).
if(TARGET b2b_server_core)
  b2b_add_test(tst_baslangic SOURCES tst_baslangic.cpp LIBS b2b_mainwindow b2b_server_core PkgConfig::HTTPLIB)
  target_include_directories(tst_baslangic PRIVATE ${CMAKE_SOURCE_DIR}/tests/common ${CMAKE_SOURCE_DIR}/tests/server)
endif()
