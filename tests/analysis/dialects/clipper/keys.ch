#define K_ESC 27
#include "app.ch"
