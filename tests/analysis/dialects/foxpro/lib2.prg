PROCEDURE Other
RETURN
function permit
return .t.
