# Customer selection and order status board of the representatives.
add_library(b2b_seccari STATIC seccari.cpp seccari.h)
target_include_directories(b2b_seccari PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(b2b_seccari PUBLIC b2b_rapor b2b_bakiye b2b_remote b2b_grid b2b_ui Qt6::Widgets)
