# Order balances, all orders, and the balance and price change dialogs.
add_library(b2b_bakiye STATIC
  bakiyesiparisler.cpp bakiyesiparisler.h
  tumsiparisler.cpp tumsiparisler.h
  bakiyedialoglari.cpp bakiyedialoglari.h
)
target_include_directories(b2b_bakiye PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(b2b_bakiye PUBLIC b2b_siparisozet b2b_remote b2b_grid b2b_ui Qt6::Widgets)
