* test.prg - Harmon's scratch program
DO Stock
DO OLDMENU
