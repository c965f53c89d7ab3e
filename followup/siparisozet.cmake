# The order footer and totals shared by the order detail and the order balances windows.
add_library(b2b_siparisozet STATIC siparisozet.cpp siparisozet.h)
target_include_directories(b2b_siparisozet PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(b2b_siparisozet PUBLIC b2b_remote Qt6::Widgets)
