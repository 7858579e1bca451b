#pragma once
// What a view's initWithCoder is given: the one operation that builds the view's contents (the layout
// initializer of a registered layout runs its builder on the view).

class UIView;

class NSCoder {
public:
    virtual void init(UIView* view) = 0;

protected:
    ~NSCoder() = default;
};
