// another menu, linked later
FUNCTION Menu()
RETURN 2
