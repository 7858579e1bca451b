#pragma once
// The base of everything in the UI tree that can be offered touches. There is no first responder and no
// responder chain: the touch handlers answer whether they took the touch, and the first-responder and motion
// operations are not provided (they print their signature and answer false).

#include <cstdint>

#include "uikit/foundation/dObject.h"

namespace Kestrin {
class dSet;
}
class UIEvent;
typedef Kestrin::dSet NSSet;
typedef int32_t UIEventSubtype;

class UIResponder : public Kestrin::dObject {
    D_DECLARE_CLASS(UIResponder, Kestrin::dObject)

public:
    UIResponder() = default;

    virtual UIResponder* nextResponder();
    virtual bool canBecomeFirstResponder();
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder();
    virtual bool resignFirstResponder();
    virtual bool isFirstResponder();
    // Each answers false and passes nothing on.
    virtual bool touchesBegan(NSSet* touches, UIEvent* event);
    virtual bool touchesMoved(NSSet* touches, UIEvent* event);
    virtual bool touchesEnded(NSSet* touches, UIEvent* event);
    virtual void touchesCancelled(NSSet* touches, UIEvent* event);
    virtual void motionBegan(UIEventSubtype motion, UIEvent* event);
    virtual void motionEnded(UIEventSubtype motion, UIEvent* event);
    virtual void motionCancelled(UIEventSubtype motion, UIEvent* event);
    virtual bool canPerformAction(const char* action, UIResponder* sender);

protected:
    ~UIResponder() override = default;
};
