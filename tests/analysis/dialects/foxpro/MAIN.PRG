* MAIN.PRG - order entry, FoxPro 2.6
SET PROCEDURE TO utils, Lib2
SET PATH TO PROGS;SCREENS
SET TALK OFF
IF val_ld()
   DO menu
   DO clientes
ENDIF
=Beep()
x = LEFT("abc", 1) + UPPER(m.name)
REPORT FORM sales
LABEL FORM tags
@ 1,1 GET m.code VALID _vldCodigo() WHEN Permit()
READ
BROWSE FIELDS code :V = CheckCode()
cProg = "REPORTS"
DO &cProg
RETURN

FUNCTION val_ld
RETURN .T.
PROCEDURE Salir
WAIT WINDOW "Adios" TIMEOUT 1
RETURN
