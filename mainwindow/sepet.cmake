# The basket page sends orders through the order approval window.
target_link_libraries(b2b_mainwindow PUBLIC b2b_onaysip)
