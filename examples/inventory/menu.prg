* MENU.PRG - shows the choices and reads one
CLEAR
@ 2,10 SAY 'Inventory'
@ 4,10 SAY '1. Add an item'
@ 5,10 SAY '2. Reports'
@ 6,10 SAY '3. Backup'
@ 8,10 SAY '9. Quit'
STORE 0 TO CHOICE
@ 10,10 SAY 'Choice: ' GET CHOICE PICTURE '9'
READ
RETURN
