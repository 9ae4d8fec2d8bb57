* menu.prg
DO Other
ON KEY LABEL F2 DO ayuda
IF ERROR() > 0
  DO Other
ENDIF
DO Salir
ON KEY LABEL F9 =Limpiar()
RETURN

PROCEDURE Limpiar
CLEAR
RETURN
