# The main window shell: header, search bar, tabs, role layout, menu, closing, start-up sequence.
add_library(b2b_mainwindow STATIC
  mainwindow.cpp mainwindow.h
  sekmesayfasi.cpp sekmesayfasi.h
  stoksayfasi.cpp stoksayfasi.h
  sepetsayfasi.cpp sepetsayfasi.h
  oncekisayfasi.cpp oncekisayfasi.h
  ekstresayfasi.cpp ekstresayfasi.h
  yenilersayfasi.cpp yenilersayfasi.h
  kampanyasayfasi.cpp kampanyasayfasi.h
  duyurusayfasi.cpp duyurusayfasi.h
  bakiyesayfasi.cpp bakiyesayfasi.h
)
target_include_directories(b2b_mainwindow PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(b2b_mainwindow PUBLIC b2b_login b2b_grid b2b_listload b2b_darekran b2b_marquee b2b_mailform b2b_requests b2b_remote Qt6::Widgets)
