* menu
