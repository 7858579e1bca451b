// Images by name and their nine-part drawing, image views, labels, buttons, scroll views and sliders, drawn on
// the recording renderer.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/fontfiles/FontFileWriters.h"
#include "tests/uikit/views/ViewFixture.h"
#include "uikit/foundation/CFPreferences.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dSet.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UILabel.h"
#include "uikit/views/UIScrollView.h"
#include "uikit/views/UISlider.h"
#include "uikit/views/UITouch.h"

namespace fs = std::filesystem;

namespace {

// Builds widgets, draws them or feeds them touches, and compares the rectangles drawn, the offsets
// and values reached, and the control events raised. Events go to one shared log, filled by a
// listener registered on the control and cleared before each test. Time comes from two stepped
// clocks that the animation and scrolling fixtures install in set-up and put back in tear-down, so
// nothing waits on real time. A view usually has to be rendered once before it is touched, because
// that render settles its screen rectangle and starts its timing.
Kestrin::dString* S(const std::string& text) {
    return Kestrin::dString::stringWithCString(text.c_str());
}

// A plain image of the size, its pixels all one colour.
UIImage* Plain(int width, int height) {
    // Four bytes a pixel, alpha included, so the image is slightly translucent. The sizes are
    // widened before multiplying, which keeps the product out of int.
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4, 200);
    return UIImage::imageWithData(pixels.data(), width, height, 4);
}

struct Touch {
    NSSet* set;
    UIEvent* event;
    // The set keeps the touch alive once the local reference is released. Set and event belong to
    // the current autorelease pool, so one must exist when this runs.
    Touch(int x, int y) {
        UITouch* touch = UITouch::_alloc_impl();
        touch->m_location = {x, y};
        set = NSSet::_alloc_impl();
        set->init();
        set->addObject(touch);
        touch->release();
        set->autorelease();
        event = UIEvent::_alloc_impl()->initWithTouches(set);
        event->autorelease();
    }
};

// Entries are masks, not bit numbers: bit 6 is logged as 64 and bit 12 as 4096.
std::vector<unsigned> g_events;

// Notes the events of the control it is registered with.
class EventLog : public UIResponder {
    D_DECLARE_CLASS(EventLog, UIResponder)

public:
// The pasted method name, the string built in listen and the installed selector must agree. A
// further bit needs an entry in each of these places.
#define QV_EVENT(bit)                                \
    Kestrin::dObject* event##bit(Kestrin::dArray*) { \
        g_events.push_back(1u << bit);               \
        return nullptr;                              \
    }
    QV_EVENT(0)
    QV_EVENT(4)
    QV_EVENT(5)
    QV_EVENT(6)
    QV_EVENT(7)
    QV_EVENT(12)
#undef QV_EVENT
    void listen(UIControl* control) {
        for (int bit : {0, 4, 5, 6, 7, 12})
            control->addTarget(this, ("event" + std::to_string(bit)).c_str(), 1u << bit);
    }
};
D_IMPLEMENT_CLASS(EventLog);
// The control is given only the method's name as text, so each handler has to be installed as a
// selector to be found.
D_INSTALL_SELECTOR(EventLog, event0);
D_INSTALL_SELECTOR(EventLog, event4);
D_INSTALL_SELECTOR(EventLog, event5);
D_INSTALL_SELECTOR(EventLog, event6);
D_INSTALL_SELECTOR(EventLog, event7);
D_INSTALL_SELECTOR(EventLog, event12);

class Widgets : public Testing::Views {
protected:
    void SetUp() override {
        Views::SetUp();
        g_events.clear();
    }
};

// A resource folder of its own for imageNamed, removed at the end.
class ImagesByName : public Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        // The process id keeps test runs that go on at the same time out of each other's folders.
        root = fs::temp_directory_path() / ("uikit-images-" + std::to_string(::getpid()));
        // Process ids come round again, so a folder left by an interrupted run is removed first.
        fs::remove_all(root);
        fs::create_directories(root / "Quorvane");
        ::setenv("QUORVANE_APP_DIR", root.c_str(), 1);
        UImageIO::init();
    }
    void TearDown() override {
        ::unsetenv("QUORVANE_APP_DIR");
        // With an error code the removal does not throw, so a file that can't be deleted does not
        // fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
        Widgets::TearDown();
    }
    void Png(const std::string& relative, int width, int height) {
        const fs::path path = root / "Quorvane" / relative;
        fs::create_directories(path.parent_path());
        // A failed ASSERT here leaves only this helper; the calling test is marked as failed but
        // goes on.
        ASSERT_TRUE(Quorvane::Content::FontFiles::WritePngRgba(path.string(), uint32_t(width), uint32_t(height),
                                                               std::vector<uint8_t>(size_t(width) * height * 4, 255)));
    }
    fs::path root;
};

}  // namespace

TEST_F(ImagesByName, FoldersAreTriedInOrderAndOneImageIsSharedWhileHeld) {
    // The two files of this name differ in size, so the width of the loaded image tells which
    // folder it came from.
    Png("en.lproj/both.png", 8, 8);
    Png("both.png", 4, 4);
    Png("content_full_zerirad/ui_zerirad/ui.bundle/button.png", 6, 3);
    struct Case {
        const char* name;
        float width;
        std::string folder;
    };
    const Case cases[] = {
        {"both.png", 4, "/"},  // "/" comes before "/en.lproj/"
        {"button.png", 6, "/content_full_zerirad/ui_zerirad/ui.bundle/"},
        {"missing.png", 0, "/content_full_zerirad/rules_zerirad/textures/boards/enUS/"},  // the last folder's path
    };
    for (const Case& c : cases) {
        // A name found nowhere still yields an object, with width 0 and the path that was tried
        // last.
        UIImage* image = UIImage::imageNamed(S(c.name));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetSize()->width, c.width) << c.name;
        EXPECT_EQ(image->path(), (root / "Quorvane").string() + c.folder + c.name);
    }
    // One object per name while someone holds it; loaded again once every holder let go.
    Kestrin::dAutoPool* inner = Kestrin::dAutoPool::_alloc_impl();
    // This pool collects the lookup's temporary reference. Once it is released, the explicit
    // retain is the only hold left on the image.
    inner->init();
    UIImage* first = UIImage::imageNamed(S("button.png"))->retain();
    inner->release();
    EXPECT_EQ(UIImage::imageNamed(S("button.png")), first);
    // Asking by full path reaches the same shared object as asking by name.
    EXPECT_EQ(UIImage::imageWithContentsOfFile(S(first->path())), first);
    first->stretchableImageWithLeftCapWidth(2, 1);  // on the shared object: every holder sees the caps
    EXPECT_EQ(UIImage::imageNamed(S("button.png"))->m_leftCapWidth, 2);
    // The lookups since then left references in the fixture's pool. Draining it drops them, and a
    // new pool takes its place because tear-down releases one.
    pool->release();
    pool = Kestrin::dAutoPool::_alloc_impl();
    pool->init();
    EXPECT_EQ(int(first->retainCount), 1);
    // Gives up the last reference, so the next lookup has to load the file again.
    first->release();
    UIImage* again = UIImage::imageNamed(S("button.png"));
    // The caps are compared rather than the pointers, since a new object may land at the freed
    // address. The old object would still show 2.
    EXPECT_EQ(again->m_leftCapWidth, 0);  // a new object
}

TEST_F(ImagesByName, AJoinedPathOfAKilobyteOrMoreNamesNoFile) {
    const std::string base = (root / "Quorvane").string() + "/";
    // Names below folders of 200 bytes: the one that makes the "/" path exactly 1023 bytes still fits, one byte
    // more does not.
    std::string folders;
    while (base.size() + folders.size() + 201 < 1000) folders += std::string(200, 'd') + "/";
    // With a 40-byte base, four folders of 201 bytes with their slash give 844, leaving names of
    // 179 and 180 bytes. The loop ends at 799 bytes or more, so a name stays at 225 or less, under
    // the usual 255-byte limit for one path component.
    fs::create_directories(base + folders);
    const std::string fits = folders + std::string(1023 - base.size() - folders.size(), 'a');
    const std::string tooLong = folders + std::string(1024 - base.size() - folders.size(), 'b');
    ASSERT_EQ((base + fits).size(), 1023u);
    // One byte is no valid PNG, but the file only has to exist: the test looks at the path, not at
    // the picture.
    std::ofstream(base + fits).put('x');
    std::ofstream(base + tooLong).put('x');
    // Proves that the file is there, so the failed lookup below comes from the length alone.
    ASSERT_TRUE(fs::exists(base + tooLong));
    testing::internal::CaptureStdout();
    UIImage* found = UIImage::imageNamed(S(fits));
    UIImage* notFound = UIImage::imageNamed(S(tooLong));
    // The capture ends before the checks, so that their own output is not swallowed.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(found->path(), base + fits);
    EXPECT_EQ(notFound->path(), "");
    EXPECT_NE(out.find("ERROR:  image name of"), std::string::npos) << out;
}

TEST_F(Widgets, StretchableImagesDrawInPiecesWhoseCornersKeepTheirSize) {
    struct Piece {
        float x, y, w, h;
    };
    struct Case {
        const char* name;
        int width, height, left, top;
        CGRect into;
        std::vector<Piece> pieces;
    };
    // One pixel next to the cap is stretched and the rest keeps its size. Left cap 10 of 30 leaves
    // 30 - 10 - 1 = 19 on the right, so in a width of 100 the band is 100 - 10 - 19 = 71 wide and
    // starts at 5 + 10 = 15. Top cap 4 of 12 leaves 7 below and a band of 40 - 4 - 7 = 29. Pieces
    // are listed in drawing order: fixed parts first, the part stretched both ways last.
    const std::vector<Case> cases = {
        {"left cap 10 of 30 x 20 into 100 x 20",
         30,
         20,
         10,
         0,
         CGRectMake(5, 7, 100, 20),
         {{5, 7, 10, 20}, {86, 7, 19, 20}, {15, 7, 71, 20}}},
        {"top cap 4 of 8 x 12 into 8 x 40",
         8,
         12,
         0,
         4,
         CGRectMake(0, 0, 8, 40),
         {{0, 0, 8, 4}, {0, 33, 8, 7}, {0, 4, 8, 29}}},
        {"both caps: nine pieces",
         9,
         9,
         4,
         4,
         CGRectMake(0, 0, 20, 30),
         {{0, 0, 4, 4},
          {16, 0, 4, 4},
          {16, 26, 4, 4},
          {0, 26, 4, 4},
          {4, 0, 12, 4},
          {4, 26, 12, 4},
          {0, 4, 4, 22},
          {16, 4, 4, 22},
          {4, 4, 12, 22}}},
        {"no caps: the whole image scaled", 30, 20, 0, 0, CGRectMake(1, 2, 60, 10), {{1, 2, 60, 10}}},
        // Narrower than its caps: the stretched band would be -9 wide and draws nothing.
        {"narrower than the caps", 30, 20, 10, 0, CGRectMake(0, 0, 20, 20), {{0, 0, 10, 20}, {1, 0, 19, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIImage* image = Plain(c.width, c.height)->stretchableImageWithLeftCapWidth(c.left, c.top);
        views->quads.clear();
        image->drawInRect(c.into);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // count.
        ASSERT_EQ(views->quads.size(), c.pieces.size());
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_FLOAT_EQ(views->quads[i].x, c.pieces[i].x) << i;
            EXPECT_FLOAT_EQ(views->quads[i].y, c.pieces[i].y) << i;
            EXPECT_FLOAT_EQ(views->quads[i].w, c.pieces[i].w) << i;
            EXPECT_FLOAT_EQ(views->quads[i].h, c.pieces[i].h) << i;
        }
    }
}

TEST_F(Widgets, ContentModesPlaceTheImageInTheFrame) {
    struct Case {
        UIViewContentMode mode;
        float x, y, w, h;
    };
    // The image is 50 x 50 and the frame 100 x 40 at (10, 20). Aspect fit scales by 40 / 50 to 40
    // x 40 and centres it at 10 + (100 - 40) / 2 = 40. Centre keeps the size and may stick out: y
    // = 20 + (40 - 50) / 2 = 15. Left keeps the size too, but starts at the frame's top.
    const Case cases[] = {
        {UIViewContentModeScaleToFill, 10, 20, 100, 40}, {UIViewContentModeScaleAspectFit, 40, 20, 40, 40},
        {UIViewContentModeLeft, 10, 20, 50, 50},         {UIViewContentModeCenter, 35, 15, 50, 50},
        {UIViewContentModeBottomRight, 35, 15, 50, 50},  // any other mode centres it
    };
    for (const Case& c : cases) {
        UIImageView* view = UIImageView::_alloc_impl()->init();
        view->initWithImage(Plain(50, 50));
        // Set after initWithImage, so the frame is this one whatever size the image has.
        view->frame = CGRectMake(10, 20, 100, 40);
        view->m_contentMode = c.mode;
        UIView* root = View(0, 0, 600, 600);
        root->addSubviewNoRetain(view);
        views->quads.clear();
        root->Render();
        ASSERT_EQ(views->quads.size(), 1u) << c.mode;
        EXPECT_FLOAT_EQ(views->quads[0].x, c.x) << c.mode;
        EXPECT_FLOAT_EQ(views->quads[0].y, c.y) << c.mode;
        EXPECT_FLOAT_EQ(views->quads[0].w, c.w) << c.mode;
        EXPECT_FLOAT_EQ(views->quads[0].h, c.h) << c.mode;
        // Highlighted without a highlighted image: nothing.
        view->m_highlighted = 1;
        views->quads.clear();
        root->Render();
        EXPECT_TRUE(views->quads.empty());
        root->release();
    }
}

TEST_F(Widgets, ButtonTouchesRaiseTheirEvents) {
    struct Step {
        char kind;  // b begin, m move, e end, d disable
        int x, y;
        bool handled;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<unsigned> events;
    };
    // The events are masks: 1 down, 16 dragged in, 32 dragged out, 64 up inside, 128 up outside.
    // When the button is disabled during tracking, the next move counts as leaving even at a point
    // inside, and the end then counts as outside.
    const std::vector<Case> cases = {
        {"out and back in, up inside",
         {{'b', 50, 50, true}, {'m', 300, 50, false}, {'m', 60, 60, true}, {'e', 60, 60, true}},
         {1, 32, 16, 64}},
        {"out, up outside", {{'b', 50, 50, true}, {'m', 300, 50, false}, {'e', 300, 50, false}}, {1, 32, 128}},
        {"disabled before the begin", {{'d', 0, 0, false}, {'b', 50, 50, false}, {'e', 50, 50, false}}, {}},
        {"disabled while tracking",
         {{'b', 50, 50, true}, {'d', 0, 0, false}, {'m', 50, 50, false}, {'e', 50, 50, false}},
         {1, 32, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_events.clear();
        UIView* root = View(0, 0, 600, 600);
        // The button covers 20 to 120 across and 20 to 80 down, so 50 and 60 are inside and 300 is
        // outside.
        UIButton* button =
            static_cast<UIButton*>(UIButton::buttonWithType(0)->initWithFrame(CGRectMake(20, 20, 100, 60)));
        // The retaining call is used because the button comes from a factory method and is not
        // released here, unlike the views made with _alloc_impl.
        root->addSubview(button);
        EventLog* log = EventLog::_alloc_impl();
        log->listen(button);
        root->Render();
        for (const Step& s : c.steps) {
            // A disable step sends no touch; its point and expected result are unused.
            if (s.kind == 'd') {
                button->m_enabled = 0;
                continue;
            }
            Touch t(s.x, s.y);
            // Begins go through the root to find the button. Moves and ends are sent to it
            // directly, so the result is the button's own answer and not the root's.
            const bool handled = s.kind == 'b'   ? root->touchesBegan(t.set, t.event)
                                 : s.kind == 'm' ? button->touchesMoved(t.set, t.event)
                                                 : button->touchesEnded(t.set, t.event);
            EXPECT_EQ(handled, s.handled) << s.kind << " " << s.x;
        }
        EXPECT_EQ(g_events, c.events);
        // Whatever the path, the button must end up neither pressed nor tracking.
        EXPECT_EQ(button->m_touchInside, 0);
        EXPECT_FALSE(button->m_trackingTouch);
        root->release();
        log->release();
    }
}

TEST_F(Widgets, AButtonDrawsTheImagesOfItsState) {
    UIButton* button = static_cast<UIButton*>(UIButton::buttonWithType(0)->initWithFrame(CGRectMake(0, 0, 40, 20)));
    button->setTitle(S("Play"), UIControlStateNormal);
    views->quads.clear();
    button->Render();
    EXPECT_TRUE(views->quads.empty());  // a title alone draws nothing
    // A missing title is not filled in from the normal state.
    EXPECT_EQ(button->titleForState(UIControlStateHighlighted), nullptr);
    EXPECT_STREQ(button->titleForState(UIControlStateNormal)->cString(), "Play");
    button->setImage(Plain(4, 4), UIControlStateNormal);
    button->setBackgroundImage(Plain(4, 4), UIControlStateNormal);
    views->quads.clear();
    button->Render();
    // One rectangle for the background and one for the image; the title adds none.
    EXPECT_EQ(views->quads.size(), 2u);
    // The flag is set directly, which gives the pressed look without sending a touch.
    button->m_touchInside = 1;  // pressed, with no highlighted images: nothing
    views->quads.clear();
    button->Render();
    EXPECT_TRUE(views->quads.empty());
    button->m_touchInside = 0;
}

namespace {

// The clock sources are plain functions that take no argument, so their times have to be globals.
// This one counts seconds; the drag clock counts whole milliseconds.
double g_uiClock = 0;
uint64_t g_dragClock = 0;
CFAbsoluteTime UiClock() {
    return g_uiClock;
}
uint64_t DragClock() {
    return g_dragClock;
}

// An image view with the frames 1x1, 2x2 and 3x3 (the width drawn tells which one shows) on a stepped UI clock.
class FrameAnimation : public Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        g_uiClock = 500;
        // The source is global to the process, so the old one is kept and put back in tear-down.
        previousUi = CFAbsoluteTimeSetSource(UiClock);
        UIImage* frames[] = {Plain(1, 1), Plain(2, 2), Plain(3, 3)};
        view = UIImageView::_alloc_impl()->init();
        view->frame = CGRectMake(0, 0, 10, 10);
        // This mode draws an image at its own size. A scaling mode would make the three frames
        // equally wide and impossible to tell apart.
        view->m_contentMode = UIViewContentModeLeft;
        // The cast treats an array of image pointers as an array of base pointers, which holds
        // only while both point to the same address.
        view->animationImages =
            Kestrin::NSArray::arrayWithObjects(reinterpret_cast<Kestrin::dObject* const*>(frames), 3);
    }
    void TearDown() override {
        view->release();
        CFAbsoluteTimeSetSource(previousUi);
        Widgets::TearDown();
    }
    // Renders at the clock's time and returns the width drawn, 0 for nothing.
    float renderAt(double seconds) {
        // The time is absolute from the start value, not a step from the last render, so a test
        // may jump to any moment.
        g_uiClock = 500 + seconds;
        views->quads.clear();
        view->Render();
        return views->quads.empty() ? 0.0f : views->quads[0].w;
    }
    UIImageView* view = nullptr;
    CFAbsoluteTimeSource previousUi = nullptr;
};

TEST_F(FrameAnimation, EachFrameShowsForItsShareOfTheDurationAtAnyFrameRate) {
    // 0.3 s a pass, so 0.1 s a frame, repeating; the clock counts from the first render, which comes late.
    for (double fps : {60.0, 20.0, 144.0, 7.0}) {
        SCOPED_TRACE(fps);
        view->m_animationDuration = 0.3;
        g_uiClock = 500;
        view->startAnimating(true);
        // Had the clock run from startAnimating, 2.5 s would be frame 25 % 3 + 1 = 2, and the
        // first check, which expects frame 1, would fail.
        const double first = 2.5;
        for (int k = 0; k * (1.0 / fps) < 1.0; ++k) {
            const double t = k * (1.0 / fps);
            // At 0.25 s this is 2 % 3 + 1 = 3, and at 0.35 s it is 3 % 3 + 1 = 1 again. The small
            // addition is for times on a frame boundary: 0.3 / 0.1 comes out just below 3 in
            // doubles and would be cut to 2.
            const float expected = float(int(t / 0.1 + 1e-9) % 3 + 1);
            ASSERT_EQ(renderAt(first + t), expected) << "at " << t << " s";
        }
        EXPECT_TRUE(view->isAnimating());
        // Stopped, the image shown stays, however long after.
        const float shown = renderAt(first + 1.05);
        // At 1.05 s the running frame is 10 % 3 + 1 = 2, and stopping has to leave that one in
        // place.
        view->stopAnimating();
        EXPECT_FALSE(view->isAnimating());
        EXPECT_EQ(renderAt(first + 7.0), shown);
    }
}

TEST_F(FrameAnimation, APlayedOnceAnimationHidesAtTheEndOfItsPass) {
    // Without a duration each frame has 1/60 s: at 60 frames a second one per render, at 30 every other one.
    struct Case {
        double fps;
        std::vector<float> widths;  // drawn by each render from the first; 0 is nothing, hidden
    };
    // Times in sixtieths: at 30 a second the renders fall on 0, 2 and 4, showing frames 1 and 3
    // and then passing the end at 3. At 10 a second the second render falls on 6 and is already
    // past it.
    for (const Case& c : {Case{60, {1, 2, 3, 0}}, Case{30, {1, 3, 0}}, Case{10, {1, 0}}}) {
        SCOPED_TRACE(c.fps);
        // Hidden first, so the check below proves that starting an animation shows the view again.
        view->hidden = 1;
        view->startAnimating();
        EXPECT_EQ(int(view->hidden), 0);
        for (size_t k = 0; k < c.widths.size(); ++k) ASSERT_EQ(renderAt(k / c.fps), c.widths[k]) << "render " << k;
        EXPECT_FALSE(view->isAnimating());
        EXPECT_EQ(int(view->hidden), 1);
    }
    // A set duration stretches the pass: 0.9 s, so the second frame from 0.3 s and the end at 0.9 s.
    view->m_animationDuration = 0.9;
    view->startAnimating();
    // The render at 10.0 is the first and so counts as time 0. At 10.35 the frame is 0.35 / 0.3 =
    // 1, cut down, which is the second; 10.89 is still in the third.
    EXPECT_EQ(renderAt(10.0), 1.0f);
    EXPECT_EQ(renderAt(10.35), 2.0f);
    EXPECT_EQ(renderAt(10.89), 3.0f);
    EXPECT_EQ(renderAt(10.9), 0.0f);
    EXPECT_EQ(int(view->hidden), 1);
}

TEST_F(FrameAnimation, AnInvisibleViewNeitherAnimatesNorRotates) {
    view->startAnimating(true);
    view->startRotatingCW();
    // Small but not zero: an alpha this low already counts as invisible.
    view->alpha = 0.0005f;
    EXPECT_EQ(renderAt(0.02), 0.0f);
    EXPECT_EQ(view->_get_image()->GetSize()->width, 1.0f);
    EXPECT_EQ(view->m_rotation, 0.0f);
}

class Scrolling : public Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        g_uiClock = 1000;
        g_dragClock = 5000;
        previousUi = CFAbsoluteTimeSetSource(UiClock);
        // Scrolling uses two clocks: the UI clock times the frames, and this one times how long a
        // drag took.
        previousDrag = UIScrollView::SetDragClock(DragClock);
        root = View(0, 0, 600, 1024);
        scroll = UIScrollView::_alloc_impl();
        scroll->initWithFrame(CGRectMake(50, 100, 300, 500));
        root->addSubviewNoRetain(scroll);
        content = View(0, 0, 300, 1000);
        // Pure blue, because ContentY finds the content among the drawn rectangles by its colour.
        content->backgroundColor = UIColor::colorWithRed(0, 0, 1, 1);
        scroll->addSubviewNoRetain(content);
        // The view is 500 high, so the vertical offset can go up to 1000 - 500 = 500. The width
        // equals the view's, so there is nothing to scroll sideways.
        scroll->contentSize = CGSizeMake(300, 1000);
    }
    void TearDown() override {
        // The tree goes while the stepped clocks are still installed.
        root->release();
        CFAbsoluteTimeSetSource(previousUi);
        UIScrollView::SetDragClock(previousDrag);
        Widgets::TearDown();
    }
    // One frame dt seconds after the last.
    void Frame(double dt) {
        g_uiClock += dt;
        // Emptied first, so ContentY and Indicator see this frame only.
        views->quads.clear();
        root->Render();
    }
    // Needs at least one point. The first is the begin, each further one a move, and the last is
    // used again for the end.
    void Drag(std::vector<std::pair<int, int>> points, uint64_t milliseconds) {
        {
            Touch t(points.front().first, points.front().second);
            scroll->touchesBegan(t.set, t.event);
        }
        for (size_t i = 1; i < points.size(); ++i) {
            Touch t(points[i].first, points[i].second);
            scroll->touchesMoved(t.set, t.event);
        }
        // Time passes only here, after the moves, so the whole drag lasts exactly this long when
        // the end arrives.
        g_dragClock += milliseconds;
        Touch t(points.back().first, points.back().second);
        scroll->touchesEnded(t.set, t.event);
    }
    // The blue content's fill, -1 when it was not drawn.
    float ContentY() const {
        for (const Testing::DrawnQuad& q : views->quads)
            if (q.b == 1 && q.r == 0) return q.y;
        return -1;
    }
    // Recognised by its grey and its width of 5. The pointer leads into the list of rectangles and
    // is good only until the next frame is drawn.
    const Testing::DrawnQuad* Indicator() const {
        for (const Testing::DrawnQuad& q : views->quads)
            if (q.r == 0.5f && q.w == 5) return &q;
        return nullptr;
    }

    CFAbsoluteTimeSource previousUi = nullptr;
    UIScrollView::DragClock previousDrag = nullptr;
    UIView* root = nullptr;
    UIScrollView* scroll = nullptr;
    UIView* content = nullptr;
};

}  // namespace

TEST_F(Scrolling, TheFirstRenderIsUnshiftedAndADragStopsAtTheEnd) {
    scroll->setContentOffset(CGPointMake(0, 100), false);
    Frame(0);
    EXPECT_FLOAT_EQ(ContentY(), 100);  // the first render neither moves nor shifts
    Frame(0.02);
    // The content's place on screen is the view's top minus the offset: 100 - 100 = 0.
    EXPECT_FLOAT_EQ(ContentY(), 0);
    // Dragging up by 700 (in two strokes: the view is 500 high) on content 1000 high: the offset stops at 500.
    Drag({{100, 550}, {100, 350}, {100, 150}}, 2000);
    EXPECT_FLOAT_EQ(scroll->contentOffset().y, 100 + 400);
    scroll->setContentOffset(CGPointMake(0, 100), false);
    Drag({{100, 550}, {100, 150}}, 2000);
    // The stroke before already went from 100 to 500, so these further 300 must change nothing.
    Drag({{100, 550}, {100, 250}}, 2000);
    EXPECT_FLOAT_EQ(scroll->contentOffset().y, 500);
    // Vertical only: no fling.
    EXPECT_EQ(scroll->m_velocity[0], 0);
    // The scissor box is the screen rectangle with its origin at the display's bottom-left (height 600 here).
    views->log.clear();
    Frame(0.02);
    EXPECT_FLOAT_EQ(ContentY(), 100 - 500);
    const auto boxes = views->Calls("setScissor");
    // The view's bottom edge is at 100 + 500 = 600, and 600 - 600 gives the box a y of 0.
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "setScissor 50 0 300 500"), boxes.end());
}

TEST_F(Scrolling, AFlingIsClampedAndFades) {
    scroll->setContentOffset(CGPointMake(0, 200), false);
    scroll->contentSize = CGSizeMake(1000, 1000);  // wide too, so x can move
    scroll->setContentOffset(CGPointMake(200, 200), false);
    // The first render does not move the content, so it is spent here, before the fling is
    // measured.
    Frame(0);
    // 100 up and 3 left in 0.1 s: vy = 0.3 x 100 / 0.1 = 300, clamped to 200; vx = 0.3 x 3 / 0.1 = 9.
    Drag({{200, 400}, {197, 300}}, 100);
    // Index 0 is the vertical speed and index 1 the horizontal one.
    EXPECT_DOUBLE_EQ(scroll->m_velocity[0], 200);
    EXPECT_NEAR(scroll->m_velocity[1], 9, 1e-9);
    const CGPoint start = scroll->contentOffset();
    // With the numbers: y moves by 200 x 0.1 = 20 and x by 9 x 0.1 = 0.9, and the vertical speed
    // drops to 200 - 90 x 0.1 = 191.
    Frame(0.1);
    // Both move by velocity x dt, then vx (below 15) stops and vy fades by 90 x dt.
    EXPECT_NEAR(scroll->contentOffset().y, start.y + 20, 1e-3);
    EXPECT_NEAR(scroll->contentOffset().x, start.x + 0.9, 1e-3);
    EXPECT_EQ(scroll->m_velocity[1], 0);
    EXPECT_NEAR(scroll->m_velocity[0], 191, 1e-9);
    double vy = 191;
    float y = scroll->contentOffset().y;
    // A model of the fling runs beside the view, moving first and slowing after, as the view does.
    // The speed goes 191, 146, 101, 56, and then 11, which is below 15 and becomes 0. The offset
    // goes from 320 to 415.5 and 488.5, and is then held at 500 while the speed goes on fading.
    while (scroll->m_decelerating) {
        Frame(0.5);
        y += float(vy * 0.5);
        vy -= 45;
        if (vy < 15) vy = 0;
        EXPECT_NEAR(scroll->contentOffset().y, std::min(y, 500.0f), 1e-2);
        EXPECT_NEAR(scroll->m_velocity[0], vy, 1e-9);
    }
    // The view must stop decelerating in the same frame in which the model's speed reaches zero.
    EXPECT_EQ(vy, 0);
}

TEST_F(Scrolling, UnderAQuarterTurnTheFingersYMovesTheXOffset) {
    struct Case {
        float angle;
        int dx, dy;
        float offsetX, offsetY;
    };
    // Without rotation the offset grows against the finger: 10 left and 10 up add 10 to both.
    const Case cases[] = {
        {-1.5707964f, 0, 10, 10, 0},  // -90: +dy on x
        {1.5707964f, 0, -10, 10, 0},  // 90: -dy on x
        {0, -10, -10, 10, 10},
    };
    for (const Case& c : cases) {
        scroll->contentSize = CGSizeMake(1000, 1000);
        root->transform = CGAffineTransformMakeRotation(c.angle);
        // Turning the root changes where the scroll view lies on screen, and the rectangle read
        // next is updated only by a render.
        Frame(0);
        const CGRect r = scroll->m_screenRect;
        // The middle of the screen rectangle is inside the view at every angle, so the begin does
        // not depend on the turn.
        const int x0 = int(r.origin.x + r.size.width / 2), y0 = int(r.origin.y + r.size.height / 2);
        {
            Touch t(x0, y0);
            scroll->touchesBegan(t.set, t.event);
        }
        Touch t(x0 + c.dx, y0 + c.dy);
        scroll->touchesMoved(t.set, t.event);
        EXPECT_FLOAT_EQ(scroll->contentOffset().x, c.offsetX) << c.angle;
        EXPECT_FLOAT_EQ(scroll->contentOffset().y, c.offsetY) << c.angle;
        // Ends the drag, so the next case starts with a new begin.
        scroll->touchesEnded(t.set, t.event);
    }
    root->transform = CGAffineTransformIdentity;
}

TEST_F(Scrolling, TheIndicatorShowsWhileMovingAndFadesWithinThreeQuarterSeconds) {
    Frame(0);
    EXPECT_EQ(Indicator(), nullptr);  // never moved
    {
        // Sent by hand instead of through Drag, which would also lift the finger; the check below
        // needs it still down.
        Touch t(100, 600);
        scroll->touchesBegan(t.set, t.event);
    }
    Touch t(100, 400);
    scroll->touchesMoved(t.set, t.event);
    Frame(0.02);
    ASSERT_NE(Indicator(), nullptr);
    EXPECT_FLOAT_EQ(Indicator()->a, 0.75f);  // while the finger drags
    scroll->touchesEnded(t.set, t.event);    // vertical only, so no fling
    Frame(0.02);
    ASSERT_NE(Indicator(), nullptr);
    // The indicator: 500 / 6 = 83 long, at the right edge of the frame in the parent's coordinates.
    EXPECT_FLOAT_EQ(Indicator()->h, 83);
    EXPECT_FLOAT_EQ(Indicator()->x, 50 + 300 - 5);
    // Puts the last movement at the present moment, so that the times below count from a known
    // start.
    scroll->m_lastScrollTime = g_uiClock;
    struct Step {
        double at;
        float opacity;
    };
    // The opacity is 0.75 times what is left of the 0.75 s: at 0.25 s it is 0.75 x 0.5 = 0.375. At
    // 0.76 s nothing is left and no indicator is drawn.
    for (const Step& s : {Step{0, 0.5625f}, Step{0.25, 0.375f}, Step{0.5, 0.1875f}, Step{0.76, 0}}) {
        g_uiClock = scroll->m_lastScrollTime + s.at;
        views->quads.clear();
        root->Render();
        if (s.opacity == 0) {
            EXPECT_EQ(Indicator(), nullptr) << s.at;
        } else {
            ASSERT_NE(Indicator(), nullptr) << s.at;
            EXPECT_NEAR(Indicator()->a, s.opacity, 1e-4) << s.at;
        }
    }
    // With the view taller than its content no indicator is drawn at all.
    scroll->contentSize = CGSizeMake(300, 400);
    // By now the indicator has faded out on its own. Marking the view as dragged would show it
    // again, so its absence can only come from the short content.
    scroll->m_dragged = 1;
    Frame(0.02);
    EXPECT_EQ(Indicator(), nullptr);
    scroll->m_dragged = 0;
}

namespace {

// The caller owns the slider and must release it or hand it to a parent. The 40-wide thumb and the
// width of 305 enter the sums in the tests.
UISlider* MakeSlider(bool continuous) {
    UISlider* slider = static_cast<UISlider*>(UISlider::_alloc_impl()->initWithFrame(CGRectMake(100, 50, 305, 30)));
    slider->setMinimumValue(0);
    slider->setMaximumValue(1);
    slider->setThumbImage(Plain(40, 30), 0);
    slider->setMinimumTrackImage(Plain(10, 8), 0);
    slider->setMaximumTrackImage(Plain(10, 8), 0);
    slider->continuous = continuous ? 1 : 0;
    return slider;
}

}  // namespace

TEST_F(Widgets, ASliderFollowsTheFingerAndReportsItsEvents) {
    struct Case {
        bool continuous;
        std::vector<unsigned> moving, ending;
    };
    // One call performs both bits, touch up inside (bit 6) before value changed (bit 12).
    const Case cases[] = {{true, {64, 4096, 64, 4096}, {64}}, {false, {}, {64, 4096}}};
    for (const Case& c : cases) {
        g_events.clear();
        UIView* root = View(0, 0, 600, 600);
        UISlider* slider = MakeSlider(c.continuous);
        root->addSubviewNoRetain(slider);
        EventLog* log = EventLog::_alloc_impl();
        log->listen(slider);
        root->Render();
        {
            Touch t(100 + 160, 60);  // not dragging: nothing changes
            // The move is reported as handled even though it has no effect.
            EXPECT_TRUE(slider->touchesMoved(t.set, t.event));
            EXPECT_EQ(slider->value(), 0);
        }
        // Set directly, so the test needs no begin that lands on the thumb.
        slider->m_dragging = 1;
        // The same point twice: a continuous slider reports the second move too, although the
        // value stays the same.
        for (int x : {100 + 160, 100 + 160}) {
            Touch t(x, 60);
            slider->touchesMoved(t.set, t.event);
        }
        // q = 160 - 40 / 2 = 140 of the usable 305 - 20 = 285.
        EXPECT_NEAR(slider->value(), 140.0 / 285.0, 1e-6);
        EXPECT_NEAR(slider->value(), 0.491, 1e-3);
        // The thumb's left edge lies half its width before the finger, 160 - 20, which puts its
        // middle under the finger.
        EXPECT_FLOAT_EQ(slider->m_thumbView->m_frame.origin.x, 140);
        EXPECT_FLOAT_EQ(slider->m_maximumTrackView->m_frame.size.width, 160);
        EXPECT_EQ(g_events, c.moving);
        // Cleared so that the events of the end are checked on their own.
        g_events.clear();
        Touch t(100 + 160, 60);
        slider->touchesEnded(t.set, t.event);
        EXPECT_EQ(g_events, c.ending);
        EXPECT_EQ(slider->m_dragging, 0);
        root->release();
        log->release();
    }
}

TEST_F(Widgets, ASliderLaysOutOnlyAWholeRange) {
    UISlider* slider = MakeSlider(false);
    slider->setValue(0.5f, false);
    // Setting the value alone is not relied on to move the thumb; the layout is asked for before
    // its frame is read.
    slider->layoutIfNeeded();
    // Range 0 to 1: the whole part is 1, so the thumb sits at 0.5 x (305 - 5).
    EXPECT_FLOAT_EQ(slider->m_thumbView->m_frame.origin.x, 150);
    // A range of 0.5 has no whole part: the views stay where they were.
    slider->setMaximumValue(0.5f);
    slider->setValue(0.25f, false);
    slider->layoutIfNeeded();
    EXPECT_FLOAT_EQ(slider->m_thumbView->m_frame.origin.x, 150);
    slider->release();
    // The indicator keeps its flag and draws nothing.
    UIActivityIndicatorView* spinner = UIActivityIndicatorView::_alloc_impl()->initWithActivityIndicatorStyle(1);
    spinner->frame = CGRectMake(0, 0, 30, 30);
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    views->quads.clear();
    spinner->Render();
    EXPECT_TRUE(views->quads.empty());
    spinner->release();
}
