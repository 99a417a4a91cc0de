// The app's client part links the game's screens.
#include "app/App.h"
#include "ui/UIHud.h"
