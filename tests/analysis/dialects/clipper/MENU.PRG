FUNCTION Menu()
   /* the first menu */
RETURN 1

FUNCTION Touch( x )
RETURN x
