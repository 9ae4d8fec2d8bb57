* The report runs from here: fullname() is this file's, startbal() the procedure file's
REPORT FORM custlist
RETURN

FUNCTION fullname
PARAMETERS first, last
RETURN TRIM(first) + " " + last
