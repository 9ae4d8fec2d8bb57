* menu.prg -- the main menu
* do while the user has not chosen quit
private cChoice
cChoice = " "
on key label F1 do Help
do while .t.
   clear
   text
                   ORDER SYSTEM   MAIN MENU

          1. Customers          4. Labels
          2. Orders             5. Archive
          3. Reports            6. Other programs
          0. Quit
   DO NOT switch the computer off before you choose 0
   endtext
   @ 20,10 say "Choice: " get cChoice
   read
   do case
      case cChoice = "1"
         do	Customer
      case cChoice = "2"
         do orders with "A"
      case cChoice = "3"
         do RepMenu
      case cChoice = "4"
         do labels
      case cChoice = "5"
         do Archive          && moved to the year-end disk
      case cChoice = "6"
         cProg = "STOCK"
         do &cProg
      case cChoice = "?"
         do Help
      case cChoice = "0"
         DONE = .T.
         return
   endcase
enddo
