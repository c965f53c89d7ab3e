# Opening advert window.
add_library(b2b_acilisreklam STATIC acilisreklam.cpp acilisreklam.h)
target_include_directories(b2b_acilisreklam PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(b2b_acilisreklam PUBLIC b2b_remote b2b_ui Qt6::Widgets)
