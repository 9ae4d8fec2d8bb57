FUNCTION ShowIt()
   ? IsValid( 1 )
   ? Len( "abc" )
RETURN NIL

STATIC FUNCTION IsValid( n )
RETURN n < 0

INIT FUNCTION Setup()
   Choose()
RETURN NIL

// Harbour's blocks: a SWITCH's EXIT leaves the SWITCH, END closes any block
STATIC FUNCTION Choose()
   LOCAL nKey := 0, nTries := 0
   DO WHILE .T.
      nKey := Inkey( 0 )
      SWITCH nKey
      CASE 27
         EXIT
      CASE 13
         Pick()
         EXIT
      OTHERWISE
         LOOP
      END SWITCH
      IF ++nTries > 3
         EXIT
      END
      Count( nTries )
   ENDDO
   BEGIN SEQUENCE
      Load()
      BREAK
   RECOVER USING oErr
      Warn( oErr )
   END SEQUENCE
RETURN NIL

STATIC FUNCTION Pick()
RETURN NIL

STATIC FUNCTION Count( n )
RETURN n

STATIC FUNCTION Load()
RETURN NIL

STATIC FUNCTION Warn( o )
RETURN o
