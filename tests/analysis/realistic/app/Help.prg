* HELP.PRG - the help screen, from the menu and from the statistics
TEXT
   Press a number to choose. DO read the manual.
   DO Menu brings you back.
ENDTEXT
DO	WHILE(INKEY() = 0)
   DOSIDLE()
ENDDO
DO Beep
RETURN
