* The name a label prints
RETURN name
