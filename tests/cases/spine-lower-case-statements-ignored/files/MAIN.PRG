do menu
report form x
set procedure to p
procedure x
	DO MENU

