// The special container's picture drawn on Mesa's llvmpipe through a surfaceless EGL pbuffer and read back with
// glReadPixels: cached, it covers the pixels its sub-tree drew live, from the frame of the capture on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/PxMatrix44.h"
#include "engine/render/PxRenderReset.h"
#include "screens/SpecialView.h"
#include "tests/engine/render/gl/GlFixture.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/ViewsReset.h"

namespace {

constexpr int kSide = 64;

// An image view that always counts as animating, as a pulsing button does.
class Moving : public UIImageView {
    D_DECLARE_CLASS(Moving, UIImageView)

public:
    Moving() = default;
    bool isAnimating() override { return true; }

protected:
    ~Moving() override = default;
};
D_IMPLEMENT_CLASS(Moving);

class CachedPicture : public ::testing::Test {
protected:
    void SetUp() override {
        auto* renderer = Testing::Open2DRenderer(m_pbuffer, m_gl, kSide);
        if (!renderer) GTEST_SKIP() << "no surfaceless EGL display";
        // The screens' matrices as the game's frame draws them: window pixels, y down, no view turn.
        renderer->setMatrixMode(pellix::PxRendererDefs::MatrixView);
        renderer->loadIdentity();
        renderer->setMatrixMode(pellix::PxRendererDefs::MatrixProjection);
        pellix::PxMatrix44 ortho;
        pellix::PxMatrix44::createOrthographicProjection(ortho, 0, kSide, kSide, 0, 0, 1000);
        renderer->loadMatrix(ortho);
        renderer->setMatrixMode(pellix::PxRendererDefs::MatrixModel);
        renderer->loadIdentity();
        Kestrin::ResetViewsForTests();
        m_pool = Kestrin::dAutoPool::_alloc_impl();
        m_pool->init();
        m_ready = true;
    }
    void TearDown() override {
        if (!m_ready) return;
        m_pool->release();
        Kestrin::ResetViewsForTests();
        CGLImage::shutdown();
        pellix::PxResetRenderForTests();
        Testing::InstallGraphicsContext(nullptr, 0, 0);
        m_gl.reset();
    }
    // The whole pbuffer after one draw of the view on black, bottom row first.
    std::vector<uint8_t> drawn(UIView* view) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        view->Render();
        std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // Pixel k of the pictures below.
    static std::vector<uint8_t> colour(int k) {
        return {uint8_t(40 + 17 * k), uint8_t(250 - 19 * k), uint8_t(k % 2 ? 220 : 60)};
    }
    // A picture of 4 x 3 pixels, each of its own colour (the rows given bottom first), shown at (x, y) of the
    // parent.
    template <class View = UIImageView>
    static View* Picture(UIView* parent, float x, float y) {
        std::vector<unsigned char> pixels;
        for (int k = 0; k < 12; ++k) {
            const std::vector<uint8_t> rgb = colour(k);
            pixels.insert(pixels.end(), {rgb[0], rgb[1], rgb[2], 255});
        }
        auto* view = View::_alloc_impl();
        view->initWithImage(UIImage::imageWithData(pixels.data(), 4, 3, 4));
        view->frame = CGRectMake(x, y, 4, 3);
        parent->addSubviewNoRetain(view);
        return view;
    }
    // The RGB of the pixel at (x, y from the top).
    static std::vector<uint8_t> at(const std::vector<uint8_t>& pixels, int x, int y) {
        const auto i = std::ptrdiff_t((kSide - 1 - y) * kSide + x) * 4;
        return {pixels[size_t(i)], pixels[size_t(i) + 1], pixels[size_t(i) + 2]};
    }
    // The first pixel where the two differ, as "x, y (from the top)", or "none".
    static std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i])
                return std::to_string(i / 4 % kSide) + ", " + std::to_string(kSide - 1 - int(i / 4 / kSide));
        return "none";
    }

    Testing::EglPbuffer m_pbuffer;
    std::unique_ptr<Qel::Graphics::OpenGLES20> m_gl;
    Kestrin::dAutoPool* m_pool = nullptr;
    bool m_ready = false;
};

// A sub-tree with pictures in its corners, in a container whose size is no power of two (the picture's texture is
// larger: the captured rows lie at its start), and a view over them that animates, which stays out of the picture
// and draws itself on top of it.
TEST_F(CachedPicture, CoversThePixelsItsSubTreeDrewLiveFromTheFrameOfTheCaptureOn) {
    SpecialView* container = SpecialView::_alloc_impl();
    container->initWithFrame(CGRectMake(10, 7, 40, 21));
    UIView* content = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 40, 21));
    container->addSubviewNoRetain(content);
    Picture(content, 0, 0);
    Picture(content, 36, 18);
    Picture(content, 15, 8);
    Picture<Moving>(content, 16, 9);

    container->setSpecialViewState(0);
    const std::vector<uint8_t> live = drawn(container);
    ASSERT_EQ(at(live, 10, 7), colour(8));
    ASSERT_EQ(at(live, 49, 27), colour(3));
    ASSERT_EQ(at(live, 50, 28), (std::vector<uint8_t>{0, 0, 0}));
    container->setSpecialViewState(-1);
    const std::vector<uint8_t> captured = drawn(container);
    ASSERT_EQ(container->getSpecialViewState(), 1);
    EXPECT_EQ(firstDifference(captured, live), "none") << "the frame of the capture";
    EXPECT_EQ(firstDifference(drawn(container), live), "none") << "cached";
    container->release();
}

}  // namespace
