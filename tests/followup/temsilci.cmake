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

# The representative's day end to end under Xvfb (needs xvfb-run and xdotool).
find_program(B2B_XVFB_RUN xvfb-run)
find_program(B2B_XDOTOOL xdotool)
if(TARGET b2b-client AND TARGET b2b-server AND B2B_XVFB_RUN AND B2B_XDOTOOL)
  add_test(NAME e2e_temsilci COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e_temsilci.sh
           $<TARGET_FILE:b2b-client> $<TARGET_FILE:b2b-server>)
  set_tests_properties(e2e_temsilci PROPERTIES TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8")
  add_test(NAME e2e_temsilci_tr COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e_temsilci.sh
           $<TARGET_FILE:b2b-client> $<TARGET_FILE:b2b-server>)
  set_tests_properties(e2e_temsilci_tr PROPERTIES TIMEOUT 300 ENVIRONMENT "LC_ALL=tr_TR.UTF-8")
endif()

# Against the reference server.
if(TARGET b2b_seccari AND TARGET b2b_server_core)
  b2b_add_test(tst_temsilci_server SOURCES tst_temsilci_server.cpp LIBS b2b_seccari b2b_server_core)
  target_include_directories(tst_temsilci_server PRIVATE ${CMAKE_SOURCE_DIR}/tests/common ${CMAKE_SOURCE_DIR}/tests/server)
  add_test(NAME tst_temsilci_server_tr COMMAND tst_temsilci_server)
  set_tests_properties(tst_temsilci_server_tr PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=tr_TR.UTF-8" TIMEOUT 300)
endif()
