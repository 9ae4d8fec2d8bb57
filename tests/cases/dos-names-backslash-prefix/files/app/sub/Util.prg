SET FORMAT TO ..\Screen
