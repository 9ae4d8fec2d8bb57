* Program.: MAIN.PRG
* Author..: J. Harmon, Harmon Data Services, 1987
* Notice..: DO NOT CHANGE WITHOUT ASKING - DO MENU is the real entry
* Purpose.: Order entry and stock system, main driver
NOTE Start it from the DOS prompt with: DBASE MAIN, or DO MAIN
*
SET TALK OFF
SET ECHO OFF
SET BELL OFF
SET SAFETY OFF
set deleted on
DONE = .F.
DOCUMENT = 1
mChoice = " "
STORE 0 TO nCount
SET PROC TO Utility
IF .NOT. FILE("ORDERS.DBF")
   ? "Run INSTALL first"
   CLOSE ALL
   QUIT
ENDIF
ON ERROR DO ErrorMsg WITH MESSAGE()
DO SetUp WITH "ORDERS", 1
do Menu
DO WHILE .NOT. DONE
   DO Idle
   DONE = DOSIDLE()
ENDDO
CLOS PROC
DO Closing
QUIT
