# Start-up loaders against the reference server: time to the last loader, the search box meanwhile.
if(TARGET b2b_server_core AND TARGET b2b_mainwindow)
  add_executable(bench_baslangic baslangic_bench.cpp)
  target_link_libraries(bench_baslangic PRIVATE b2b_mainwindow b2b_server_core)
endif()
