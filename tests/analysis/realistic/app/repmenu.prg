* repmenu.prg - the reports menu
do while .t.
   nRep = 0
   @ 5,10 say "1 Customers 2 Open orders 3 Stock 4 Print all 5 Stats 9 Main menu"
   @ 7,10 get nRep picture "9"
   read
   do case
   case nRep = 1
      report form Forms\Cust to print
   case nRep = 2
      REPORT FORM ;
         OrdList FOR Status = "O" TO PRINT
   case nRep = 3
      cRep = "STOCK"
      repo form &cRep
   case nRep = 4
      do PrnRep
   case nRep = 5
      do Stats
   case nRep = 9
      do menu       && back to the main menu
   otherwise
      exit
   endcase
enddo
return
