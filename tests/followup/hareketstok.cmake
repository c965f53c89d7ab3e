# Stock movements window.
if(TARGET b2b_hareketstok)
  b2b_add_test(tst_hareketstok SOURCES tst_hareketstok.cpp LIBS b2b_hareketstok)
endif()
