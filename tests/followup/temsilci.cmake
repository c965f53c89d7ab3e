# Representatives: customer selection board, reports and date windows.
if(TARGET b2b_seccari)
  foreach(t tst_seccari tst_raporform)
    b2b_add_test(${t} SOURCES ${t}.cpp LIBS b2b_seccari PkgConfig::HTTPLIB)
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
  endforeach()
endif()

# The representative's day end to end under Xvfb (needs xvfb-run and xdotool).
find_program(B2B_XVFB_RUN xvfb-run)
find_program(B2B_XDOTOOL xdotool)
if(TARGET b2b-client AND TARGET b2b-server AND B2B_XVFB_RUN AND B2B_XDOTOOL)
  b2b_add_locale_tests(e2e_temsilci TIMEOUT 300
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/e2e_temsilci.sh $<TARGET_FILE:b2b-client> $<TARGET_FILE:b2b-server>)
endif()

# Against the reference server.
if(TARGET b2b_seccari AND TARGET b2b_server_core)
  b2b_add_test(tst_temsilci_server SOURCES tst_temsilci_server.cpp LIBS b2b_seccari b2b_server_core)
  target_include_directories(tst_temsilci_server PRIVATE ${CMAKE_SOURCE_DIR}/tests/common ${CMAKE_SOURCE_DIR}/tests/server)
endif()
