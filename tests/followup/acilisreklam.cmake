# Opening advert window.
if(TARGET b2b_acilisreklam)
  b2b_add_test(tst_acilisreklam SOURCES tst_acilisreklam.cpp LIBS b2b_acilisreklam PkgConfig::HTTPLIB)
  target_include_directories(tst_acilisreklam PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
endif()
