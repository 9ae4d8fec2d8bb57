#include "inkey.ch"
#include "app.ch"
#include "util.prg"
// Main of the Clipper demo
PROCEDURE Main()
   LOCAL nChoice := 0, aItems := {}
   nChoice := Menu()
   IF IsValid( nChoice )
      ShowIt()
   ENDIF
   /* not yet:
      DO Report
      Archive()
   */
   AChoice( 1, 1, 10, 40, aItems, .T., "UserFn" )
   AEval( aItems, {|x| Touch( x ) } )
   Tidy()
   TCustomer():New( "Ann" ):Show()
   RETURN

STATIC FUNCTION IsValid( n )
RETURN n > 0

FUNCTION UserFn( nMode )
   SetKey( K_F1, {|| HelpKey( nMode ) } )
RETURN 0

FUNCTION HelpKey( n )
RETURN NIL
