* ORDLIB.PRG - order lines and totals, called with DO ... IN ORDLIB
PROCEDURE Items
   DO WHIL .T.
      @ 10,0 GET mItem
      READ
      IF LASTKEY() = 27
         EXIT
      ENDIF
      DO ItemLine
   ENDD
RETURN

PROCEDURE ItemLine
   REPLACE Qty WITH mQty
RETURN

PROCEDURE OrdTotal
PARAMETERS nTotal
   SUM Qty * Price TO nTotal FOR OrdNo = mOrdNo
   DO Tax WITH nTotal
RETURN

PROCEDURE Tax
PARAMETERS nAmount
   nAmount = nAmount * 1.07
   DO WHILE!EOF()
      SKIP
   ENDDO
RETURN

PROCEDURE Discount
PARAMETERS nAmount
   nAmount = nAmount * 0.95
RETURN
