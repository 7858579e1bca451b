#include "uikit/views/UIResponder.h"

D_IMPLEMENT_CLASS(UIResponder);
