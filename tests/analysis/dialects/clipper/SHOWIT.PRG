FUNCTION ShowIt()
   ? IsValid( 1 )
   ? Len( "abc" )
RETURN NIL

STATIC FUNCTION IsValid( n )
RETURN n < 0

INIT FUNCTION Setup()
RETURN NIL
