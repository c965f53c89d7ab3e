# Representatives: customer switch ("Başka Cari Seç") and the reports window ("Raporlar").
target_link_libraries(b2b_mainwindow PUBLIC b2b_seccari b2b_rapor)
