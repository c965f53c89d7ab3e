# The document download shared by the reports and the virtual POS receipts.
add_library(b2b_pdfindir STATIC pdfindir.cpp pdfindir.h)
target_include_directories(b2b_pdfindir PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(b2b_pdfindir PUBLIC Qt6::Core)
