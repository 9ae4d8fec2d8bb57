* Finds a customer by code
RETURN
