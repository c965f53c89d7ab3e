# Stock movements window.
if(TARGET b2b_hareketstok)
  b2b_add_test(tst_hareketstok SOURCES tst_hareketstok.cpp LIBS b2b_hareketstok)
  add_test(NAME tst_hareketstok_tr COMMAND tst_hareketstok)
  set_tests_properties(tst_hareketstok_tr PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=tr_TR.UTF-8" TIMEOUT 300)
endif()
