* OLDMENU.PRG - the menu before 1988, kept for reference
DO CUSTOMER
DO ORDERS
RETURN
