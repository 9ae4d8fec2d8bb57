* The customer's name as the report prints it
PARAMETERS cFirst, cLast
RETURN TRIM(cFirst) + " " + cLast
