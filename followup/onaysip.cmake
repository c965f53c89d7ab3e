# Order approval window.
add_library(b2b_onaysip STATIC onaysip.cpp onaysip.h)
target_include_directories(b2b_onaysip PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(b2b_onaysip PUBLIC b2b_remote b2b_ui Qt6::Widgets)
