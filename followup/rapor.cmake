# Reports window, date window and the PDF document download.
add_library(b2b_rapor STATIC
  raporform.cpp raporform.h
  tarihsec.cpp tarihsec.h
)
target_include_directories(b2b_rapor PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(b2b_rapor PUBLIC b2b_pdfindir b2b_remote b2b_grid b2b_ui Qt6::Widgets)
