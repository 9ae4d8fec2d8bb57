* menu.prg
DO Other
ON KEY LABEL F2 DO ayuda
IF ERROR() > 0
  DO Other
ENDIF
RETURN
