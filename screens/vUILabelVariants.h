#pragma once
// The game label's variants. vUIGradientLabel is the class of the flying money texts: on screen it is a
// vUILabel whose layout turns the gradient on. The turned labels face a player at another side of the tablet:
// each sets its transform to a fixed rotation when it is initialised (by init, as the layouts make them, or
// from a coder), and the two quarter turns exchange the width and height of their frame, about its centre,
// before their first render, so the text is laid out along the long side and the turn brings it back onto the
// box the layout gave. A frame assigned after that first render is taken as the unturned box.

#include "screens/vUILabel.h"

class vUIGradientLabel : public vUILabel {
    D_DECLARE_CLASS(vUIGradientLabel, vUILabel)

public:
    vUIGradientLabel() = default;

protected:
    ~vUIGradientLabel() override = default;
};

class RotatedvUILabel180 : public vUILabel {
    D_DECLARE_CLASS(RotatedvUILabel180, vUILabel)

public:
    RotatedvUILabel180() = default;
    Kestrin::dObject* init() override;
    UIView* initWithCoder(NSCoder* coder) override;
    void myRotatedvUILabelInit() override;
    // Nothing calls it.
    void awakeFromNib() { myRotatedvUILabelInit(); }

protected:
    ~RotatedvUILabel180() override = default;
};

class RotatedvUILabel270C : public vUILabel {
    D_DECLARE_CLASS(RotatedvUILabel270C, vUILabel)

public:
    RotatedvUILabel270C() = default;
    Kestrin::dObject* init() override;
    UIView* initWithCoder(NSCoder* coder) override;
    void myRotatedvUILabelInit() override;
    // Nothing calls it.
    void awakeFromNib() { myRotatedvUILabelInit(); }
    void _Render(float alpha) override;

    bool m_swapFramePending = true;

protected:
    ~RotatedvUILabel270C() override = default;
};

class RotatedvUILabel90C : public vUILabel {
    D_DECLARE_CLASS(RotatedvUILabel90C, vUILabel)

public:
    RotatedvUILabel90C() = default;
    Kestrin::dObject* init() override;
    UIView* initWithCoder(NSCoder* coder) override;
    void myRotatedvUILabelInit() override;
    // Nothing calls it.
    void awakeFromNib() { myRotatedvUILabelInit(); }
    void _Render(float alpha) override;

    bool m_swapFramePending = true;

protected:
    ~RotatedvUILabel90C() override = default;
};
