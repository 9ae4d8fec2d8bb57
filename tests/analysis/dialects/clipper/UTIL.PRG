// helpers compiled into MAIN.PRG
STATIC FUNCTION Tidy()
RETURN NIL
