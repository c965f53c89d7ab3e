# The basket page sends orders through the order approval window and changes rows in the
# add-to-basket dialog.
target_link_libraries(b2b_mainwindow PUBLIC b2b_onaysip b2b_stokayarinti)
