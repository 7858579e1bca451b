#pragma once
// The base of everything in the UI tree that can be offered touches.

#include "uikit/foundation/dObject.h"

class UIResponder : public Kestrin::dObject {
    D_DECLARE_CLASS(UIResponder, Kestrin::dObject)

public:
    UIResponder() = default;

protected:
    ~UIResponder() override = default;
};
