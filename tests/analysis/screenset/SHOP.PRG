* The shop: its order entry screens, and the printing
SET PROCEDURE TO shoputil
DO ordentry.spr
DO printing
DO listall
