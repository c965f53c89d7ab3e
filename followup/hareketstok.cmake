# Stock movements window.
add_library(b2b_hareketstok STATIC hareketstok.cpp hareketstok.h)
target_include_directories(b2b_hareketstok PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(b2b_hareketstok PUBLIC b2b_remote b2b_grid b2b_ui Qt6::Widgets)
