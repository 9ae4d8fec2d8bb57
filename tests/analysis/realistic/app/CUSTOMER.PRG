* CUSTOMER.PRG - customer file maintenance
*   DO AddCust  - new customer
*   DO EditCust - change a customer
SELECT 1
SET FORMAT TO CustScr
DO WHILE .T.
   nKey = 0
   @ 22,0 SAY "1 Add  2 Edit  3 Delete  0 Back" GET nKey PICTURE "9"
   READ
   DO CASE
   CASE nKey = 1
      DO AddCust
   CASE nKey = 2
      DO EditCust WITH RECNO()
   CASE nKey = 3
      DO ErrorMsg WITH "Not yet, see Harmon"
   OTHERWISE
      EXIT
   ENDCASE
ENDDO
SET FORMAT TO
RETURN

PROCEDURE AddCust
   APPEND BLANK
   DO EditCust WITH RECNO()
RETURN

PROCEDURE EditCust
PARAMETERS nRec
   GOTO nRec
   READ
   IF .NOT. Confirm("Save changes?")
      DO ErrorMsg WITH "Changes dropped"
   ENDIF
RETURN
