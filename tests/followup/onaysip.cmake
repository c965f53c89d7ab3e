# Order approval window.
if(TARGET b2b_onaysip)
  b2b_add_test(tst_onaysip SOURCES tst_onaysip.cpp LIBS b2b_onaysip PkgConfig::HTTPLIB)
  target_include_directories(tst_onaysip PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
endif()
