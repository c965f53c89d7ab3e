# Stock search in the main window: Enter to painted rows against the reference server (200,000 items,
# 500-row answers), and the longest stall of the UI thread meanwhile.
if(TARGET b2b_server_core AND TARGET b2b_mainwindow)
  add_executable(bench_stok stok_bench.cpp)
  target_link_libraries(bench_stok PRIVATE b2b_mainwindow b2b_server_core b2b_remote benchmark::benchmark)
endif()
