* UTILITY.PRG - procedure library of the order system
* Every procedure used by more than one program lives here.
* Usage: SET PROCEDURE TO UTILITY, then DO <name>
PROCEDURE SetUp
PARAMETERS cSystem, nMode
   SET COLOR TO W/B,N/W
   SET FORMAT TO Screen
   DO OpenFiles
RETURN

PROCEDURE OpenFiles
   SELECT 1
   USE Customer INDEX CustName   && DO NOT pack this file here
   SELECT 2
   USE Orders INDEX OrdNo
RETURN

PROC Idle
   * wait for a key; DO nothing else
   DO DispTime
RETURN

PROCEDURE DispTime
   @ 0,70 SAY TIME()
RETURN

procedure Closing
   CLOSE DATABASES
RETURN

FUNC Confirm
PARAMETERS cPrompt
   PRIVATE cAnswer
   cAnswer = "N"
   @ 23,0 SAY cPrompt GET cAnswer PICTURE "!"
   READ
RETURN (cAnswer = "Y")

PROCEDURE ErrorMsg
PARAMETERS cText
   DO Beep
   @ 24,0 SAY cText
RETURN

PROCEDURE Beep
   ?? CHR(7)
RETURN

PROCEDURE Retry
   * the printer is not ready: ask, then try again
   IF Confirm("Printer not ready. Retry?")
      DO Retry
   ENDIF
RETURN

PROCEDURE OldBackup
   * replaced by the DOS batch file in 1989
   COPY TO A:ORDERS.BAK
RETURN
