* ORDEDIT.PRG - change an existing order
SELECT 2
SEEK mOrdNo
IF EOF()
   DO ErrorMsg WITH "No such order"
   RETURN
ENDIF
SET FORMAT TO ORDSCR.FMT
READ
DO OrdTotal IN ORDLIB WITH nTotal
RETURN
