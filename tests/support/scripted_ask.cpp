// (The scripted message box is header-only; this unit keeps the support library non-empty.)
#include "support/scripted_ask.h"
