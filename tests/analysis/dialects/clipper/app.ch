// the application's own definitions
#include "keys.ch"
#define APP_NAME "demo"
