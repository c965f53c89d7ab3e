# Start-up loaders: ticker, banners, advert count, notification counts; the opening adverts.
target_sources(b2b_mainwindow PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/baslangic.cpp)
target_link_libraries(b2b_mainwindow PUBLIC b2b_acilisreklam)
