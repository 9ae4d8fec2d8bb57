* Orders.prg - order entry and change
Parameters cMode
Do Case
Case cMode = "A"
   Do OrdEntry With ;
      cMode, ;
      Date()
Case cMode = "E"
   Do OrdEdit.prg
Otherwise
   Do ErrorMsg With "Bad mode " + ;
      cMode
EndCase
Return
