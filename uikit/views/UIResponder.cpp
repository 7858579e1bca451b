/*
 * Supplies the default answers a responder gives until a subclass overrides them. The
 * first-responder, motion and action methods print their signature through notImplemented, while
 * nextResponder and the touch handlers stay silent, because null or false is an ordinary result
 * for them. No method here reads or changes any state, so they can be called in any order.
 */
#include "uikit/views/UIResponder.h"

D_IMPLEMENT_CLASS(UIResponder);

namespace {
// The signature is a hand-written literal, so renaming a method or changing its parameters needs
// the same edit in its string.
void notImplemented(const char* signature) {
    Kestrin::_PrintNotImplemented(signature);
}
}  // namespace

UIResponder* UIResponder::nextResponder() {
    // Touches are passed down the view tree, never up a responder chain.
    return nullptr;
}

bool UIResponder::canBecomeFirstResponder() {
    notImplemented("virtual BOOL UIResponder::canBecomeFirstResponder()");
    return false;
}

bool UIResponder::becomeFirstResponder() {
    notImplemented("virtual BOOL UIResponder::becomeFirstResponder()");
    return false;
}

bool UIResponder::canResignFirstResponder() {
    notImplemented("virtual BOOL UIResponder::canResignFirstResponder()");
    return false;
}

bool UIResponder::resignFirstResponder() {
    notImplemented("virtual BOOL UIResponder::resignFirstResponder()");
    return false;
}

bool UIResponder::isFirstResponder() {
    notImplemented("virtual BOOL UIResponder::isFirstResponder()");
    return false;
}

// A responder of its own takes no touch: the views and screens that do override these.
bool UIResponder::touchesBegan(NSSet*, UIEvent*) {
    return false;
}

bool UIResponder::touchesMoved(NSSet*, UIEvent*) {
    return false;
}

bool UIResponder::touchesEnded(NSSet*, UIEvent*) {
    return false;
}

// Silent like the other touch handlers, but with no result, so a caller cannot learn from it
// whether the touch was taken.
void UIResponder::touchesCancelled(NSSet*, UIEvent*) {}

void UIResponder::motionBegan(UIEventSubtype, UIEvent*) {
    notImplemented("virtual void UIResponder::motionBegan(UIEventSubtype, UIEvent*)");
}

void UIResponder::motionEnded(UIEventSubtype, UIEvent*) {
    notImplemented("virtual void UIResponder::motionEnded(UIEventSubtype, UIEvent*)");
}

void UIResponder::motionCancelled(UIEventSubtype, UIEvent*) {
    notImplemented("virtual void UIResponder::motionCancelled(UIEventSubtype, UIEvent*)");
}

bool UIResponder::canPerformAction(const char*, UIResponder*) {
    notImplemented("virtual BOOL UIResponder::canPerformAction(const char*, UIResponder*)");
    return false;
}
