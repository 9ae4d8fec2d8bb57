WAIT WINDOW "Help"
DO Limpiar
