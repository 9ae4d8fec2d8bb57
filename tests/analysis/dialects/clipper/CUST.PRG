// A customer in Harbour's classes, made by MAIN
#include "hbclass.ch"
CLASS TCustomer FROM TRecord
   DATA cName    INIT ""
   DATA nBalance INIT 0
   METHOD New( cName ) CONSTRUCTOR
   METHOD Show()
   METHOD IsDebtor() INLINE Overdue( ::nBalance )
   MESSAGE Print METHOD Show
ENDCLASS

METHOD New( cName ) CLASS TCustomer
   ::cName := cName
   ::Load()          // TRecord's, declared VIRTUAL: no body to reach
   Super:Open()
RETURN Self

METHOD Show() CLASS TCustomer
   LOCAL oErr
   TRY
      ? ::cName, Balance( ::nBalance )
   CATCH oErr
      ::oLog:Add( oErr )   // a message to another object, not Add()
   END
RETURN Self

STATIC FUNCTION Balance( n )
RETURN Transform( n, "999.99" )

STATIC FUNCTION Overdue( n )
RETURN n < 0

// kept for the old screens
FUNCTION Add( aList, x )
RETURN AAdd( aList, x )

CREATE CLASS TRecord
   METHOD Open()
   METHOD Load() VIRTUAL
   ACCESS IsOpen
END CLASS

METHOD Open()
RETURN Self

ACCESS IsOpen CLASS TRecord
RETURN ::Open() == Self
