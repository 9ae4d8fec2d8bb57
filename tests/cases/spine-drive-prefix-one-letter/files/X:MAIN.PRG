* nothing here
