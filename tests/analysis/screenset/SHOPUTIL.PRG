PROCEDURE ordvalid
RETURN .T.

FUNCTION fullname
PARAMETERS first, last
RETURN last

FUNCTION startbal
RETURN 0
