FUNCTION Menu()
   /* the first menu */
RETURN 1

FUNCTION Touch( x )
RETURN x

INIT PROCEDURE Open()
   RETURN

EXIT PROCEDURE Farewell()
   Touch( 0 )
   RETURN
