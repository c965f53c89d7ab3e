# Representatives: customer selection board, reports and date windows.
if(TARGET b2b_seccari)
  foreach(t tst_seccari tst_raporform)
    b2b_add_test(${t} SOURCES ${t}.cpp LIBS b2b_seccari PkgConfig::HTTPLIB)
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
    # The same cases on a Turkish desktop.
    add_test(NAME ${t}_tr COMMAND ${t})
    set_tests_properties(${t}_tr PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=tr_TR.UTF-8" TIMEOUT 300)
  endforeach()
endif()
