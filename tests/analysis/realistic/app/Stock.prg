* STOCK.PRG - run from the menu through a macro (DO &cProg)
SET FORMAT TO StockScr
REPORT FORM Stock
DO ErrorMsg WITH "Stock done"
RETURN
