* STATLIB.PRG - statistics for Stats.prg
FUNCTION Median
PARAMETERS cField
   DO Sorted WITH cField
RETURN 0

PROCEDURE Sorted
PARAMETERS cField
   INDEX ON &cField TO Sorted
RETURN
