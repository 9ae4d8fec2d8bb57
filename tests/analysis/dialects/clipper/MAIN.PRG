#include "inkey.ch"
// Main of the Clipper demo
PROCEDURE Main()
   LOCAL nChoice := 0, aItems := {}
   nChoice := Menu()
   IF IsValid( nChoice )
      ShowIt()
   ENDIF
   AChoice( 1, 1, 10, 40, aItems, .T., "UserFn" )
   AEval( aItems, {|x| Touch( x ) } )
   RETURN

STATIC FUNCTION IsValid( n )
RETURN n > 0

FUNCTION UserFn( nMode )
RETURN 0
