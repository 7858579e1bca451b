// layout-dump: builds one registered screen layout (or every one) the way a controller loads it, on an EGL
// pbuffer of the display's size, and prints its view tree: a line per view, depth first, indented by depth.
//   layout-dump NAME|all [--display WxH] [--orientation O] [--images] [--widgets] [--png FILE.png]
//   layout-dump --batch FILE [--widgets] [--design]
//   layout-dump --frame-moves
//   layout-dump --covered
// The controller is a new one of the layout's registered class; only the loader runs (no screen set-up after
// it). For the interface orientations 3 and 4 the tagged views take the frames (and a label its alignment) of
// the screen's alternate layout, as a screen does when it turns. The tree is drawn (twice: see DumpOne), so every line
// carries the view's rectangle on the screen as well as its frame as built.
//
// Only the views the layout made are listed (a widget's own children too with --widgets). A view's line: class, tag,
// frame, screen rectangle, alpha, hidden, content mode (when not 0), the background colour it draws, then where they
// apply the font asked for, the text and alignment, the images (per state for buttons: 1 highlighted, 2 disabled, 4
// selected, 0 normal), the actions (control event : selector), the members no behaviour reads where the front-end
// form wrote them (xib=autoresizingMask, clipsToBounds, opaque, multipleTouchEnabled; a control's content
// alignments, a label fitting its width or with another minimum font size) and the controller members it was
// stored in.
// --images prints instead every image file name the layouts name and the path the image look-up gave it, one
// a line, sorted, each once.
// --png writes the drawn frame (RGBA, top row first).
// --display sets the application display and the engine's screen (default 768x1024).
// --batch reads "NAME WxH [O]" lines (blank lines and lines starting with # left out; FILE "-" is the standard
// input) and dumps each in one process, so a sweep over many displays does not start EGL and the fonts per size.
// Those trees are not drawn: their lines carry no screen rectangle.
// --design builds without the frame moves (layouts/FrameMoves.h): the builders' own frames, the design's.
// --frame-moves prints the table of moves instead, a row a line, tab-separated: the layout, the screen layout
// whose tree it moves (itself, or the main layout of an alternate one), the view's path, the design's frame and
// ours (as the trees print frames), the text that needed it, and who sets the frame: "layout" (the layout's entry
// moves the view) or "screen" (the screen places the view itself and asks the table).
// --covered builds every layout but the alternate ones on the displays 1024x600, 600x1024, 1024x768 and 768x1024,
// held upright (orientation 1) and on its side (3), draws each and prints every button that a view drawn after
// it paints over (Covered.h), then "layouts L, buttons B, covered C" (B and C counted over all the trees).
// Exit status: 0 done, 1 no GL, an unknown layout or a file that cannot be written, 2 a wrong command line.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "graphics/OpenGLES20.h"
#include "layouts/FrameMoves.h"
#include "layouts/LayoutKit.h"
#include "runtime/allocator/CoreAllocator.h"
#include "screens/BaseViewController.h"
#include "screens/UIManager.h"
#include "screens/vUILabel.h"
#include "text/gles/TextService.h"
#include "tools/common/EglPbuffer.h"
#include "tools/common/PngFile.h"
#include "tools/common/StandardErrorLog.h"
#include "tools/layout-dump/Covered.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UILabel.h"
#include "uikit/views/UIScreen.h"
#include "uikit/views/UISlider.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

using namespace pellix;

namespace {

bool s_widgets = false;

const char kUsage[] =
    "usage: layout-dump NAME|all [--display WxH] [--orientation O] [--images] [--widgets] [--design]\n"
    "                   [--png FILE.png]\n"
    "       layout-dump --batch FILE [--widgets] [--design]\n"
    "       layout-dump --frame-moves\n"
    "       layout-dump --covered\n"
    "  NAME            a registered layout (\"xibInGame\"); all: every registered layout\n"
    "  --display WxH   the display and screen size in pixels (default 768x1024)\n"
    "  --orientation O the interface orientation 1 to 4 (default 1); 3 and 4 apply the alternate layout's frames\n"
    "  --images        print the image file names the layouts name instead of the trees\n"
    "  --widgets       list the views the layout's widgets made for themselves too\n"
    "  --png FILE.png  write the drawn frame (one layout only)\n"
    "  --batch FILE    dump every \"NAME WxH [O]\" line of FILE (- the standard input), undrawn\n"
    "  --design        build without the frame moves: the design's frames\n"
    "  --frame-moves   print the table of frame moves\n"
    "  --covered       every layout on four displays both ways round: the buttons later views cover\n";

int Usage(const std::string& message) {
    std::fprintf(stderr, "layout-dump: %s\n%s", message.c_str(), kUsage);
    return 2;
}

class DumpHooks : public Qel::QuorvaneZerirad::ApplicationHookSource {
public:
    DumpHooks(Qel::Graphics::IGraphicsContext* gl, unsigned w, unsigned h) : m_gl(gl), m_w(w), m_h(h) {
        m_service.Init(&m_allocator);
    }
    void SetSize(unsigned w, unsigned h) { m_w = w, m_h = h; }
    Qel::Allocator::ICoreAllocator* HookAllocator() override { return &m_allocator; }
    unsigned HookWidth() override { return m_w; }
    unsigned HookHeight() override { return m_h; }
    void* HookGraphicsInterface(const char* name) override { return m_gl->GetGraphicsInterface(name); }
    const char* HookPlatformName() override { return nullptr; }
    const char* HookName() override { return nullptr; }
    Qel::Text::TextService* HookTextService() override { return &m_service; }

private:
    Qel::Graphics::IGraphicsContext* m_gl;
    unsigned m_w, m_h;
    Qel::Allocator::CoreAllocatorNewDelete m_allocator;
    Qel::Text::TextService m_service;
};

std::string Rect(const CGRect& r) {
    char text[128];
    std::snprintf(text, sizeof text, "(%g, %g, %g, %g)", double(r.origin.x), double(r.origin.y), double(r.size.width),
                  double(r.size.height));
    return text;
}

// The empty name names no file: the look-up ends on the last folder itself, and the image draws nothing.
bool NamesNoFile(UIImage* image) {
    return image->name().empty() && !image->path().empty() && image->path().back() == '/';
}

std::string ImageName(UIImage* image) {
    if (!image) return std::string();
    if (NamesNoFile(image)) return "\"\"";
    return image->name().empty() ? image->path() : image->name();
}

// "name path": the path is where the image look-up found the file (the last folder's when none has it).
std::string ImageLine(UIImage* image) {
    return ImageName(image) + " " + image->path();
}

void Images(UIView* view, std::set<std::string>& out) {
    const auto add = [&out](UIImage* image) {
        if (image && !NamesNoFile(image)) out.insert(ImageLine(image));
    };
    if (auto* image = Kestrin::dobj_cast<UIImageView>(view)) {
        add(image->m_image);
        add(image->m_highlightedImage);
    }
    if (auto* button = Kestrin::dobj_cast<UIButton>(view)) {
        for (const auto& [state, picture] : button->m_images) add(picture);
        for (const auto& [state, picture] : button->m_backgroundImages) add(picture);
    }
    for (int32_t i = 0; i < view->subviewCount(); ++i) Images(view->subviewAt(i), out);
}

// Frame, alpha and hidden flag as the loader left them: the first draw exchanges the quarter-turned pieces'
// sides, and a widget's layout pass may fade or hide it.
struct Built {
    CGRect frame;
    float alpha;
    int hidden;
};

std::map<const UIView*, Built>& BuiltStates() {
    static std::map<const UIView*, Built> states;
    return states;
}

void KeepStates(UIView* view) {
    BuiltStates()[view] = {view->frame, view->alpha, view->hidden};
    for (int32_t i = 0; i < view->subviewCount(); ++i) KeepStates(view->subviewAt(i));
}

bool s_drawn = true;

void Dump(UIView* view, int depth) {
    std::string line(size_t(depth) * 2, ' ');
    line += view->runtimeClass()->name();
    line += " tag=" + std::to_string(view->tag());
    const Built built = BuiltStates().count(view) ? BuiltStates()[view] : Built{view->frame, view->alpha, view->hidden};
    line += " frame=" + Rect(built.frame);
    if (s_drawn) line += " screen=" + Rect(view->m_screenRect);
    char number[32];
    std::snprintf(number, sizeof number, "%g", double(built.alpha));
    line += std::string(" alpha=") + number + " hidden=" + std::to_string(built.hidden);
    if (view->m_contentMode != 0) line += " mode=" + std::to_string(int(view->m_contentMode));
    // A background colour the view draws (one of alpha 0.1 or less is not drawn).
    if (UIColor* background = view->m_backgroundColor; background && background->m_alpha > 0.1f) {
        char colour[96];
        std::snprintf(colour, sizeof colour, " background=%g,%g,%g,%g", double(background->m_red),
                      double(background->m_green), double(background->m_blue), double(background->m_alpha));
        line += colour;
    }
    const Layouts::Notes& notes = Layouts::GetNotes();
    if (auto font = notes.fonts.find(view); font != notes.fonts.end()) line += " font=" + font->second;
    if (auto* label = Kestrin::dobj_cast<UILabel>(view)) {
        Kestrin::dString* text = label->text;
        line += std::string(" text=\"") + (text && text->cString() ? text->cString() : "") + "\"";
        line += " align=" + std::to_string(label->m_textAlignment);
    }
    if (auto* image = Kestrin::dobj_cast<UIImageView>(view)) {
        if (image->m_image) line += " image=" + ImageName(image->m_image);
        if (image->m_highlightedImage) line += " highlightedImage=" + ImageName(image->m_highlightedImage);
    }
    if (auto* button = Kestrin::dobj_cast<UIButton>(view)) {
        for (UIControlState state : {1u, 2u, 4u, 0u})
            if (UIImage* picture = button->imageForState(state))
                if (button->m_images.count(state)) line += " image" + std::to_string(state) + "=" + ImageName(picture);
        for (UIControlState state : {1u, 2u, 4u, 0u})
            if (auto found = button->m_backgroundImages.find(state);
                found != button->m_backgroundImages.end() && found->second)
                line += " background" + std::to_string(state) + "=" + ImageName(found->second);
        for (int bit = 0; bit < 32; ++bit)
            if (button->m_actionLists[bit])
                for (const auto& info : *button->m_actionLists[bit])
                    if (info.target != button) line += " action=" + std::to_string(1u << bit) + ":" + info.action;
    } else if (auto* control = Kestrin::dobj_cast<UIControl>(view)) {
        for (int bit = 0; bit < 32; ++bit)
            if (control->m_actionLists[bit])
                for (const auto& info : *control->m_actionLists[bit])
                    if (info.target != control) line += " action=" + std::to_string(1u << bit) + ":" + info.action;
    }
    if (auto* slider = Kestrin::dobj_cast<UISlider>(view)) {
        char values[96];
        std::snprintf(values, sizeof values, " range=%g..%g value=%g continuous=%d", double(slider->m_minimumValue),
                      double(slider->m_maximumValue), double(slider->m_value), int(slider->m_continuous));
        line += values;
        for (auto [part, imageView] : {std::pair<const char*, UIImageView*>{"thumb", slider->m_thumbView},
                                       {"minimumTrack", slider->m_minimumTrackView},
                                       {"maximumTrack", slider->m_maximumTrackView}})
            if (imageView && imageView->m_image) line += std::string(" ") + part + "=" + ImageName(imageView->m_image);
    }
    // The members no behaviour reads, where the front-end form wrote them (it writes autoresizesSubviews 1).
    if (view->m_xibAttributes[UIView::kXibAutoresizesSubviews]) {
        char stored[160];
        std::snprintf(stored, sizeof stored, " xib=mask:%d,clips:%d,opaque:%d,touches:%d",
                      view->m_xibAttributes[UIView::kXibAutoresizingMask],
                      view->m_xibAttributes[UIView::kXibClipsToBounds], view->m_xibAttributes[UIView::kXibOpaque],
                      view->m_xibAttributes[UIView::kXibMultipleTouchEnabled]);
        line += stored;
        if (auto* control = Kestrin::dobj_cast<UIControl>(view);
            control && (control->m_contentVerticalAlignment || control->m_contentHorizontalAlignment))
            line += " content=" + std::to_string(control->m_contentVerticalAlignment) + "," +
                    std::to_string(control->m_contentHorizontalAlignment);
        if (auto* label = Kestrin::dobj_cast<UILabel>(view)) {
            if (label->m_adjustsFontSizeToFitWidth) line += " fitsWidth=1";
            if (label->m_minimumFontSize != 10)
                line += " minimumFontSize=" + std::to_string(int(label->m_minimumFontSize));
        }
    }
    if (view->m_blocksTouches) line += " blocksTouches=1";
    if (auto outlet = notes.outlets.find(view); outlet != notes.outlets.end()) line += " outlet=" + outlet->second;
    std::printf("%s\n", line.c_str());
    // The layout's own views: what a widget adds to itself when it is set up is its own (listed with --widgets).
    for (int32_t i = 0; i < view->subviewCount(); ++i)
        if (s_widgets || notes.created.count(view->subviewAt(i))) Dump(view->subviewAt(i), depth + 1);
}

// The tagged views of a tree as a screen records them: a view before its children, the last of a tag winning.
void ViewsByTag(UIView* view, std::map<int, UIView*>& out) {
    if (view->tag() > 0) out[view->tag()] = view;
    for (int32_t i = 0; i < view->subviewCount(); ++i) ViewsByTag(view->subviewAt(i), out);
}

void Records(UIView* view, std::vector<UIView*>& out) {
    if (view->tag() > 0) out.push_back(view);
    for (int32_t i = 0; i < view->subviewCount(); ++i) Records(view->subviewAt(i), out);
}

// The main layout whose screen takes this one as its alternate, or the layout itself.
const char* ScreenLayoutOf(const char* layout) {
    for (const UIManager::ViewControllerName& row : UIManager::m_aViewControllerNames)
        if (row.nibName && row.alternateNibName && std::strcmp(row.alternateNibName, layout) == 0) return row.nibName;
    return layout;
}

void PrintFrameMoves() {
    for (const Layouts::FrameMove& move : Layouts::FrameMoveTable())
        std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\n", move.layout, ScreenLayoutOf(move.layout), move.view,
                    Rect(move.design).c_str(), Rect(move.ours).c_str(), move.text,
                    move.placedByScreen ? "screen" : "layout");
}

const char* AlternateOf(const char* layout) {
    for (const UIManager::ViewControllerName& row : UIManager::m_aViewControllerNames)
        if (row.nibName && std::strcmp(row.nibName, layout) == 0 && row.alternateNibName && *row.alternateNibName)
            return row.alternateNibName;
    return nullptr;
}

UIViewController* Build(const char* layout) {
    const CRegistrator::SReg* reg = CRegistrator::GetReg(layout);
    if (!reg) return nullptr;
    const Kestrin::dClass* record = Kestrin::__assemblyKestrin()->classByName(reg->controllerClassName);
    if (!record || !record->isSubclassOfClass(UIViewController::staticClass())) return nullptr;
    auto* controller = static_cast<UIViewController*>(record->_alloc_impl());
    controller->Kestrin::dObject::init();
    controller->UIViewController::initWithNibName(Kestrin::dString::stringWithCString(layout), nullptr);
    UIView* root = controller->view;
    (void)root;
    return controller;
}

struct Options {
    unsigned width = 768, height = 1024;
    int orientation = 1;
    bool images = false;
    std::string png;
};

// The layout built and, for the interface orientations 3 and 4, given its alternate layout's records as a screen
// gives them when it turns; the alternate's controller (or null) in alternate. Null when the layout is not
// registered or has no class.
UIViewController* BuildTurned(const char* layout, int orientation, UIViewController*& alternate) {
    alternate = nullptr;
    UIViewController* controller = Build(layout);
    UIView* root = controller ? controller->m_view : nullptr;
    if (!root) {
        if (controller) controller->release();
        return nullptr;
    }
    if (const char* alternateName = AlternateOf(layout); alternateName && (orientation == 3 || orientation == 4))
        alternate = Build(alternateName);
    if (alternate && alternate->m_view) {
        std::map<int, UIView*> targets;
        ViewsByTag(root, targets);
        std::vector<UIView*> records;
        Records(alternate->m_view, records);
        for (UIView* record : records) {
            auto target = targets.find(record->tag());
            if (target == targets.end()) continue;
            target->second->frame = static_cast<CGRect>(record->frame);
            auto* to = Kestrin::dobj_cast<UILabel>(target->second);
            auto* from = Kestrin::dobj_cast<UILabel>(record);
            if (to && from) to->m_textAlignment = from->m_textAlignment;
        }
    }
    return controller;
}

// The quarter-turned pieces exchange their sides in their first draw, after their screen rectangle was taken;
// the second draw records where they are.
void DrawTwice(UIView* root, PxRenderer* renderer) {
    for (int pass = 0; pass < 2; ++pass) {
        renderer->setClearColor(PxColor(0, 0, 0, 1), PxColor::ColorReplace, static_cast<PxColor::ColorMask>(15));
        renderer->clear(PxRendererDefs::ClearColorBuffer);
        PxG2DUtil::pushOrthoProjectionMatrix(OrientationPortrait);
        root->Render();
        PxG2DUtil::popOrthoProjectionMatrix();
        renderer->flush();
    }
}

// Builds, turns, draws and prints one layout; false when it is not registered or has no class.
// With keep, the controller is handed to the caller instead of released (its tree keeps the pictures loaded).
bool DumpOne(const char* layout, const Options& options, PxRenderer* renderer, std::set<std::string>* images,
             std::vector<uint8_t>* pixels, UIViewController** keep = nullptr) {
    Layouts::SetNotesEnabled(true);
    UIViewController* alternate = nullptr;
    UIViewController* controller = BuildTurned(layout, options.orientation, alternate);
    if (!controller) {
        Layouts::SetNotesEnabled(false);
        std::fprintf(stderr, "layout-dump: no layout %s, or no class for its controller\n", layout);
        return false;
    }
    UIView* root = controller->m_view;
    BuiltStates().clear();
    KeepStates(root);
    if (s_drawn) DrawTwice(root, renderer);
    if (pixels) {
        pixels->assign(size_t(options.width) * options.height * 4, 0);
        std::vector<uint8_t> rows(pixels->size());
        glReadPixels(0, 0, GLsizei(options.width), GLsizei(options.height), GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        const size_t stride = size_t(options.width) * 4;
        for (unsigned y = 0; y < options.height; ++y)
            std::memcpy(pixels->data() + y * stride, rows.data() + (options.height - 1 - y) * stride, stride);
        for (size_t i = 3; i < pixels->size(); i += 4) (*pixels)[i] = 255;
    }
    if (images) {
        Images(root, *images);
    } else {
        const CRegistrator::SReg* reg = CRegistrator::GetReg(layout);
        std::printf("layout %s controller %s root %s display %ux%u orientation %d\n", layout, reg->controllerClassName,
                    reg->rootViewClassName, options.width, options.height, options.orientation);
        Dump(root, 0);
    }
    if (alternate) alternate->release();
    if (keep)
        *keep = controller;
    else
        controller->release();
    Layouts::SetNotesEnabled(false);
    return true;
}

// Every registered layout's name.
std::vector<std::string> AllLayouts() {
    std::vector<std::string> names;
    const std::string suffix = CRegistrator::MakeKey("");
    for (const auto& [key, reg] : getCreatorMap())
        if (key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(key.substr(0, key.size() - suffix.size()));
    return names;
}

// The covered-controls check over every layout, display and orientation family; 0 when no button is covered.
int CheckCovered(DumpHooks& hooks, PxRenderer* renderer) {
    const unsigned displays[][2] = {{1024, 600}, {600, 1024}, {1024, 768}, {768, 1024}};
    LayoutDump::CoveredResult result;
    int layouts = 0;
    UIScreen* screen = UIScreen::mainScreen();
    for (const std::string& layout : AllLayouts()) {
        if (std::strcmp(ScreenLayoutOf(layout.c_str()), layout.c_str()) != 0) continue;  // never shown itself
        ++layouts;
        for (const auto& display : displays)
            for (int orientation : {1, 3}) {
                hooks.SetSize(display[0], display[1]);
                PxDeviceInfo::setScreenSize(orientation, int32_t(display[0]), int32_t(display[1]));
                screen->m_bounds = screen->m_applicationFrame = CGRectMake(0, 0, float(display[0]), float(display[1]));
                Kestrin::dAutoPool* pool = Kestrin::dAutoPool::_alloc_impl();
                pool->init();
                Layouts::SetNotesEnabled(true);
                UIViewController* alternate = nullptr;
                UIViewController* controller = BuildTurned(layout.c_str(), orientation, alternate);
                if (controller) {
                    DrawTwice(controller->m_view, renderer);
                    const std::string where = layout + " " + std::to_string(display[0]) + "x" +
                                              std::to_string(display[1]) + " " + std::to_string(orientation);
                    LayoutDump::FindCovered(controller->m_view, float(display[0]), float(display[1]), layout, where,
                                            result);
                    controller->release();
                }
                if (alternate) alternate->release();
                Layouts::SetNotesEnabled(false);
                pool->release();
            }
    }
    for (const std::string& line : result.covered) std::printf("covered %s\n", line.c_str());
    std::printf("layouts %d, buttons %d, covered %zu\n", layouts, result.buttons, result.covered.size());
    return result.covered.empty() ? 0 : 1;
}

bool ParseDisplay(const std::string& value, unsigned& width, unsigned& height) {
    unsigned w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(value.c_str(), "%ux%u%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 4096 || h > 4096)
        return false;
    width = w, height = h;
    return true;
}

struct BatchLine {
    std::string name;
    unsigned width, height;
    int orientation;
};

// "NAME WxH [O]" per line; false with the first bad line named.
bool ReadBatch(const std::string& path, std::vector<BatchLine>& out, std::string& problem) {
    FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "r");
    if (!file) {
        problem = "cannot read " + path;
        return false;
    }
    char text[512];
    int number = 0;
    bool good = true;
    while (good && std::fgets(text, sizeof text, file)) {
        ++number;
        char name[256] = {}, display[64] = {}, extra[8] = {};
        int orientation = 1;
        const int fields = std::sscanf(text, "%255s %63s %d %7s", name, display, &orientation, extra);
        if (fields <= 0 || name[0] == '#') continue;
        BatchLine line{name, 0, 0, orientation};
        if (fields < 2 || fields > 3 || orientation < 1 || orientation > 4 ||
            !ParseDisplay(display, line.width, line.height)) {
            problem = path + " line " + std::to_string(number) + ": not \"NAME WxH [O]\"";
            good = false;
        } else {
            out.push_back(line);
        }
    }
    if (file != stdin) std::fclose(file);
    return good;
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    std::string name, batch;
    Options options;
    bool frameMoves = false, covered = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--images") {
            options.images = true;
        } else if (arg == "--widgets") {
            s_widgets = true;
        } else if (arg == "--design") {
            Layouts::SetFrameMovesEnabled(false);
        } else if (arg == "--frame-moves") {
            frameMoves = true;
        } else if (arg == "--covered") {
            covered = true;
        } else if (arg == "--display" || arg == "--orientation" || arg == "--png" || arg == "--batch") {
            if (i + 1 >= argc) return Usage("missing value after " + arg);
            const std::string value = argv[++i];
            if (arg == "--png") {
                options.png = value;
            } else if (arg == "--batch") {
                batch = value;
            } else if (arg == "--orientation") {
                if (value.size() != 1 || value[0] < '1' || value[0] > '4')
                    return Usage("--orientation takes 1 to 4, not \"" + value + "\"");
                options.orientation = value[0] - '0';
            } else {
                if (!ParseDisplay(value, options.width, options.height))
                    return Usage("--display takes WxH from 16 to 4096, not \"" + value + "\"");
            }
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage("unknown option " + arg);
        } else if (name.empty()) {
            name = arg;
        } else {
            return Usage("one layout name only");
        }
    }
    if (frameMoves) {
        if (!name.empty() || !batch.empty()) return Usage("--frame-moves takes no layout name nor --batch");
        PrintFrameMoves();
        return 0;
    }
    if (covered) {
        if (!name.empty() || !batch.empty()) return Usage("--covered takes no layout name nor --batch");
        options.width = options.height = 64;  // the rectangles, not the pixels, are looked at
    }
    std::vector<BatchLine> lines;
    if (!batch.empty()) {
        if (!name.empty() || !options.png.empty() || options.images)
            return Usage("--batch takes no layout name, --png nor --images");
        std::string problem;
        if (!ReadBatch(batch, lines, problem)) return Usage(problem);
        s_drawn = false;
        options.width = options.height = 64;  // nothing is drawn
    } else if (!covered) {
        if (name.empty()) return Usage("missing layout name");
        if (name == "all" && !options.png.empty()) return Usage("--png draws one layout, not all");
    }

    Quorvane::Tools::EglPbuffer pbuffer;
    if (!pbuffer.Open(int(options.width), int(options.height))) {
        std::fprintf(stderr, "layout-dump: no surfaceless EGL display with OpenGL ES 2.0\n");
        return 1;
    }
    Qel::Graphics::OpenGLES20 gl;
    DumpHooks hooks(&gl, options.width, options.height);
    Qel::QuorvaneZerirad::SetApplicationHookSource(&hooks);
    // The picture maps the layout's points one to one onto the display's pixels, whichever way round the display
    // is (the screen record alone would make every display portrait-shaped and stretch a landscape one).
    UIScreen* screen = UIScreen::mainScreen();
    screen->m_bounds = screen->m_applicationFrame = CGRectMake(0, 0, float(options.width), float(options.height));
    PxDeviceInfo::initialize(OrientationNone, false);
    PxDeviceInfo::setOrientation(OrientationPortrait);
    PxDeviceInfo::setScreenSize(options.orientation, int32_t(options.width), int32_t(options.height));

    PxGLES20Renderer* renderer = new PxGLES20Renderer();
    renderer->init();
    renderer->setViewport(PxRect(0, 0, int(options.width), int(options.height)));
    renderer->set2DDefaults();
    UImageIO::init();
    Kestrin::dAutoPool* pool = Kestrin::dAutoPool::_alloc_impl();
    pool->init();

    int status = covered ? CheckCovered(hooks, renderer) : 0;
    // One pool per tree, so that a long batch does not keep every tree's colours and strings; the last tree of
    // each layout stays until the next one is built, so that its pictures are not read again for every size.
    std::map<std::string, UIViewController*> kept;
    for (const BatchLine& line : lines) {
        hooks.SetSize(line.width, line.height);
        PxDeviceInfo::setScreenSize(line.orientation, int32_t(line.width), int32_t(line.height));
        Options one = options;
        one.width = line.width, one.height = line.height, one.orientation = line.orientation;
        Kestrin::dAutoPool* inner = Kestrin::dAutoPool::_alloc_impl();
        inner->init();
        UIViewController* controller = nullptr;
        if (!DumpOne(line.name.c_str(), one, renderer, nullptr, nullptr, &controller)) status = 1;
        if (controller) {
            UIViewController*& previous = kept[line.name];
            if (previous) previous->release();
            previous = controller;
        }
        inner->release();
    }
    for (auto& [layout, controller] : kept) controller->release();
    std::vector<std::string> names;
    if (name == "all") {
        names = AllLayouts();
    } else if (!name.empty()) {
        names.push_back(name);
    }
    std::set<std::string> images;
    std::vector<uint8_t> pixels;
    for (const std::string& layout : names)
        if (!DumpOne(layout.c_str(), options, renderer, options.images ? &images : nullptr,
                     options.png.empty() ? nullptr : &pixels))
            status = 1;
    for (const std::string& image : images) std::printf("%s\n", image.c_str());
    if (status == 0 && !options.png.empty() &&
        !Quorvane::Tools::WritePng(options.png, options.width, options.height, pixels)) {
        std::fprintf(stderr, "layout-dump: cannot write %s\n", options.png.c_str());
        status = 1;
    }

    pool->release();
    CGLImage::shutdown();
    PxGraphics::shutdown();
    PxRenderer::shutdown();
    shutdown_vUILabel();
    shutdown_UIFont();
    shutdown_UIScreen();
    Qel::QuorvaneZerirad::SetApplicationHookSource(nullptr);
    return status;
}
