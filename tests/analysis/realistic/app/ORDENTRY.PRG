* ORDENTRY.PRG - a new order
PARAMETERS cMode, dDate
PRIVATE cNext
SET FORMAT TO OrdScr
SELECT 2
APPEND BLANK
READ
DO Items IN OrdLib
DO OrdTotal IN OrdLib.prg WITH nTotal
cNext = IIF(nTotal > 1000, "BIGORDER", "SMALLORD")
DO (cNext)
DO Beep
RETURN
