# Add-to-basket dialog (also the basket row's change dialog), with its money edit box.
add_library(b2b_stokayarinti STATIC stokayarinti.cpp stokayarinti.h parakutusu.cpp parakutusu.h)
target_include_directories(b2b_stokayarinti PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(b2b_stokayarinti PUBLIC b2b_remote b2b_asyncresim b2b_ui Qt6::Widgets)
