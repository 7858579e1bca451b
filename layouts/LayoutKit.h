#pragma once
// What every generated layout is made of: its registration and checked entry (QV_LAYOUT), and the straight-line
// steps of its builder: make a view, give it its frame and the common view properties, the properties of its
// family (image views, buttons, labels), store it into the controller's outlet, wire its actions, add it to its
// parent. A builder calls these in its own fixed order; none of them looks anything up but images and fonts.
//
// Label defaults differ between the layout families (the in-game item layouts start from alignment 0, line break
// 0, baseline 0; the deal and front-end layouts from 1, 4, 1), so every label call names the family's defaults
// (LabelDefaults) and then what differs.
//
// A layout tool can ask for a note of every view made, outlet store and font request (SetNotesEnabled);
// builders note them through Make, QV_OUTLET and Label, and nothing else reads the notes.
//
// Main thread only.

#include <climits>
#include <map>
#include <set>
#include <string>

#include "layouts/FrameMoves.h"
#include "runtime/trace/Log.h"
#include "uikit/foundation/CGGeometry.h"
#include "uikit/foundation/dObject.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

class vUILabel;
class UILabel;

namespace Layouts {

constexpr int kUnset = INT_MIN;

// While one lives, Configure, SetButton and Label also write the members that nothing reads, with the standard
// values of the view's family (every view: autoresizesSubviews 1, autoresizingMask 36, clearsContextBeforeDrawing
// 1, clipsToBounds 0, opaque 1, multipleTouchEnabled 0; buttons: opaque 0, adjustsImageWhen... 1; labels:
// clipsToBounds 1, opaque 0, minimumFontSize 10) where the look names none. A layout whose design lists them
// makes one first; each layout's entry starts its builder without one, so an item layout that a widget loads
// while a screen's layout builds keeps its own family's form.
class StoredMembers {
public:
    StoredMembers();
    ~StoredMembers();
    StoredMembers(const StoredMembers&) = delete;
    StoredMembers& operator=(const StoredMembers&) = delete;
    static bool On();
    // For the entry: off until the builder says otherwise; returns what was in force.
    static bool Suspend();
    static void Resume(bool on);

private:
    bool m_outer;
};

// --- entry ---

// The registered entry's checks: the controller must be of the layout's controller class (or a subclass) and
// the root of its root view class. Either cast failing logs the layout and builds nothing, so a loader given the
// wrong controller, or a root class that is not registered, leaves an empty root instead of a builder writing
// through a null pointer.
// After the builder, the layout's rows of the frame moves (FrameMoves.h) move their views.
template <class Controller, class Root>
void* CheckedEntry(const char* layout, const char* controllerClass, const char* rootClass, UIViewController* controller,
                   UIView* root, Controller* (*builder)(Controller*, Root*)) {
    Controller* typedController = Kestrin::dobj_cast<Controller>(controller);
    Root* typedRoot = Kestrin::dobj_cast<Root>(root);
    if (!typedController || !typedRoot) {
        Qel::Log::Error("layout %s: needs a %s controller and a %s root view, was given a %s and a %s; nothing built",
                        layout, controllerClass, rootClass,
                        controller ? controller->runtimeClass()->name() : "null controller",
                        root ? root->runtimeClass()->name() : "null root");
        return nullptr;
    }
    const bool stored = StoredMembers::Suspend();
    void* built = builder(typedController, typedRoot);
    StoredMembers::Resume(stored);
    ApplyFrameMoves(layout, typedRoot);
    return built;
}

// --- views ---

// Notes a view a builder made (for layout tools; nothing when notes are off).
void NoteCreated(const UIView* view);

// Everything the common view properties take; a builder names only what differs (alpha 1, visible, tag 0, content
// mode 0, no background colour, contentStretch (0, 0, 1, 1), touches on). The last four are members no behaviour
// reads, written only while a StoredMembers lives (kUnset: the view's family's standard).
struct Look {
    float alpha = 1.0f;
    int hidden = 0;
    int tag = 0;
    int contentMode = 0;
    UIColor* background = nullptr;  // null: none set
    int interaction = 1;            // for views that are neither image views nor labels
    CGRect stretch = CGRectMake(0, 0, 1, 1);
    int mask = kUnset;           // autoresizingMask
    int clips = kUnset;          // clipsToBounds
    int opaque = kUnset;         // opaque
    int multipleTouch = kUnset;  // multipleTouchEnabled
};

// A new view of the class, made with _alloc_impl and the class's virtual init; the parent added later owns it.
template <class View>
View* Make() {
    View* view = View::_alloc_impl();
    view->init();
    NoteCreated(view);
    return view;
}

// A new view made with initWithFrame in place of init (the sheen and a few widget views need their own set-up).
template <class View>
View* MakeWithFrame(const CGRect& frame) {
    View* view = View::_alloc_impl();
    view->initWithFrame(frame);
    NoteCreated(view);
    return view;
}

// Frame, then alpha, contentStretch, hidden, tag, contentMode, background and (for views other than image views
// and labels) userInteractionEnabled.
void Configure(UIView* view, const CGRect& frame, const Look& look = {});

// The image by file name (nothing for null) and highlighted 0. Quality and texture offsets belong to the shared
// image and are set with SetImageQuality / SetImageOffset right after.
void SetImage(UIImageView* view, const char* name);
// Quality 1 gives the image's texture the unfiltered setting; the offsets move every draw's source rectangle
// by whole texels. Both hold for every holder of the image.
void SetImageQuality(UIImageView* view, int quality);
void SetImageOffset(UIImageView* view, float u, float v);
void SetImageSizeOffset(UIImageView* view, float w, float h);

// The fixed button set-up: enabled, the images per state in the order 1, 2, 4, 0 (a null name sets none), the
// title label's font ("Quorvane Sans" 15, 400), line break 5 and shadow offset (0, 0), and the title colours.
struct ButtonImages {
    const char* highlighted = nullptr;
    const char* disabled = nullptr;
    const char* selected = nullptr;
    const char* normal = nullptr;
};
void SetButton(UIButton* button, const ButtonImages& images);
// The same image for the four states.
inline ButtonImages AllStates(const char* name) {
    return {name, name, name, name};
}

// One control event's action, with the controller as target.
void Wire(UIControl* control, UIViewController* controller, const char* selector, UIControlEvents event);

// --- labels ---

// The label values a layout family starts from.
struct LabelDefaults {
    int alignment = 0;
    int lineBreak = 0;
    int baseline = 0;
    int shadow = 0;
    CGSize shadowOffset = CGSizeMake(0, 0);
};

struct Font {
    const char* family;
    float size;
    float weight;
};

// What a label row gives besides its font and text; kUnset (and a null colour) take the family's value.
struct LabelLook {
    UIColor* colour = nullptr;
    int alignment = kUnset;
    int lineBreak = kUnset;
    int baseline = kUnset;
    int shadow = kUnset;
    bool shadowOffsetSet = false;
    CGSize shadowOffset = CGSizeMake(0, 0);
    int resizeToText = 0;
    UIColor* shadowColor = nullptr;           // kept; only the shadow switch makes a shadow
    UIColor* highlightedTextColor = nullptr;  // kept; no drawing reads it
    float minimumFontSize = -1;               // kept while a StoredMembers lives (below 0: the standard 10)
};

// Font (before the text, which the label lays out with it), text, colour, alignment, line break, baseline
// adjustment, shadow and its offset, resizeToText.
void Label(vUILabel* label, const LabelDefaults& family, const Font& font, const char* text, const LabelLook& look);

// --- one element in one call: made, configured, its family's properties set ---

template <class View>
View* NewView(const CGRect& frame, const Look& look = {}) {
    View* view = Make<View>();
    Configure(view, frame, look);
    return view;
}

template <class View>
View* NewImage(const CGRect& frame, const char* image, const Look& look = {}) {
    View* view = Make<View>();
    Configure(view, frame, look);
    SetImage(view, image);
    return view;
}

template <class Button>
Button* NewButton(const CGRect& frame, const ButtonImages& images, const Look& look = {}) {
    Button* button = Make<Button>();
    Configure(button, frame, look);
    SetButton(button, images);
    return button;
}

template <class LabelClass>
LabelClass* NewLabel(const CGRect& frame, const LabelDefaults& family, const Font& font, const char* text,
                     const LabelLook& label, const Look& look = {}) {
    LabelClass* view = Make<LabelClass>();
    Configure(view, frame, look);
    Label(view, family, font, text, label);
    return view;
}

// --- tree ---

// The parent keeps the only reference.
inline void Add(UIView* parent, UIView* child) {
    parent->addSubviewNoRetain(child);
}

// --- notes for layout tools ---

struct Notes {
    std::set<const void*> created;  // the views the builders made, so a tool can leave out a widget's own children
    std::map<const void*, std::string> outlets;
    std::map<const void*, std::string> fonts;
};
void SetNotesEnabled(bool on);
Notes& GetNotes();
void NoteOutlet(const void* view, const char* member);
void NoteFont(const void* view, const Font& font);

// Convenience colours.
inline UIColor* White(float white, float alpha = 1.0f) {
    return UIColor::colorWithWhite(white, alpha);
}
inline UIColor* Rgba(float r, float g, float b, float a = 1.0f) {
    return UIColor::colorWithRed(r, g, b, a);
}

}  // namespace Layouts

// The store of a designed element into the controller's member (also noted for layout tools).
#define QV_OUTLET(controller, member, element)     \
    do {                                           \
        (controller)->member = (element);          \
        ::Layouts::NoteOutlet((element), #member); \
    } while (0)

// One layout's registration and entry, in the namespace NAME_1024x768_init_namespace: NAME_init checks the casts
// and calls NAME_init_impl, which the layout's source defines after the macro:
//   CONTROLLER* NAME##_1024x768_init_namespace::NAME##_init_impl(CONTROLLER* controller, ROOT* root) { ... }
#define QV_LAYOUT(NAME, CONTROLLER, ROOT)                                                                 \
    namespace NAME##_1024x768_init_namespace {                                                            \
        CONTROLLER* NAME##_init_impl(CONTROLLER* controller, ROOT* root);                                 \
        void* NAME##_init(UIViewController* controller, UIView* root) {                                   \
            return ::Layouts::CheckedEntry<CONTROLLER, ROOT>(#NAME, #CONTROLLER, #ROOT, controller, root, \
                                                             &NAME##_init_impl);                          \
        }                                                                                                 \
        const CRegistrator g_cRegistratorInstance(#NAME, &NAME##_init, #CONTROLLER, #ROOT, 1024, 768);    \
    }
