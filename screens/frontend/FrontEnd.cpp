/*
 * Defines the class records of four front-end screens through D_IMPLEMENT_CLASS and holds no other
 * code.
 */
#include "screens/frontend/Background.h"
#include "screens/frontend/LanguageSelection.h"
#include "screens/frontend/MainMenu.h"
#include "screens/frontend/SplashScreen.h"
#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(SplashScreen);
D_IMPLEMENT_CLASS(Background);
D_IMPLEMENT_CLASS(LanguageSelection);
D_IMPLEMENT_CLASS(MainMenu);
