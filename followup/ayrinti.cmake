# Order, invoice and collection detail windows.
add_library(b2b_ayrinti STATIC ayrinti.cpp ayrinti.h)
target_include_directories(b2b_ayrinti PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(b2b_ayrinti PUBLIC b2b_siparisozet b2b_pdfindir b2b_remote b2b_grid b2b_ui Qt6::Widgets)
