#include "tools/quorvane/Control.h"

#include <GLES2/gl2.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/GameApplication.h"
#include "app/QuorvaneAppDelegate.h"
#include "app/ShellRecord.h"
#include "board/BoardManager.h"
#include "board/SceneManager.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxRect.h"
#include "engine/core/PxUString.h"
#include "engine/world/PxBounds.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxGraphObject.h"
#include "game/controller/ControllerRecords.h"
#include "game/controller/GameController.h"
#include "game/controller/IBoardManager.h"
#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "game/net/NetGame.h"
#include "game/rules/DiceStats.h"
#include "game/rules/Game.h"
#include "game/rules/Player.h"
#include "layouts/LayoutKit.h"
#include "runtime/stdc/EncodingConvert.h"
#include "screens/BaseViewController.h"
#include "screens/SpecialView.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "screens/ingame/DiceRollOff.h"
#include "screens/vUILabel.h"
#include "services/util/Utils.h"
#include "text/Font.h"
#include "tools/common/PngFile.h"
#include "tools/quorvane/Fixture.h"
#include "uikit/foundation/dClass.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/ScreenRect.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIControl.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UILabel.h"
#include "uikit/views/UIScrollView.h"
#include "uikit/views/UIView.h"
#include "uikit/views/ViewLifetime.h"

namespace Quorvane::Tools {

namespace {

// A command line longer than this is not one the hooks know; it is answered as an error and dropped.
constexpr size_t kMaxCommand = 4096;
// Frames in a row with nothing moving before "idle" is answered.
constexpr int kIdleFrames = 2;
// With lazy frames, one frame in this many is drawn while a command waits (a dump or a shot has its own drawn).
// The screens' animations step as they are drawn, on a clock every frame advances: a draw after frames that only
// updated takes them as far as a drawn frame each would have, so a screen shows or hides in a draw or two.
constexpr uint32_t kLazyDrawEvery = 10;
// How long the held loop waits on the pipe before it delivers the window's input again.
constexpr int kLazyPollMs = 10;

GameController* Controller() {
    auto* app = Qel::QuorvaneZerirad::GameApplication::GetInstance();
    auto* delegate = app ? app->GetAppDelegate() : nullptr;
    return delegate ? delegate->getCompositionRoot().getController() : nullptr;
}

std::string Rect(const CGRect& r) {
    char text[128];
    std::snprintf(text, sizeof text, "%g,%g,%g,%g", double(r.origin.x), double(r.origin.y), double(r.size.width),
                  double(r.size.height));
    return text;
}

std::string Quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; c && *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        if (*c == '\n') {
            out += "\\n";
            continue;
        }
        out += *c;
    }
    return out + '"';
}

std::string ImageFields(UIImage* image) {
    if (!image) return std::string();
    const std::string name = image->name().empty() ? std::string("\"\"") : image->name();
    std::string fields = " image=" + name + " file=" + (image->path().empty() ? std::string("\"\"") : image->path());
    // A picture drawn from a texel offset (a layout's choice) is shifted by it on the screen.
    if (CGLImage* gl = image->getGLImage()) {
        const CDimension& uv = gl->getTextureUVOffset();
        if (uv.getWidth() != 0 || uv.getHeight() != 0)
            fields += " uv=" + std::to_string(uv.getWidth()) + "," + std::to_string(uv.getHeight());
    }
    return fields;
}

// A label's text as the last draw showed it: "laid=" the box its glyphs were laid out in and "ink=" the part of
// it drawn, both on the screen, "lines=N", and "truncated=1" or "split=1" for a text cut with "..." or wrapped
// inside a word.
std::string TextFields(vUILabel* label) {
    const vUILabel::TextExtent extent = label->textExtent();
    std::string fields =
        " mode=" + std::to_string(int(label->m_lineBreakMode)) + " lines=" + std::to_string(label->getNumLines());
    if (extent.laidOut.size.width > 0) {
        fields += " laid=" + Rect(RectOnScreen(label, extent.laidOut));
        fields +=
            " ink=" + (extent.drawn.size.width > 0 ? Rect(RectOnScreen(label, extent.drawn)) : std::string("0,0,0,0"));
    }
    if (extent.truncated) fields += " truncated=1";
    if (extent.splitWord) fields += " split=1";
    // The colour its glyphs are drawn in (a gradient's two ends), for a check of their contrast with what lies
    // under them.
    char colour[64];
    if (label->m_gradient) {
        std::snprintf(colour, sizeof colour, " color=%08x,%08x", unsigned(label->m_gradientTopColor),
                      unsigned(label->m_gradientBottomColor));
        fields += colour;
    } else if (UIColor* c = label->m_textColor) {
        auto byte = [](float v) { return unsigned(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        std::snprintf(colour, sizeof colour, " color=%02x%02x%02x%02x", byte(c->red()), byte(c->green()),
                      byte(c->blue()), byte(c->alpha()));
        fields += colour;
    }
    // The face its font drew from, and how many of the characters drawn that face has no glyph for: those come
    // from another face (a missing currency sign from a fallback).
    if (UIFont* font = label->m_font; font && font->getFont()) {
        Qel::Text::FontDescription face;
        if (font->getFont()->GetFontDescription(face)) {
            std::string family;
            for (const char16_t* c = face.mFamily; *c && family.size() < 64; ++c)
                family += *c < 0x80 && *c > 0x20 ? char(*c) : '_';
            fields += " face=" + (family.empty() ? std::string("\"\"") : family);
        }
        const std::string drawn = label->drawnText();
        std::u16string text(drawn.size() + 1, u'\0');
        Qel::StdC::Strlcpy(text.data(), drawn.c_str(), uint32_t(text.size()));
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        int missing = 0;
        for (char16_t c : text) {
            if (c == u' ' || c == u'\n' || c == u'\t' || c == 0xA0 || c == 0x202F) continue;
            Qel::Text::GlyphId id = 0;
            if (font->getFont()->GetGlyphIds(&c, 1, &id, false, sizeof id, false) == 0 || id == 0) ++missing;
        }
        if (missing) fields += " nofont=" + std::to_string(missing);
    }
    return fields;
}

// Where an image view's picture lands on the screen, as its draw places it by the content mode: stretched over the
// rectangle, fitted, at the corner or centred at its own size.
std::string DrawnFields(UIImageView* view, UIImage* image) {
    if (!image || !image->GetSize()) return "";
    const CGRect f = view->frame;
    const CGSize size = *image->GetSize();
    CGRect r = CGRectMake(0, 0, f.size.width, f.size.height);
    if (view->m_contentMode == UIViewContentModeScaleAspectFit && size.width > 0 && size.height > 0) {
        const float k = std::min(f.size.width / size.width, f.size.height / size.height);
        r = CGRectMake((f.size.width - size.width * k) / 2, (f.size.height - size.height * k) / 2, size.width * k,
                       size.height * k);
    } else if (view->m_contentMode == UIViewContentModeLeft) {
        r = CGRectMake(0, 0, size.width, size.height);
    } else if (view->m_contentMode != UIViewContentModeScaleToFill) {
        r = CGRectMake((f.size.width - size.width) / 2, (f.size.height - size.height) / 2, size.width, size.height);
    }
    // A flipbook playing draws its frames, not the picture named: "flipbook=1". "contentmode=" is the content mode,
    // for a check that places the picture by the view's rule rather than take the draw's word for it.
    return " drawn=" + Rect(RectOnScreen(view, r)) + " contentmode=" + std::to_string(int(view->m_contentMode)) +
           (view->m_animating ? " flipbook=1" : "");
}

void DumpView(std::FILE* out, int slot, UIView* view, int depth) {
    std::string line = "view slot=" + std::to_string(slot) + " depth=" + std::to_string(depth);
    line += std::string(" class=") + view->runtimeClass()->name();
    line += " tag=" + std::to_string(view->tag());
    line += " frame=" + Rect(view->frame) + " window=" + Rect(view->m_screenRect);
    char number[96];
    std::snprintf(number, sizeof number, " hidden=%d alpha=%g", int(view->m_hidden), double(view->m_alpha));
    line += number;
    // A turned or scaled view draws its pictures so; the frame alone does not say it.
    const CGAffineTransform t = view->transform;
    if (t.a != 1 || t.b != 0 || t.c != 0 || t.d != 1) {
        std::snprintf(number, sizeof number, " transform=%g,%g,%g,%g", double(t.a), double(t.b), double(t.c),
                      double(t.d));
        line += number;
    }
    const auto& outlets = Layouts::GetNotes().outlets;
    if (auto outlet = outlets.find(view); outlet != outlets.end()) line += " outlet=" + outlet->second;
    // A highlighted image view draws its highlighted picture (the build screen's houses and hotels not in the
    // bank, for one), and none when it has none.
    if (auto* image = Kestrin::dobj_cast<UIImageView>(view)) {
        UIImage* shown = image->m_highlighted ? image->m_highlightedImage : image->m_image;
        line += ImageFields(shown) + DrawnFields(image, shown);
    }
    if (auto* button = Kestrin::dobj_cast<UIButton>(view))
        if (auto found = button->m_images.find(0u); found != button->m_images.end()) line += ImageFields(found->second);
    // A special container in its cached state draws the picture it captured instead of its sub-tree (none
    // when it has no picture): the sub-tree's rectangles are where the capture drew them.
    if (auto* container = Kestrin::dobj_cast<SpecialView>(view)) {
        const bool picture = container->m_image && container->m_image->getGLImage();
        line += " cache=" + std::to_string(container->getSpecialViewState()) + " picture=" + (picture ? "1" : "0");
    }
    if (auto* label = Kestrin::dobj_cast<UILabel>(view)) {
        Kestrin::dString* text = label->text;
        line += " text=" + Quoted(text ? text->cString() : "");
        if (auto* game = Kestrin::dobj_cast<vUILabel>(view)) line += TextFields(game);
    }
    // What a finger can press, and a scroll view, which shows its content only inside its own rectangle.
    if (Kestrin::dobj_cast<UIControl>(view)) line += " control=1";
    if (auto* scroll = Kestrin::dobj_cast<UIScrollView>(view)) {
        const CGSize content = scroll->_get_contentSize();
        const CGPoint offset = scroll->contentOffset();
        char size[96];
        std::snprintf(size, sizeof size, " content=%g,%g offset=%g,%g", double(content.width), double(content.height),
                      double(offset.x), double(offset.y));
        line += std::string(" clips=1") + size;
    }
    std::fprintf(out, "%s\n", line.c_str());
    for (int32_t i = 0; i < view->subviewCount(); ++i) DumpView(out, slot, view->subviewAt(i), depth + 1);
}

// Whether a node is drawn: it and every node above it enabled.
bool NodeDrawn(const pellix::PxGraphObject* node) {
    for (; node; node = node->getParent())
        if (!node->isEnabled()) return false;
    return true;
}

// One line for a drawn prop beside the board: its world box seen through the camera (the rectangle around the
// box's eight corners; a corner behind the camera gives "window=none") and the box on the table's plane.
void DumpProp(std::FILE* out, const pellix::PxCamera& camera, int player, const char* kind, int card,
              const pellix::PxGraphObject* node) {
    const pellix::PxAABB& box = node->getWorldAABB();
    const pellix::PxVector3 &lo = box.getMin(), &hi = box.getMax();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool seen = true;
    for (int corner = 0; corner < 8; ++corner) {
        const pellix::PxVector3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
        pellix::PxVector3 toPoint;
        toPoint.subtract(p, camera.getWorldPosition());
        float x = 0, y = 0;
        camera.getPointOnScreenFromPosition(p, x, y);
        seen = seen && std::isfinite(x) && std::isfinite(y) &&
               pellix::PxVector3::dotProduct(toPoint, camera.getForward()) > 0;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    std::string line = "pile player=" + std::to_string(player) + " kind=" + kind;
    if (card >= 0) line += " card=" + std::to_string(card);
    char rest[160];
    if (seen)
        std::snprintf(rest, sizeof rest, " window=%g,%g,%g,%g", double(x0), double(y0), double(x1 - x0),
                      double(y1 - y0));
    else
        std::snprintf(rest, sizeof rest, " window=none");
    line += rest;
    std::snprintf(rest, sizeof rest, " at=%g,%g,%g,%g", double(lo.x), double(lo.z), double(hi.x - lo.x),
                  double(hi.z - lo.z));
    std::fprintf(out, "%s%s\n", line.c_str(), rest);
}

// Where the players' deeds and money lie beside the board: "pile player=P kind=K [card=C] window=X,Y,W,H
// at=X,Z,W,D" for every drawn deed (kind deed), get-out-of-jail card (jailcard), money stack (moneysm, moneymed,
// moneylg) and its shadow (moneyshadow), and "table at=X,Z,W,D" for the table they lie on (the level's table
// mesh's box, when the level has one).
void DumpPiles(std::FILE* out, BoardManager& board, const pellix::PxCamera& camera) {
    pellix::PxGraphObject* root = board.getBoardRoot();
    if (!root || !board.getController()) return;
    const Game& game = board.game();
    for (short card = 0; card < BoardManager::kCards; ++card) {
        const pellix::PxGraphObject* node = board.getCardNode(card);
        if (!node || !NodeDrawn(node)) continue;
        const int16_t owner = card < BoardManager::kSquares
                                  ? game.getPropertyOwner(card)
                                  : game.getPropertyOwner(static_cast<int16_t>(-(card - BoardManager::kSquares) - 1));
        DumpProp(out, camera, owner, card < BoardManager::kSquares ? "deed" : "jailcard", card, node);
    }
    for (int p = 0; p < 4; ++p)
        for (const char* kind : {"moneysm", "moneymed", "moneylg", "moneyshadow", "moneystart"}) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%02d", kind, p);
            const pellix::PxGraphObject* node = pellix::PxGraphObject::findByName(root, name);
            if (node && NodeDrawn(node)) DumpProp(out, camera, p, kind, -1, node);
        }
    pellix::PxGraphObject* scene = root;
    while (scene->getParent()) scene = scene->getParent();
    for (const char* name : {"table", "tabletop2050"})
        if (const pellix::PxGraphObject* table = pellix::PxGraphObject::findByName(scene, name)) {
            const pellix::PxAABB& box = table->getWorldAABB();
            std::fprintf(out, "table at=%g,%g,%g,%g\n", double(box.getMin().x), double(box.getMin().z),
                         double(box.getMax().x - box.getMin().x), double(box.getMax().z - box.getMin().z));
            break;
        }
}

// Where the tokens and the dice stand on the screen: "piece kind=token player=P current=C window=X,Y,W,H" per drawn
// token (C 1 for the player on turn) and "piece kind=die index=I window=X,Y,W,H" per drawn die, the rectangle
// round its world box's corners through the camera.
void DumpPieces(std::FILE* out, BoardManager& board, const pellix::PxCamera& camera) {
    if (!board.getController()) return;
    const int current = board.game().getCurrentPlayerID();
    for (int piece = 0; piece < kMaxPlayers + 2; ++piece) {
        pellix::PxVector3 lo, hi;
        if (!board.getPieceBox(piece, lo, hi)) continue;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        bool seen = true;
        for (int corner = 0; corner < 8; ++corner) {
            const pellix::PxVector3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
            float x = 0, y = 0;
            camera.getPointOnScreenFromPosition(p, x, y);
            seen = seen && std::isfinite(x) && std::isfinite(y);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        if (!seen) continue;
        if (piece < kMaxPlayers)
            std::fprintf(out, "piece kind=token player=%d current=%d window=%g,%g,%g,%g\n", piece,
                         int(piece == current), double(x0), double(y0), double(x1 - x0), double(y1 - y0));
        else
            std::fprintf(out, "piece kind=die index=%d window=%g,%g,%g,%g\n", piece - kMaxPlayers, double(x0),
                         double(y0), double(x1 - x0), double(y1 - y0));
    }
}

// Where the board's squares stand on the screen through the camera that draws it: per square the rectangle
// around its four corners on the board's face, "square index=Q window=X,Y,W,H centre=X,Y" (none without a
// board, or for a square with a corner behind the camera).
void DumpSquares(std::FILE* out) {
    auto* app = Qel::QuorvaneZerirad::GameApplication::GetInstance();
    auto* delegate = app ? app->GetAppDelegate() : nullptr;
    auto* root = delegate ? &delegate->getCompositionRoot() : nullptr;
    BoardManager* board = root ? root->getRealBoard() : nullptr;
    SceneManager* layer = root ? root->getSceneLayer() : nullptr;
    const pellix::PxCamera* camera = layer ? layer->getRenderCamera() : nullptr;
    if (!board || !camera || !board->hasBoardStarted()) return;
    for (short q = 0; q < BoardManager::kSquares; ++q) {
        pellix::PxRectF r;
        board->getTileRect(q, r);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        bool seen = true;
        for (const auto& [cx, cz] : {std::pair{r.x, r.y}, std::pair{r.x + r.width, r.y}, std::pair{r.x, r.y + r.height},
                                     std::pair{r.x + r.width, r.y + r.height}}) {
            float x = 0, y = 0;
            camera->getPointOnScreenFromPosition(pellix::PxVector3(cx, 0, cz), x, y);
            seen = seen && std::isfinite(x) && std::isfinite(y);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        if (!seen) continue;
        std::fprintf(out, "square index=%d window=%g,%g,%g,%g centre=%g,%g\n", int(q), double(x0), double(y0),
                     double(x1 - x0), double(y1 - y0), double((x0 + x1) / 2), double((y0 + y1) / 2));
    }
    DumpPiles(out, *board, *camera);
    DumpPieces(out, *board, *camera);
}

// Written beside the target and renamed over it, so that a reader never sees half a file.
bool DumpScreens(const std::string& path, std::string& error) {
    UIManager* manager = UIManager::getInstance();
    if (!manager) {
        error = "no screen manager yet";
        return false;
    }
    const std::string partial = path + ".partial";
    std::FILE* out = std::fopen(partial.c_str(), "w");
    if (!out) {
        error = "cannot write " + partial;
        return false;
    }
    for (int slot = 0; slot <= UIManager::kSlotCombatText; ++slot) {
        BaseViewController* screen = manager->getScreen(slot);
        if (!screen || !screen->isVisible() || !screen->isViewLoaded()) continue;
        // Where the screen's root stands among its parent's children: the screens are drawn in that order.
        int order = -1;
        if (UIView* parent = screen->m_view ? screen->m_view->superview() : nullptr)
            for (int32_t i = 0; i < parent->subviewCount(); ++i)
                if (parent->subviewAt(i) == screen->m_view) order = i;
        std::fprintf(out, "screen slot=%d class=%s animating=%d order=%d\n", slot, screen->runtimeClass()->name(),
                     int(screen->isAnimating()), order);
        DumpView(out, slot, screen->m_view, 0);
    }
    DumpSquares(out);
    const bool written = std::fclose(out) == 0;
    if (!written || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The visible screen of the class, its views loaded; null when none shows.
BaseViewController* VisibleScreen(UIManager* manager, const std::string& name) {
    for (int slot = 0; manager && slot <= UIManager::kSlotCombatText; ++slot) {
        BaseViewController* screen = manager->getScreen(slot);
        if (screen && screen->isVisible() && screen->isViewLoaded() && name == screen->runtimeClass()->name())
            return screen;
    }
    return nullptr;
}

// The view under root that the layout stored into the outlet (a view may fill several, listed with commas).
UIView* OutletView(UIView* root, const std::string& outlet) {
    if (!root) return nullptr;
    const auto& outlets = Layouts::GetNotes().outlets;
    if (auto found = outlets.find(root); found != outlets.end()) {
        const std::string& names = found->second;
        for (size_t at = 0; at <= names.size();) {
            size_t comma = names.find(',', at);
            if (comma == std::string::npos) comma = names.size();
            if (names.compare(at, comma - at, outlet) == 0) return root;
            at = comma + 1;
        }
    }
    for (int32_t i = 0; i < root->subviewCount(); ++i)
        if (UIView* view = OutletView(root->subviewAt(i), outlet)) return view;
    return nullptr;
}

// Whether the condition of an "until" command holds: "shown CLASS" (the screen shows and has ended its show
// animation) or "text CLASS OUTLET TEXT..." (the label of that outlet on the shown screen says the text).
bool UntilHolds(const std::vector<std::string>& words, std::string& error) {
    UIManager* manager = UIManager::getInstance();
    const bool shown = words.size() == 3 && words[1] == "shown", text = words.size() >= 5 && words[1] == "text";
    if (!shown && !text) {
        error = "until needs shown CLASS or text CLASS OUTLET TEXT";
        return true;
    }
    BaseViewController* screen = VisibleScreen(manager, words[2]);
    if (!screen) return false;
    if (shown) return !screen->isAnimating();
    auto* label = Kestrin::dobj_cast<UILabel>(OutletView(screen->m_view, words[3]));
    Kestrin::dString* said = label ? static_cast<Kestrin::dString*>(label->text) : nullptr;
    std::string want = words[4];
    for (size_t i = 5; i < words.size(); ++i) want += " " + words[i];
    return said && want == said->cString();
}

char16_t* Text16(const char* text) {
    const size_t n = std::strlen(text);
    auto* out = new char16_t[n + 1];
    for (size_t i = 0; i < n; ++i) out[i] = char16_t(static_cast<unsigned char>(text[i]));
    out[n] = 0;
    return out;
}

// A heap request the screen manager takes over with its event (kShowDialog frees it and its texts).
DialogInit* DialogFixture(int kind, EventHandler* game) {
    auto* d = new DialogInit();
    d->m_iKind = kind;
    d->m_pHandler = game;
    for (int slot = 0; slot < DialogInit::kEventSlots; ++slot) d->m_aiEvents[slot] = kDialogFixtureEvents[slot];
    char title[32];
    std::snprintf(title, sizeof title, "Dialog %d", kind);
    d->m_pTitle = Text16(title);
    d->m_pMessage = Text16("A fixed request of the game program's control hook.");
    return d;
}

// The chat's opening record: this device's player 0 and three others, all people, with the first four tokens
// of the pack (the names are static: the record does not own them).
ChatInit* ChatFixture() {
    UIManager* manager = UIManager::getInstance();
    UIResources* resources = manager ? manager->getUIResources() : nullptr;
    auto token = [resources](int index) { return resources ? int32_t(resources->getTokenId(index)) : 0; };
    auto* init = new ChatInit();
    init->m_cOthers = 3;
    init->m_iMyId = 0;
    init->m_iMyToken = token(0);
    init->m_pMyName = u"Player 1";
    static const char16_t* const kNames[3] = {u"Player 2", u"Player 3", u"Player 4"};
    for (int i = 0; i < 3; ++i) {
        init->m_aIds[i] = i + 1;
        init->m_aTokens[i] = token(i + 1);
        init->m_aNames[i] = kNames[i];
    }
    return init;
}

// The three other players' bytes of the chat's showing (kChatPlayers): all people.
uint8_t* ChatPlayersFixture() {
    return new uint8_t[3]{1, 1, 1};
}

// One reference of a new string, the one an event's record or the event itself hands over.
Kestrin::dString* OwnedText(const std::string& text) {
    Kestrin::dString* string = Kestrin::dString::stringWithUTF8String(text.c_str());
    string->retain();
    return string;
}

// Three saves of the local kind, 2, 26 and 50 hours after the epoch, 1 h 2 min, 10 min and 3 h 25 min played (the
// save manager keeps its metadata; the list copies what it shows).
SaveGameSlotData* SlotsFixture() {
    static SaveGameMgr::MetaData metas[3] = {
        {1, SaveGameMgr::SaveGameTp(0)}, {2, SaveGameMgr::SaveGameTp(0)}, {3, SaveGameMgr::SaveGameTp(0)}};
    const double played[3] = {3725, 600, 12300};
    auto* slots = new SaveGameSlotData();
    slots->m_iCount = 3;
    for (int i = 0; i < 3; ++i) {
        metas[i].m_saveTime = 7200 + 86400.0 * i;
        metas[i].m_gameTime = played[i];
        metas[i].m_players = int8_t(2 + i);
        slots->m_apSlots[i] = &metas[i];
    }
    return slots;
}

// Three hosts found on the local network.
LobbyData_WiFi* LobbyFixture() {
    auto* lobby = new LobbyData_WiFi();
    lobby->m_iCount = 3;
    for (int i = 0; i < 3; ++i) lobby->m_apHosts[i] = OwnedText("Host " + std::to_string(i + 1));
    return lobby;
}

// A drawn card of the first deck showing the rule pack's first picture.
CardShowData* CardFixture() {
    auto* card = new CardShowData();
    card->m_pDeckTitle = OwnedText("Chance");
    card->m_pCardText = OwnedText("Advance to the nearest station and pay its owner twice the rent.");
    card->m_iImage = 0;
    return card;
}

// The log's lines are numbered from 1 and go to the players in turn.
EventLogParam* LogLineFixture() {
    static int count = 0;
    ++count;
    auto* line = new EventLogParam();
    line->m_iPlayer = (count - 1) % 4;
    line->m_pText =
        OwnedText("Event " + std::to_string(count) + ": Player " + std::to_string(line->m_iPlayer + 1) + " moves on.");
    return line;
}

// A line as long as the game's longest (a rent for a whole group), which the log wraps onto several lines; the
// players take turns as with the short lines.
EventLogParam* LongLogLineFixture() {
    static int count = 0;
    auto* line = new EventLogParam();
    line->m_iPlayer = count++ % 4;
    line->m_pText =
        OwnedText("Player " + std::to_string(line->m_iPlayer + 1) +
                  " pays Player 4 rent for Quarry Hill, Juniper Gardens, Kingfisher Terrace and Mayfly Quay.");
    return line;
}

// The text of a floating text or of a money fly-in, by its event.
Kestrin::dString* TextFixture(long long id) {
    static int count = 0;
    ++count;
    if (id == 10296) return OwnedText("Floating text " + std::to_string(count));
    if (id == 10395) return OwnedText("-$200");
    if (id == 10396) return OwnedText("KETTLE WINS THE GAME!");  // the winner's banner as the game writes it
    return id == 10394 ? OwnedText("Doubles!") : OwnedText("+$200");
}

// The pass-device prompt's request; its answer (kPassDeviceDone with player 1) comes back to the screen manager.
PassDeviceInit* PassFixture(EventHandler* ui) {
    auto* init = new PassDeviceInit();
    init->m_pText = Text16("Pass the device to Player 2");
    init->m_pHandler = ui;
    init->m_iEvent = 10276;
    init->m_pData = 1;
    return init;
}

// The heat map of 360 throws each for people and computers in the two dice's proportions, closing to the screen
// manager with nothing to hand on.
HeatMapData* HeatMapFixture() {
    auto* map = new HeatMapData();
    for (int type = 0; type < 2; ++type)
        for (int total = 2; total <= 12; ++total)
            for (int n = 0; n < 10 * (6 - std::abs(7 - total)); ++n)
                map->m_diceStats.logRoll(total, DiceStats::Types(type));
    map->m_iHideScreen = -1;
    map->m_iEvent = -1;
    return map;
}

// A game's first ten throws, people's and computers' alike: a 7 four times in ten stands above the chart's top
// share of a quarter.
HeatMapData* FewThrowsHeatMapFixture() {
    auto* map = new HeatMapData();
    for (int total : {7, 7, 7, 7, 6, 8, 5, 9, 4, 12})
        for (int type = 0; type < 2; ++type) map->m_diceStats.logRoll(total, DiceStats::Types(type));
    map->m_iHideScreen = -1;
    map->m_iEvent = -1;
    return map;
}

// The trade deed pop-up of the first property, two houses on it.
TradeDeedData* DeedFixture() {
    auto* deed = new TradeDeedData();
    GameController* controller = Controller();
    if (controller) {
        deed->m_pDeedImage = controller->getNetGame()->getPropertyCardPngName(1);
        deed->m_iPrice = controller->getNetGame()->getPropertyCost(1);
    }
    deed->m_cHouses = 2;
    deed->m_cHousesPerHotel = 5;
    return deed;
}

// Tutorial N of the rule pack's guide, its texts' arguments a player's name and an amount, closing to nobody.
TutorialInit* TutorialFixture(int tutorial) {
    auto* init = new TutorialInit();
    init->m_iTutorial = tutorial;
    init->m_pArg1 = Text16("Player 1");
    init->m_pArg2 = Text16("$200");
    return init;
}

// A request record for a screen event, by the fixture's name; false when the name does not go with the event.
bool RequestFixture(const std::string& arg, long long id, UIManager* manager, intptr_t& param) {
    if (arg == "slots3" && id == 10165)
        param = reinterpret_cast<intptr_t>(SlotsFixture());
    else if (arg == "lobby3" && id == 10054)
        param = reinterpret_cast<intptr_t>(LobbyFixture());
    else if (arg == "card" && id == 10295)
        param = reinterpret_cast<intptr_t>(CardFixture());
    else if (arg == "line" && id == 10320)
        param = reinterpret_cast<intptr_t>(LogLineFixture());
    else if (arg == "longline" && id == 10320)
        param = reinterpret_cast<intptr_t>(LongLogLineFixture());
    else if (arg == "text" && (id == 10296 || (id >= 10393 && id <= 10396)))
        param = reinterpret_cast<intptr_t>(TextFixture(id));
    else if (arg == "pass" && id == 10009)
        param = reinterpret_cast<intptr_t>(PassFixture(manager));
    else if (arg == "heatmap" && id == 10157)
        param = reinterpret_cast<intptr_t>(HeatMapFixture());
    else if (arg == "heatmapfew" && id == 10157)
        param = reinterpret_cast<intptr_t>(FewThrowsHeatMapFixture());
    else if (arg == "deed" && id == 10238)
        param = reinterpret_cast<intptr_t>(DeedFixture());
    else if (arg == "saves" && id >= 10182 && id <= 10184)
        param = reinterpret_cast<intptr_t>(new PlayGameSettings{1, 1});
    else if (arg.compare(0, 8, "tutorial") == 0 && arg.size() > 8 && id == 10010)
        param = reinterpret_cast<intptr_t>(TutorialFixture(std::atoi(arg.c_str() + 8)));
    else
        return false;
    return true;
}

bool IsRequestFixture(const std::string& arg) {
    const bool tutorial = arg.size() > 8 && arg.size() <= 10 && arg.compare(0, 8, "tutorial") == 0 &&
                          arg.find_first_not_of("0123456789", 8) == std::string::npos;
    return arg == "slots3" || arg == "lobby3" || arg == "card" || arg == "line" || arg == "longline" || arg == "text" ||
           arg == "pass" || arg == "heatmap" || arg == "heatmapfew" || arg == "deed" || arg == "saves" || tutorial;
}

bool ParseWhole(const std::string& text, long long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && errno != ERANGE;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

BoardManager* RealBoard() {
    auto* app = Qel::QuorvaneZerirad::GameApplication::GetInstance();
    auto* delegate = app ? app->GetAppDelegate() : nullptr;
    return delegate ? delegate->getCompositionRoot().getRealBoard() : nullptr;
}

// "game dice": each player's loaded throws still to come, in turn, and the player whose throw the board's dice
// hold now (-1: none). The dice are loaded for a player only on his turn, so that a throw of another, a computer's
// before his, never takes his faces.
struct LoadedThrows {
    std::deque<std::pair<int16_t, int16_t>> next[kMaxPlayers];
    int loadedFor = -1;
};
LoadedThrows gLoaded;

// Once a frame: the faces of the player on turn into the dice, and a line "dice: player P threw A and B, as loaded"
// for each loaded throw thrown.
void LoadTheDice() {
    LoadedThrows& l = gLoaded;
    GameController* controller = Controller();
    BoardManager* board = RealBoard();
    if (!controller || !board) return;
    DiceManager& dice = board->getDice();
    const int current = controller->getNetGame()->getCurrentPlayerID();
    if (l.loadedFor >= 0) {
        if (!dice.isLoaded()) {
            const auto [a, b] = l.next[l.loadedFor].front();
            l.next[l.loadedFor].pop_front();
            std::printf("dice: player %d threw %d and %d, as loaded\n", l.loadedFor, int(a), int(b));
            std::fflush(stdout);
            l.loadedFor = -1;
        } else if (current != l.loadedFor) {
            dice.loadNextThrow(0, 0);  // his turn went by without a throw: kept for his next
            l.loadedFor = -1;
        }
    }
    if (l.loadedFor < 0 && current >= 0 && current < kMaxPlayers && !l.next[current].empty()) {
        dice.loadNextThrow(l.next[current].front().first, l.next[current].front().second);
        l.loadedFor = current;
    }
}

// "game WHAT ..." hands the game a situation through its own code, as a game reaches it: "money P N" gives player
// P N in cash and the screens his box's amount; "own P Q..." makes player P the owner of the squares Q (the
// board's markers and deed piles follow, and the camera's views of the squares that changed hands or came to a
// person); "deal P Q..." as own, without the views, as a game's start deals its squares; "overview" turns the camera to
// the whole board as a turn's start does; "pay FROM TO N" pays N through the rules as a tax is paid (-1 the bank);
// "roll" shows the roll prompt; "doubles" the fly-in of a throw of doubles; "card N" shows the game's card N (its
// deck's title and its text in the language in use); "draw N [P]" has the player on turn (or player P) draw card N as a
// landing would; "winner P" shows the banner of the game's end for player P; "heatmap [TOTAL...]" logs the totals as
// people's throws and shows the game's dice statistics as its end does; "tap Q" is a tap on square Q of the board once
// the board is at rest; "dice P A B ..." loads player P's next throws with the faces A and B, a pair a throw, each
// thrown by him as any throw is (by his finger or by the computer) and moving him as far as its faces say. False with
// the error set for a bad command, and false without it for a tap to be made in a later frame.
bool GameCommand(const std::vector<std::string>& words, GameController* controller, std::string& error) {
    if (!controller) {
        error = "the game has not started yet";
        return false;
    }
    NetGame& g = *controller->getNetGame();
    std::vector<long long> n;
    for (size_t i = 2; i < words.size(); ++i) {
        long long v = 0;
        if (!ParseWhole(words[i], v) || v < INT32_MIN || v > INT32_MAX) {
            error = "bad number " + words[i];
            return false;
        }
        n.push_back(v);
    }
    const std::string what = words.size() > 1 ? words[1] : std::string();
    const bool player = !n.empty() && n[0] >= 0 && n[0] < g.getNumberOfPlayers();
    auto square = [](long long q) { return q >= 0 && q < 40; };
    if (what == "money" && n.size() == 2 && player) {
        Player* p = g.getPlayer(int16_t(n[0]));
        p->changeMoney(int32_t(n[1] - p->getMoney()));
        controller->generateAndSendEventSetPlayerMoney(long(n[0]));
    } else if ((what == "own" || what == "deal") && n.size() >= 2 && player &&
               std::all_of(n.begin() + 1, n.end(), square)) {
        for (size_t i = 1; i < n.size(); ++i) g.setPlayerAsPropertyOwner(int16_t(n[0]), int16_t(n[i]));
        // Dealt as a game's start deals its squares: no ownership view of each square that changed hands.
        if (BoardManager* real = RealBoard(); real && what == "deal") real->dropOwnershipViews();
        // As a purchase does: the markers and the deeds on the owner's pile.
        if (IBoardManager* board = controller->getBoard()) {
            board->setPropertyOwners();
            board->dealCards();
        }
    } else if (what == "pay" && n.size() == 3 && n[0] >= -1 && n[0] < g.getNumberOfPlayers() && n[1] >= -1 &&
               n[1] < g.getNumberOfPlayers() && n[2] > 0) {
        // Through the rules, as a tax goes (a card's would name the card last drawn): the game shows the coins, the
        // amount and the boxes.
        g.changeMoney(int16_t(n[0]), int16_t(n[1]), int32_t(n[2]), MoneyReasonTax);
    } else if (what == "overview" && n.empty()) {
        // As a turn's start does: the camera goes back to the whole board, at once.
        IBoardManager* board = controller->getBoard();
        if (!board || !board->lookAtCurrentPlayer(0)) return false;
    } else if (what == "roll" && n.empty()) {
        controller->generateAndSendShowRollButton();
    } else if (what == "doubles" && n.empty()) {
        // The fly-in of a throw of doubles, in the language in use.
        if (UIManager* manager = UIManager::getInstance())
            ScreenEvents::post<ScreenEvents::kFlyInDoubles>(*manager, Utils::getNSString(0xC6AEB76Eul));
    } else if (what == "card" && n.size() == 1 && n[0] >= 0 && n[0] < 2 * g.getCardsPerDeck()) {
        controller->generateAndSendShowCard(long(n[0]));
    } else if (what == "draw" && (n.size() == 1 || (n.size() == 2 && n[1] >= 0 && n[1] < g.getNumberOfPlayers())) &&
               n[0] >= 0 && n[0] < 2 * g.getCardsPerDeck()) {
        // As a landing on a card square: the player on turn (or player P) draws card N, and the turn waits on it as
        // on any card: a person's until his tap, a computer's for its seconds. The turn stays the player's on turn:
        // the card, once put away, is his to pay.
        const auto deck = int16_t(n[0] / g.getCardsPerDeck());
        g.m_lastDeck = deck;
        g.m_lastCard[deck] = int16_t(n[0] % g.getCardsPerDeck());
        g.m_lastCardHandled = 0;
        const int16_t onTurn = g.m_currentPlayer;
        if (n.size() == 2) g.m_currentPlayer = int16_t(n[1]);
        controller->setState(StateShowCard);
        g.m_currentPlayer = onTurn;
    } else if (what == "winner" && n.size() == 1 && player) {
        // The banner of the game's end, as it names the winner: his name in the winning text, in capitals.
        Kestrin::dString* format = Utils::getNSString(0x58B2A1F6ul);
        const char* bytes = format && format->cString() ? format->cString() : "%s";
        std::u16string text(std::strlen(bytes) + 1, u'\0');
        Qel::StdC::Strlcpy(text.data(), bytes, uint32_t(text.size()));
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        const char16_t* name = controller->getPlayerName(g.getPlayer(int16_t(n[0])));
        if (const size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, name ? name : u"");
        pellix::PxUString::toUpperCase(text.data());
        std::string utf8(4 * text.size() + 1, '\0');
        Qel::StdC::Strlcpy(utf8.data(), text.c_str(), uint32_t(utf8.size()));
        utf8.resize(std::strlen(utf8.c_str()));
        if (UIManager* manager = UIManager::getInstance())
            ScreenEvents::post<ScreenEvents::kWinnerText>(*manager, OwnedText(utf8));
    } else if (what == "heatmap" && std::all_of(n.begin(), n.end(), [](long long t) { return t >= 2 && t <= 12; })) {
        // The game's own dice statistics as its end shows them, the throws given logged first as people's.
        auto& dice = const_cast<DiceStats&>(*g.getCurrentDiceStats());
        for (long long total : n) dice.logRoll(long(total), DiceStats::DiceTypeHuman);
        controller->generateAndSendShowHeatmap();
    } else if (what == "dice" && n.size() >= 3 && n.size() % 2 == 1 && player &&
               std::all_of(n.begin() + 1, n.end(), [](long long f) { return f >= 1 && f <= 6; })) {
        if (!RealBoard()) {
            error = "the game draws no board to throw the dice on";
            return false;
        }
        for (size_t i = 1; i + 1 < n.size(); i += 2) gLoaded.next[n[0]].emplace_back(int16_t(n[i]), int16_t(n[i + 1]));
    } else if (what == "tap" && n.size() == 1 && square(n[0])) {
        // As a finger's tap, which the game takes only once the board has come to rest: asked again next frame.
        if (IBoardManager* board = controller->getBoard(); board && board->isAnimating()) return false;
        controller->squareTapped(int16_t(n[0]));
    } else {
        error =
            "game needs money P N, own P SQUARE..., deal P SQUARE..., overview, pay FROM TO N, roll, doubles, card "
            "N, draw N [P], winner P, heatmap [TOTAL...], tap SQUARE or dice P A B [A B]...";
        return false;
    }
    return true;
}

void Answer(const std::string& error) {
    if (error.empty())
        std::printf("control: ok\n");
    else
        std::printf("control: error %s\n", error.c_str());
    std::fflush(stdout);
}

}  // namespace

bool ParseControlOption(int& i, int argc, char** argv, ControlOptions& options, bool& error) {
    const bool trace = std::strcmp(argv[i], "--trace") == 0, control = std::strcmp(argv[i], "--control") == 0;
    if (!trace && !control) return false;
    if (i + 1 >= argc || !*argv[i + 1]) {
        std::fprintf(stderr, "quorvane: %s needs a %s\n", argv[i], trace ? "file" : "named pipe");
        error = true;
        return true;
    }
    (trace ? options.tracePath : options.fifoPath) = argv[++i];
    return true;
}

bool SaveFrame(const std::string& path) {
    const int w = pellix::PxDeviceInfo::getScreenWidth(), h = pellix::PxDeviceInfo::getScreenHeight();
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> pixels(size_t(w) * h * 4), rows(pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (int y = 0; y < h; ++y)
        std::memcpy(&rows[size_t(y) * w * 4], &pixels[size_t(h - 1 - y) * w * 4], size_t(w) * 4);
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    const std::string partial = path + ".partial";
    if (!WritePng(partial, unsigned(w), unsigned(h), rows) || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        std::fprintf(stderr, "quorvane: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool DumpVisibleScreens(const std::string& path, std::string& error) {
    return DumpScreens(path, error);
}

namespace {
int gViewNameRecorders = 0;
}  // namespace

void StartRecordingViewNames() {
    if (gViewNameRecorders++ > 0) return;
    // A freed view's notes go with it, as a view a widget makes later may take its address.
    Layouts::SetNotesEnabled(true);
    ViewLifetime::setFreedWatcher([](const UIView* view) {
        Layouts::Notes& notes = Layouts::GetNotes();
        notes.outlets.erase(view);
        notes.fonts.erase(view);
        notes.created.erase(view);
    });
}

void StopRecordingViewNames() {
    if (gViewNameRecorders == 0 || --gViewNameRecorders > 0) return;
    ViewLifetime::setFreedWatcher(nullptr);
    Layouts::SetNotesEnabled(false);
}

struct Control::State {
    ControlOptions options;
    std::FILE* trace = nullptr;
    int fifo = -1;
    std::string partialLine;
    bool overlong = false;
    std::deque<std::string> commands;
    uint64_t frame = 1;  // the frame being made
    int quietFrames = 0;
    // Where the deal screens' answers go once a deal fixture has been shown.
    PrintedAnswers deals;
    // "lazy on": frames are made only while a command waits, and drawn only for a dump or a shot; the drawing
    // pace to go back to.
    bool lazy = false;
    uint32_t drawEveryBefore = 1;

    // Takes what the pipe holds into whole command lines.
    void readCommands() {
        char buffer[1024];
        for (;;) {
            const ssize_t n = ::read(fifo, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t k = 0; k < n; ++k) {
                if (buffer[k] != '\n') {
                    if (partialLine.size() < kMaxCommand)
                        partialLine += buffer[k];
                    else
                        overlong = true;
                    continue;
                }
                if (overlong)
                    Answer("command too long");
                else if (!partialLine.empty())
                    commands.push_back(partialLine);
                partialLine.clear();
                overlong = false;
            }
        }
    }

    // The frame gate of lazy frames: a frame only for a command waiting. Held, the loop sleeps on the pipe a
    // moment and comes back to deliver the window's input (the pointer a walk moves waits for the frames of its
    // next command).
    static bool lazyGate(void* context) {
        State& s = *static_cast<State*>(context);
        s.readCommands();
        if (!s.commands.empty()) return true;
        pollfd wait = {s.fifo, POLLIN, 0};
        ::poll(&wait, 1, kLazyPollMs);
        s.readCommands();
        return !s.commands.empty();
    }

    void setLazy(bool on) {
        if (on == lazy) return;
        auto& shell = Qel::QuorvaneZerirad::shellRecord();
        lazy = on;
        if (on) {
            drawEveryBefore = shell.getDrawEvery();
            shell.setDrawEvery(kLazyDrawEvery);
            shell.frameGate = {&lazyGate, this};
        } else {
            shell.setDrawEvery(drawEveryBefore);
            shell.frameGate = {};
        }
    }
};

Control::Control(ControlOptions options) : m_state(std::make_unique<State>()) {
    m_state->options = std::move(options);
}

Control::~Control() {
    State& s = *m_state;
    s.setLazy(false);
    if (s.trace) {
        EventHandler::setDrainWatcher(nullptr, nullptr);
        std::fclose(s.trace);
    }
    if (s.fifo >= 0) {
        StopRecordingViewNames();
        ::close(s.fifo);
    }
}

// Beside each kStartGame, the set-up record that starts the game: "FRAME QUEUE setup seats=K:TOKEN,... level=L
// cheats=C tabletop=T rules=SP,HH,HB,HO,FP,SM,GM,DG,AU,TM environment=ID start=N teacher=E", a seat's kind being
// human, computer or empty (no token), N the starting player's ordinal among the active seats, E 1 in the learner's
// mode.
static void TraceSetup(std::FILE* out, uint64_t frame, const char* queue) {
    const GameSetupData& d = *UIManager::getGameSetupData();
    std::fprintf(out, "%llu %s setup seats=", static_cast<unsigned long long>(frame), queue);
    for (int s = 0; s < 4; ++s) {
        const PlayerSelectData& p = d.m_aPlayers[s];
        if (!p.m_bActive)
            std::fprintf(out, "%sempty", s ? "," : "");
        else
            std::fprintf(out, "%s%s:%08x", s ? "," : "", p.m_bHuman ? "human" : "computer", unsigned(p.m_iTokenActual));
    }
    const HouseRulesData& r = d.m_Rules;
    std::fprintf(out,
                 " level=%d cheats=%d tabletop=%d rules=%d,%d,%d,%d,%d,%d,%d,%d,%d,%d environment=%08x start=%d "
                 "teacher=%d\n",
                 int(d.m_aPlayers[0].m_iAILevel), int(r.m_bCheats), int(r.m_bTabletop), int(r.m_sStartingProperties),
                 int(r.m_sHousesPerHotel), int(r.m_sMaxHouses), int(r.m_sMaxHotels), int(r.m_iFreeParking),
                 int(r.m_iStartingMoney), int(r.m_iGoMoney), int(r.m_bDoubleGoMoney), int(r.m_iAuction),
                 int(r.m_bTimer), unsigned(d.m_uiEnvironment), int(d.m_cStartingPlayer), int(r.m_bTeacher));
}

bool Control::open() {
    State& s = *m_state;
    if (!s.options.tracePath.empty()) {
        s.trace = std::fopen(s.options.tracePath.c_str(), "w");
        if (!s.trace) {
            std::fprintf(stderr, "quorvane: cannot write %s\n", s.options.tracePath.c_str());
            return false;
        }
        EventHandler::setDrainWatcher(
            [](void* context, const EventHandler* queue, uint32_t id) {
                auto* state = static_cast<State*>(context);
                const char* name = "other";
                UIManager* manager = UIManager::getInstance();
                GameController* controller = Controller();
                if (manager && queue == static_cast<const EventHandler*>(manager))
                    name = "ui";
                else if (controller && queue == static_cast<const EventHandler*>(controller))
                    name = "game";
                std::fprintf(state->trace, "%llu %s %u\n", static_cast<unsigned long long>(state->frame), name, id);
                if (id == 10188) TraceSetup(state->trace, state->frame, name);
                std::fflush(state->trace);
            },
            &s);
    }
    if (!s.options.fifoPath.empty()) {
        // Read and write: the pipe then never reads as ended while no writer has it open.
        s.fifo = ::open(s.options.fifoPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (s.fifo < 0) {
            std::fprintf(stderr, "quorvane: cannot open %s: %s\n", s.options.fifoPath.c_str(), std::strerror(errno));
            return false;
        }
        StartRecordingViewNames();
    }
    return true;
}

void Control::onFrame(uint64_t frame) {
    State& s = *m_state;
    s.frame = frame + 1;
    if (s.fifo < 0) return;
    s.readCommands();
    LoadTheDice();

    s.deals.processEvents();
    UIManager* manager = UIManager::getInstance();
    GameController* controller = Controller();
    bool quiet = manager && controller && manager->pendingEvents() == 0 && controller->pendingEvents() == 0;
    for (int slot = 0; quiet && slot <= UIManager::kSlotCombatText; ++slot)
        if (BaseViewController* screen = manager->getScreen(slot))
            if (screen->isVisible() && screen->isAnimating()) quiet = false;
    // An open pop-up list or tip still unfolding is moving too: its screen ignores a choice made on it until it
    // has opened, so a tap sent after "idle" must not come before that.
    for (UIView* popup : UIView::m_visiblePopupLists)
        if (quiet && popup && popup->isAnimating()) quiet = false;
    s.quietFrames = quiet ? s.quietFrames + 1 : 0;

    while (!s.commands.empty()) {
        const std::vector<std::string> words = Words(s.commands.front());
        std::string error;
        const std::string verb = words.empty() ? std::string() : words[0];
        if (verb == "idle") {
            if (words.size() != 1) {
                error = "idle takes nothing";
            } else if (s.quietFrames < kIdleFrames) {
                return;  // asked again next frame
            }
        } else if (verb == "until") {
            if (!UntilHolds(words, error)) return;  // asked again next frame
            if (error.empty()) {
                std::printf("until: frame %llu\n", static_cast<unsigned long long>(frame));
                std::fflush(stdout);
            }
        } else if (verb == "dump" || verb == "shot") {
            // A dump reads where the last draw put each view, a shot the frame itself: lazy frames draw this one
            // for them (the frame that did not draw only updated the game).
            if (s.lazy && words.size() == 2 && !Qel::QuorvaneZerirad::shellRecord().counts.drewLastFrame) {
                Qel::QuorvaneZerirad::shellRecord().requestDraw();
                return;  // asked again next frame
            }
            if (words.size() != 2)
                error = verb + " needs a file";
            else if (verb == "dump")
                DumpScreens(words[1], error);
            else if (!SaveFrame(words[1]))
                error = "cannot write " + words[1];
        } else if (verb == "post") {
            long long id = 0, number = 0;
            const bool ui = words.size() > 1 && words[1] == "ui", game = words.size() > 1 && words[1] == "game";
            if (words.size() < 3 || words.size() > 4 || (!ui && !game)) {
                error = "post needs ui|game ID [N|FIXTURE]";
            } else if (!ParseWhole(words[2], id) || id < 0 || id > 0xFFFFFFFFll) {
                error = "bad event id " + words[2];
            } else if (!manager || !controller) {
                error = "the game has not started yet";
            } else {
                EventHandler* queue = ui ? static_cast<EventHandler*>(manager) : controller;
                intptr_t param = 0;
                const std::string arg = words.size() == 4 ? words[3] : std::string();
                const bool fixture =
                    arg.size() == 7 && arg.compare(0, 6, "dialog") == 0 && arg[6] >= '0' && arg[6] <= '3';
                const bool chat = (arg == "chat" && id == 10378) || (arg == "reinit" && id == 10375);
                // A fixture is a screen request: the game would take its address for a number.
                if ((fixture || arg == "chat" || arg == "reinit" || IsRequestFixture(arg)) && !ui)
                    error = "a fixture goes to ui";
                else if (IsRequestFixture(arg)) {
                    if (!RequestFixture(arg, id, manager, param)) error = arg + " does not go with " + words[2];
                } else if ((arg == "chat" || arg == "reinit") && !chat)
                    error = arg + " goes with " + (arg == "chat" ? "10378" : "10375");
                else if (fixture)
                    param = reinterpret_cast<intptr_t>(DialogFixture(arg[6] - '0', controller));
                else if (chat && arg == "chat")
                    param = reinterpret_cast<intptr_t>(ChatFixture());
                else if (chat)
                    param = reinterpret_cast<intptr_t>(ChatPlayersFixture());
                else if (!arg.empty() && !(ParseWhole(arg, number) && number >= INTPTR_MIN && number <= INTPTR_MAX))
                    error = "unknown argument " + arg;
                else
                    param = intptr_t(number);
                if (error.empty()) queue->enqueueEvent(uint32_t(id), param);
            }
        } else if (verb == "show" || verb == "hide") {
            long long nth = 0;
            if (words.size() < 2 || words.size() > (verb == "show" ? 3u : 2u) ||
                (words.size() == 3 && (!ParseWhole(words[2], nth) || nth < 0 || nth > 38)))
                error = verb == "show" ? "show needs a screen class [N]" : "hide needs a screen class";
            else if (!manager)
                error = "the game has not started yet";
            else if ((verb == "show" ? manager->showScreen(words[1].c_str(), int(nth))
                                     : manager->hideScreen(words[1].c_str())) < 0)
                error = "no screen " + words[1];
        } else if (verb == "lazy") {
            if (words.size() != 2 || (words[1] != "on" && words[1] != "off"))
                error = "lazy needs on or off";
            else if (words[1] == "on" && !s.lazy && Qel::QuorvaneZerirad::shellRecord().frameGate)
                error = "another hook holds the frames";
            else
                s.setLazy(words[1] == "on");
        } else if (verb == "realtime") {
            // Every frame drawn, as a game without --draw-every draws them.
            auto* app = Qel::QuorvaneZerirad::GameApplication::GetInstance();
            if (words.size() != 1)
                error = "realtime takes no argument";
            else if (s.lazy)
                error = "realtime goes with lazy off";
            else if (!app)
                error = "the game has not started yet";
            else {
                app->FollowTheClock();
                Qel::QuorvaneZerirad::shellRecord().setDrawEvery(1);
            }
        } else if (verb == "board") {
            if (words.size() != 2 || (words[1] != "on" && words[1] != "off"))
                error = "board needs on or off";
            else
                Qel::QuorvaneZerirad::shellRecord().layersDrawn = words[1] == "on";
        } else if (verb == "language") {
            long long value = -1;
            if (words.size() != 2 || !ParseWhole(words[1], value) || value < 0 || value > 5) {
                error = "language needs a language value from 0 to 5";
            } else if (!manager) {
                error = "the game has not started yet";
            } else {
                // As the options' list does: the shared record, then the screen manager applies it.
                LanguageSelectionData record;
                record.m_uiLanguage = uint32_t(value);
                record.m_bAskLanguage = 0;
                UIManager::setLanguageData(&record);
                manager->enqueueEvent(ScreenEvents::kApplyLanguage, 0);
            }
        } else if (verb == "deal") {
            const bool tabletop = words.size() == 3 && words[2] == "tabletop";
            if (words.size() < 2 || words.size() > 3 || (words.size() == 3 && !tabletop)) {
                error = "deal needs a fixture name [tabletop]";
            } else if (!manager || !controller) {
                error = "the game has not started yet";
            } else {
                RouteDealAnswers(manager, &s.deals, false);
                if (PostFixtureRequests(words[1], tabletop, manager, *controller) < 0) error = "no fixture " + words[1];
            }
        } else if (verb == "tabletop") {
            long long seat = -1;
            if (words.size() != 2 || !ParseWhole(words[1], seat) || seat < 0 || seat > 3)
                error = "tabletop needs a seat 0 to 3";
            else if (!manager || !controller)
                error = "the game has not started yet";
            else
                TakeTabletopTurn(int(seat), manager, *controller);
        } else if (verb == "rolloff") {
            // The table-top roll-off shown is won by the seat: its record names him and the screen throws again
            // for him, so that a game can start with the seat the test needs (a computer's, say).
            long long seat = -1;
            GameSetupData* record = UIManager::getGameSetupData();
            auto* screen =
                manager ? Kestrin::dobj_cast<DiceRollOff>(manager->getScreen(UIManager::kSlotDiceRollOff)) : nullptr;
            if (words.size() != 2 || !ParseWhole(words[1], seat) || seat < 0 || seat > 3) {
                error = "rolloff needs a seat 0 to 3";
            } else if (!screen || !screen->isVisible() || !record || !record->m_aPlayers[seat].m_bActive) {
                error = "no roll-off shows with that seat in it";
            } else {
                int ordinal = 0;
                for (int s = 0; s < seat; ++s) ordinal += record->m_aPlayers[s].m_bActive ? 1 : 0;
                record->m_cStartingPlayer = uint8_t(ordinal);
                screen->setupScreenFromGameSetupData(nullptr);
            }
        } else if (verb == "game") {
            if (!GameCommand(words, controller, error) && error.empty()) return;  // asked again next frame
        } else if (verb == "say") {
            // The rest of the line, as one floating text.
            const std::string& whole = s.commands.front();
            const size_t at = whole.find("say") + 3;
            const size_t from = whole.find_first_not_of(" \t", at);
            if (from == std::string::npos)
                error = "say needs a text";
            else if (!manager)
                error = "the game has not started yet";
            else
                manager->enqueueEvent(ScreenEvents::kFloatingText,
                                      reinterpret_cast<intptr_t>(OwnedText(whole.substr(from))));
        } else {
            error = "unknown command " + verb;
        }
        s.commands.pop_front();
        Answer(error);
    }
}

}  // namespace Quorvane::Tools
