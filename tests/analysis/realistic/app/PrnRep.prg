* PRNREP.PRG - print every report, once more when asked
PARAMETERS
IF .NOT. ISPRINTER()
   DO Retry
ENDIF
REPORT FORM Forms\Cust TO PRINT NOEJECT
REPORT FORM OrdList TO PRINT
REPORT FORM Invoice TO PRINT
IF Confirm("Print again?")
   DO PrnRep
ENDIF
RETURN
