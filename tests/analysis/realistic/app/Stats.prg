* Stats.prg - sales statistics (FoxPro 2 style, added 1992)
SET PROCEDURE TO StatLib ADDITIVE
DO Median WITH "Price"
DO Beep
DO Help
SET PROCEDURE TO Utility
RETURN
