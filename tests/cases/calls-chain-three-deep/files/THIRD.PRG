? 'third'
RETURN
