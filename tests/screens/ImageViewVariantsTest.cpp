// The image view variants: the transforms each initialiser gives, the quarter turns' side exchange at the first
// draw, and the rounded view's whole-pixel sizing.

#include <gtest/gtest.h>

#include <vector>

#include "screens/ImageViewVariants.h"
#include "tests/screens/ScreenFixture.h"
#include "uikit/views/UIImage.h"

namespace {

class ImageVariants : public Testing::Screens {
protected:
    void TearDown() override {
        for (UIView* v : m_made) v->release();
        m_made.clear();
        Screens::TearDown();
    }
    template <class T>
    T* Made(T* view) {
        m_made.push_back(view);
        return view;
    }
    static UIImage* Image(int w, int h) {
        std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4, 255);
        return UIImage::imageWithData(pixels.data(), w, h, 4);
    }
    std::vector<UIView*> m_made;
};

TEST_F(ImageVariants, EachInitialiserGivesTheVariantsTransform) {
    struct Case {
        UIImageView* view;
        float a, b, d;  // of the transform
    };
    UIImage* image = Image(10, 10);
    const Case cases[] = {
        {Made(MirroredImageView::_alloc_impl())->init(), -1, 0, 1},
        {Made(MirroredImageView::_alloc_impl())->initWithImage(image), -1, 0, 1},
        {Made(FlippedImageView::_alloc_impl())->init(), 1, 0, 1},  // init leaves a flipped view unflipped
        {Made(FlippedImageView::_alloc_impl())->initWithImage(image), 1, 0, -1},
        {Made(RotatedImage180::_alloc_impl())->init(), -1, 0, -1},
        {Made(RotatedImage90C::_alloc_impl())->init(), 0, -1, 0},
        {Made(RotatedImage270C::_alloc_impl())->init(), 0, 1, 0},
    };
    int k = 0;
    for (const Case& c : cases) {
        const CGAffineTransform t = c.view->transform;
        EXPECT_NEAR(t.a, c.a, 1e-6f) << k;
        EXPECT_NEAR(t.b, c.b, 1e-6f) << k;
        EXPECT_NEAR(t.d, c.d, 1e-6f) << k;
        ++k;
    }
}

TEST_F(ImageVariants, QuarterTurnsExchangeTheirSidesAtTheFirstDrawOnly) {
    RotatedImage90C* ninety = Made(RotatedImage90C::_alloc_impl());
    ninety->init();
    ninety->frame = CGRectMake(0, 224, 11, 25);
    ninety->_Render(1.0f);
    const CGRect f = ninety->frame;
    EXPECT_FLOAT_EQ(f.origin.x, -7);
    EXPECT_FLOAT_EQ(f.origin.y, 231);
    EXPECT_FLOAT_EQ(f.size.width, 25);
    EXPECT_FLOAT_EQ(f.size.height, 11);
    ninety->_Render(1.0f);
    EXPECT_FLOAT_EQ(ninety->frame->size.width, 25);
    RotatedImage180* half = Made(RotatedImage180::_alloc_impl());
    half->init();
    half->frame = CGRectMake(0, 224, 11, 25);
    half->_Render(1.0f);
    EXPECT_FLOAT_EQ(half->frame->size.width, 11);
}

TEST_F(ImageVariants, RoundedViewsPutTheCentredImageOnWholePixels) {
    struct Case {
        float design, frame;
        int image;
        float after;
    };
    const Case cases[] = {
        {100, 100, 51, 101},   // odd slack at the design size: one pixel more
        {100, 101, 51, 101},   // whole slack: kept
        {100, 101, 50, 100},   // odd slack away from the design size: back to it
        {100, 100, 104, 100},  // the image wider by an even count: kept
    };
    for (const Case& c : cases) {
        // As a layout makes it: init, then its frame (the design frame), then perhaps a frame of the screen's.
        RoundedImageView* view = Made(RoundedImageView::_alloc_impl());
        view->init();
        view->frame = CGRectMake(0, 0, c.design, 20);
        if (c.frame != c.design) view->frame = CGRectMake(0, 0, c.frame, 20);
        view->setImage(Image(c.image, 20));
        EXPECT_FLOAT_EQ(view->frame->size.width, c.after) << c.frame << " " << c.image;
        view->setImage(Image(c.image, 20));
        EXPECT_FLOAT_EQ(view->frame->size.width, c.after) << "again " << c.frame << " " << c.image;
    }
}

}  // namespace
