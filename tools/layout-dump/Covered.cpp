/*
 * Finds touchable buttons that a view drawn later overlaps. Collect flattens the tree into drawing
 * order, so whatever follows a button's own subtree in the list is painted over it, and
 * FindCovered compares their screen rectangles. It reads m_screenRect as it stands, so the layout
 * must have been done before. A button adds at most one line to the result, while the button count
 * also takes in those that are clear.
 */
#include "tools/layout-dump/Covered.h"

#include <algorithm>
#include <cstdio>

#include "layouts/LayoutKit.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIView.h"

namespace LayoutDump {

namespace {

struct Drawn {
    UIView* view;
    float alpha;     // with the ancestors'
    bool touchable;  // it and its ancestors take touches
    size_t end;      // one past its last descendant in the list
};

// The shown views in drawing order: a parent before its children, children in order.
void Collect(UIView* view, float alpha, bool touchable, std::vector<Drawn>& out) {
    // Drops the whole subtree, as the children of a hidden view are not shown either.
    if (int(view->hidden) != 0) return;
    const float a = alpha * view->alpha;
    const bool t = touchable && view->m_userInteractionEnabled;
    const size_t at = out.size();
    out.push_back({view, a, t, 0});
    for (int32_t i = 0; i < view->subviewCount(); ++i) Collect(view->subviewAt(i), a, t, out);
    // Filled in after the recursion and by index, because the pushes below may have moved the
    // vector's storage. For a root holding a button with one label and then an image, the list is
    // root, button, label, image, and the button's end is 3.
    out[at].end = out.size();
}

// The covers a screen hides or fades out once it is shown: a layout's outlet name each.
const char* const kFadedCovers[][2] = {
    {"xibChat", "m_pCoverView"},  // hidden by the chat until it shows the other log
};

// Both the layout and the outlet name must match. A view without a recorded outlet is not exempt.
bool FadedCover(const std::string& layout, const UIView* view) {
    const Layouts::Notes& notes = Layouts::GetNotes();
    const auto outlet = notes.outlets.find(view);
    if (outlet == notes.outlets.end()) return false;
    for (const auto& [name, member] : kFadedCovers)
        if (layout == name && outlet->second == member) return true;
    return false;
}

// Judged by the background colour alone: an image view without one does not count as a cover. The
// inherited alpha and the colour's own alpha are tested separately, not multiplied.
bool Fills(const Drawn& d) {
    UIColor* background = d.view->m_backgroundColor;
    return d.alpha > 0.01f && background && background->m_alpha > 0.1f;
}

std::string Rect(const CGRect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g, %g)", double(r.origin.x), double(r.origin.y), double(r.size.width),
                  double(r.size.height));
    return text;
}

// The class and tag are given for any view; the outlet and the image name are added where they
// exist.
std::string Name(const UIView* view) {
    std::string name = view->runtimeClass()->name();
    name += " tag=" + std::to_string(view->tag());
    const Layouts::Notes& notes = Layouts::GetNotes();
    if (auto outlet = notes.outlets.find(view); outlet != notes.outlets.end()) name += " " + outlet->second;
    if (auto* image = Kestrin::dobj_cast<UIImageView>(view); image && image->m_image)
        name += " " + image->m_image->name();
    return name;
}

}  // namespace

void FindCovered(UIView* root, float width, float height, const std::string& layout, const std::string& where,
                 CoveredResult& out) {
    std::vector<Drawn> drawn;
    Collect(root, 1.0f, true, drawn);
    for (size_t b = 0; b < drawn.size(); ++b) {
        if (!Kestrin::dobj_cast<UIButton>(drawn[b].view) || !drawn[b].touchable) continue;
        const CGRect button = drawn[b].view->m_screenRect;
        if (button.size.width <= 0 || button.size.height <= 0) continue;
        ++out.buttons;
        // Starts past the button's last descendant, so its own label and images are not taken for
        // covers.
        for (size_t v = drawn[b].end; v < drawn.size(); ++v) {
            if (!Fills(drawn[v]) || FadedCover(layout, drawn[v].view)) continue;
            const CGRect over = drawn[v].view->m_screenRect;
            // A view that spans the whole screen is passed over; otherwise a full-screen layer
            // would flag all the buttons beneath it.
            if (over.origin.x <= 0 && over.origin.y <= 0 && over.origin.x + over.size.width >= width &&
                over.origin.y + over.size.height >= height)
                continue;
            // The nearer right edge minus the farther left edge: a button from 10 to 110 under a
            // view from 90 to 200 overlaps by 20. Views that lie apart give a negative number, and
            // an overlap of 1 or less is ignored, so touching edges do not count.
            const float w = std::min(button.origin.x + button.size.width, over.origin.x + over.size.width) -
                            std::max(button.origin.x, over.origin.x);
            const float h = std::min(button.origin.y + button.size.height, over.origin.y + over.size.height) -
                            std::max(button.origin.y, over.origin.y);
            if (w <= 1 || h <= 1) continue;
            char size[48];
            std::snprintf(size, sizeof size, "%g x %g", double(w), double(h));
            out.covered.push_back(where + ": " + Name(drawn[b].view) + " at " + Rect(button) + " lies " + size +
                                  " under " + Name(drawn[v].view) + " at " + Rect(over));
            // The first cover in drawing order is the one reported, which need not be the topmost.
            break;
        }
    }
}

}  // namespace LayoutDump
