# Adding to the basket from the lists; the stock list's follow-up windows.
target_sources(b2b_mainwindow PRIVATE sepeteekle.cpp sepeteekle.h)
target_link_libraries(b2b_mainwindow PUBLIC b2b_stokayarinti b2b_hareketstok)
