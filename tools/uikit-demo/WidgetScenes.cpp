// The shared widgets' scenes of uikit-demo: the dock with the pack's art and a popup list opened, each over
// layouts of its own made here as the layouts will (plain coloured views and pictures drawn from code, so that
// a reference can place the same rectangles).

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/vUIDock.h"
#include "screens/vUILabel.h"
#include "tools/uikit-demo/Scenes.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

namespace UikitDemo {

namespace {

Kestrin::dString* Text(const char* text) {
    return Kestrin::dString::stringWithUTF8String(text);
}

template <class T>
T* Made(UIView* parent, float x, float y, float w, float h) {
    T* v = T::_alloc_impl();
    v->initWithFrame(CGRectMake(x, y, w, h));
    parent->addSubviewNoRetain(v);
    return v;
}

UIColor* Colour(int r, int g, int b) {
    return UIColor::colorWithRed(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1);
}

// The dock icon: an 80 x 70 game button sending "action" on touch up inside, and a label below it.
void* BuildDockIcon(UIViewController* controller, UIView* root) {
    root->frame = CGRectMake(0, 0, 80, 70);
    QuorvaneButton* button = Made<QuorvaneButton>(root, 0, 0, 80, 70);
    vUILabel* label = Made<vUILabel>(root, 0, 70, 80, 14);
    if (auto* icon = Kestrin::dobj_cast<vUIDockIcon>(controller)) {
        icon->m_button = button;
        icon->m_labelView = label;
        button->addTarget(icon, "action", UIControlEventTouchUpInside);
    }
    return nullptr;
}

// The list's frame, 200 x 260 for six items of 40: a blue container (20, 0, 160, 260) with the marker (4, 10,
// 152, 40), an orange left arrow (0, 119, 22, 22) and a green right one (178, 119, 22, 22).
void* BuildPopupList(UIViewController* controller, UIView* root) {
    root->frame = CGRectMake(0, 0, 200, 260);
    UIView* container = Made<UIView>(root, 20, 0, 160, 260);
    container->backgroundColor = Colour(40, 60, 120);
    UIView* marker = Made<UIView>(container, 4, 10, 152, 40);
    marker->hidden = 1;
    UIImageView* left = Made<UIImageView>(root, 0, 119, 22, 22);
    left->backgroundColor = Colour(240, 140, 30);
    UIImageView* right = Made<UIImageView>(root, 178, 119, 22, 22);
    right->backgroundColor = Colour(60, 200, 90);
    if (auto* c = Kestrin::dobj_cast<PopupListController>(controller)) {
        c->imageLeft = left;
        c->imageRight = right;
        c->container = container;
        c->buttonMarker = marker;
    }
    return nullptr;
}

// One item, 152 x 40: its button filled in a warm shade (a highlight image view over it, hidden) and an empty
// label.
void* BuildPopupListButton(UIViewController* controller, UIView* root) {
    root->frame = CGRectMake(0, 0, 152, 40);
    UIButton* button = Made<UIButton>(root, 0, 0, 152, 40);
    button->backgroundColor = Colour(200, 170, 90);
    UIImageView* highlight = Made<UIImageView>(root, 0, 0, 152, 40);
    highlight->backgroundColor = Colour(255, 255, 255);
    vUILabel* label = Made<vUILabel>(root, 8, 0, 136, 40);
    if (auto* c = Kestrin::dobj_cast<PopupListButton>(controller)) {
        c->button = button;
        c->highlight = highlight;
        c->label = label;
    }
    return nullptr;
}

// Registers the scene's layout under the widget's name unless a real one is linked in.
void Register(const char* name, CRegistrator::Builder builder, const char* controllerClass, unsigned w, unsigned h) {
    static std::vector<std::unique_ptr<CRegistrator>> made;
    if (!CRegistrator::GetReg(name))
        made.push_back(std::make_unique<CRegistrator>(name, builder, controllerClass, "UIView", w, h));
}

Kestrin::dBundle* PackBundle() {
    const std::string bundle = std::string(Kestrin::dBundle::mainBundle()->resourcePath()->cString()) +
                               "/content_full_zerirad/ui_zerirad/ui.bundle";
    return Kestrin::dBundle::bundleWithPath(Text(bundle.c_str()));
}

}  // namespace

// The icon pictures of the dock scene: 80 x 70, icon k filled with the shade of row k % 5 of the table, a
// white 20 x 20 square 10 pixels in from the top-left corner (pixel buffers go bottom row first).
static std::vector<unsigned char> DockIconPixels(int k) {
    static const unsigned char kShades[5][3] = {
        {200, 60, 60}, {60, 160, 80}, {70, 90, 210}, {220, 190, 50}, {150, 70, 180}};
    std::vector<unsigned char> rgba(80 * 70 * 4);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 80; ++x) {
            unsigned char* p = &rgba[size_t((69 - y) * 80 + x) * 4];
            const bool mark = x >= 10 && x < 30 && y >= 10 && y < 30;
            for (int c = 0; c < 3; ++c) p[c] = mark ? 255 : kShades[k % 5][c];
            p[3] = 255;
        }
    return rgba;
}

// A 600 x 70 dock at (0, 900) holding 20 icons with the pack's dock_end and dock_fill, icons 2, 7 and 11 shown;
// --frames 30 lets the layout's block end.
bool BuildDock(UIView* root, const Options&) {
    Register("xibvUIDockIcon", &BuildDockIcon, "vUIDockIcon", 80, 70);
    vUIDock* dock = Made<vUIDock>(root, 0, 900, 600, 70);
    dock->setDockEndCap(Text("dock_end"), Text("dock_fill"), PackBundle());
    if (!dock->m_leftEndCap->m_image || !dock->m_fill->m_image || dock->m_leftEndCap->frame->size.width <= 0) {
        std::fprintf(stderr, "uikit-demo: the dock scene needs the pack's dock_end.png and dock_fill.png\n");
        return false;
    }
    std::vector<DockInitData> items(20);
    for (int i = 0; i < 20; ++i) {
        const std::vector<unsigned char> pixels = DockIconPixels(i);
        items[size_t(i)] = {UIImage::imageWithData(pixels.data(), 80, 70, 4), nullptr, i};
    }
    dock->setItems(items.data(), 20);
    for (int id : {2, 7, 11}) dock->setElement(id, 1);
    return true;
}

// A popup list at (100, 200) configured with --items N texts (none shown: the labels are empty) on its left
// side, opened; --frames 30 lets the opening end. The items alternate between two shades.
bool BuildPopup(UIView* root, const Options& options) {
    Register("xibPopupList", &BuildPopupList, "PopupListController", 200, 260);
    Register("xibPopupListButton", &BuildPopupListButton, "PopupListButton", 152, 40);
    PopupList* list = Made<PopupList>(root, 100, 200, 200, 260);
    list->_myInit();
    list->hidden = 1;
    Kestrin::NSMutableArray* texts = Kestrin::NSMutableArray::_alloc_impl()->initWithCapacity(options.items);
    for (int i = 0; i < options.items; ++i) texts->insertObject(Text(""), i);
    list->configure(texts, "popupItemChosen", true, nullptr);
    texts->release();
    // Every other item a darker shade, so that the items' places show.
    for (size_t i = 1; i < list->m_buttons.size(); i += 2)
        list->m_buttons[i]->m_button->backgroundColor = Colour(170, 140, 70);
    list->animateIn();
    return true;
}

}  // namespace UikitDemo
