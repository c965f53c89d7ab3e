# Add-to-basket dialog, under the C and the Turkish locale.
if(TARGET b2b_stokayarinti)
  b2b_add_test(tst_stokayarinti SOURCES tst_stokayarinti.cpp LIBS b2b_stokayarinti)
  target_include_directories(tst_stokayarinti PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
  add_test(NAME tst_stokayarinti_tr COMMAND tst_stokayarinti)
  set_tests_properties(tst_stokayarinti_tr PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=tr_TR.UTF-8" TIMEOUT 300)
endif()
