* The application: its screens and its menu
DO custedit.spr
DO ORDERS.SPR
DO mainmenu.mpr
DO badscr.spr
DO real.spr
LABEL FORM custlbl
REPORT FORM badrep
REPORT FORM nosuch
