# The account tabs open the detail and balances windows.
target_link_libraries(b2b_mainwindow PUBLIC b2b_ayrinti b2b_bakiye)
