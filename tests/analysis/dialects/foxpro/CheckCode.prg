DO Limpiar
RETURN .T.
