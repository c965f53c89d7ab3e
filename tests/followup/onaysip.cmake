# Order approval window.
if(TARGET b2b_onaysip)
  b2b_add_test(tst_onaysip SOURCES tst_onaysip.cpp LIBS b2b_onaysip PkgConfig::HTTPLIB)
  target_include_directories(tst_onaysip PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
  # The Turkish-locale variant, unless b2b_add_test already registers one.
  if(NOT TEST tst_onaysip_tr)
    add_test(NAME tst_onaysip_tr COMMAND tst_onaysip)
    set_tests_properties(tst_onaysip_tr PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=tr_TR.UTF-8" TIMEOUT 300)
  endif()
endif()
