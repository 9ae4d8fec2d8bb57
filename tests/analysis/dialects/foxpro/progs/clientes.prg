* clientes.prg - the customer list
IF Permit()
   BROWSE
ENDIF
RETURN
