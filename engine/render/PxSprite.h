#pragma once
// A drawable sprite: a texture sheet with its sprite data, the current animation, step, time, position and
// flip state. Times are milliseconds; coordinates are 2D screen pixels with y down.

#include <cstdint>

#include "engine/core/PxRect.h"
#include "engine/core/PxRefObject.h"
#include "engine/render/PxSpriteData.h"

namespace pellix {

class PxGraphics;
class PxRenderBatch;
class PxTexture;
class PxStream;

class PxSprite : public PxRefObject {
public:
    enum Options : uint16_t {
        OptionFlipped = 1,
        OptionMirrored = 2,
        OptionReverse = 4,
        OptionHidden = 8,
        OptionIgnoreRef = 0x10,
        OptionOffset = 0x20,
    };
    // Render flag bits handed to the 2D graphics.
    enum RenderFlags : uint32_t { RenderFlip = 1, RenderMirror = 2 };
    static constexpr uint8_t kNoAnimation = 255;

    PxSprite() = default;
    ~PxSprite() override { cleanup(); }
    PxSprite(const PxSprite&) = delete;
    PxSprite& operator=(const PxSprite&) = delete;

    void init(PxTexture* image, PxSpriteData* data) {
        initImage(image);
        initData(data);
    }
    void initImage(PxTexture* image);
    void initData(PxSpriteData* data);
    void cleanup();

    PxTexture* getImage() const { return m_pImage; }
    PxSpriteData* getData() const { return m_pData; }
    uint32_t getRenderOp() const { return m_uiRenderOp; }
    void setRenderOp(uint32_t op) {
        m_uiRenderOp = op;
        updateRenderFlags();
    }
    uint32_t getRenderFlags() const { return m_uiRenderFlags; }

    void setFlipped(bool on) { setOptionAndUpdate(OptionFlipped, on); }
    void setMirrored(bool on) { setOptionAndUpdate(OptionMirrored, on); }
    void setReverseAnimation(bool on) { setOption(OptionReverse, on); }
    void setVisible(bool on) { setOption(OptionHidden, !on); }
    void setIgnoreRef(bool on) { setOption(OptionIgnoreRef, on); }
    void setOffset(bool on) { setOption(OptionOffset, on); }
    void setFlags(uint16_t flags);
    uint16_t getFlags() const { return m_uiFlags; }

    void setPosition(float x, float y);
    float getX() const { return m_fX; }
    float getY() const { return m_fY; }

    int16_t getWidth() const { return static_cast<int16_t>(m_frameRect.width); }
    int16_t getHeight() const { return static_cast<int16_t>(m_frameRect.height); }
    int16_t getWidth(uint8_t frame) const;
    int16_t getHeight(uint8_t frame) const;
    int getFrameCount() const { return m_pData ? m_pData->getFrameCount() : 1; }
    int getNumAnimations() const { return m_pData ? m_pData->getAnimationCount() : 0; }
    int getAnimationLength() const;
    // Length x 1000 / rate; an animation with rate 0 lasts 0 ms (it holds its first step).
    int32_t getAnimationDuration(uint8_t animation) const;
    int32_t getAnimationDuration() const { return m_iEndTime - m_iStartTime; }
    int getAnimationRate() const;
    int32_t getTime() const { return m_iTime; }
    int32_t getEndTime() const { return m_iEndTime; }
    uint8_t getAnimation() const { return m_uiAnimation; }
    uint8_t getStep() const { return m_uiStep; }
    uint8_t getPaintFrame() const { return m_uiPaintFrame; }
    bool isFinished() const;
    bool doesLoop() const;

    void setAnimation(uint8_t animation, long start);
    // Whether the step changed.
    bool setTime(long t);
    void setFrame(uint8_t frame);
    void nextFrame();
    void prevFrame();

    int16_t getAnimFrameX() const;
    int16_t getAnimFrameY() const;
    void getRect(PxRect* out, short x, short y) const;
    void getPaintRect(PxRect* out, short x, short y) const;
    void getReferencePoints(short* x, short* y) const;
    void getImageSourceRect(PxRect& out) const;
    const PxRect& getFrameRect() const { return m_frameRect; }
    const PxRect& getCurrentPaintRect() const { return m_paintRect; }

    void updateFrameRect() { getRect(&m_frameRect, static_cast<short>(m_fX), static_cast<short>(m_fY)); }
    void updatePaintRect() { getPaintRect(&m_paintRect, static_cast<short>(m_fX), static_cast<short>(m_fY)); }
    void updatePaintFrame();
    void updateRenderFlags();

    int16_t getAnimationWidth(uint8_t animation) {
        setAnimation(animation, 0);
        return getWidth();
    }
    int16_t getAnimationHeight(uint8_t animation) {
        setAnimation(animation, 0);
        return getHeight();
    }

    // Painting through the 2D graphics. Every form but the frame form draws nothing while the sprite or its
    // current step is hidden.
    void paint(PxGraphics* g);
    void paint(PxGraphics* g, short x, short y);
    void paint(PxGraphics* g, short x, short y, const PxRect& clip);
    void paint(PxGraphics* g, short x, short y, uint8_t frame);
    void paintIntoRenderBatch(PxGraphics* g, short x, short y, PxRenderBatch* batch);
    void paintCentered(PxGraphics* g, short x, short y);
    void paintOp(PxGraphics* g, short x, short y, uint32_t op);
    // Selects animation a and paints with the frame form, the frame being t as a byte, when t is not 0; then
    // the same for animation b with 1 - t when t is not 1. Nothing in the game calls it.
    void paintCrossfade(PxGraphics* g, short x, short y, uint8_t a, uint8_t b, float t);
    // Computes the clipped source and placement of the current image without drawing, and hands them over.
    using PaintCallback = void (*)(PxTexture* image, PxRect* source, int x, int y, int dx, int dy, unsigned long flags,
                                   void* data);
    void paint(PaintCallback callback, short x, short y, const PxRect& clip, void* data);

    bool saveToStream(PxStream* stream) const;
    [[nodiscard]] bool loadFromStream(PxStream* stream);

    bool hasAnimation() const { return m_pData && m_uiAnimation != kNoAnimation; }

private:
    void setOption(uint16_t bit, bool on) { m_uiFlags = on ? (m_uiFlags | bit) : (m_uiFlags & ~bit); }
    void setOptionAndUpdate(uint16_t bit, bool on) {
        setOption(bit, on);
        updateAll();
    }
    void updateAll() {
        updateFrameRect();
        updatePaintRect();
        updateRenderFlags();
    }
    uint8_t currentStepFlags() const;
    bool isHiddenNow() const;
    // The shared body of the painters: the current frame (or the given one) at (x, y).
    void paintFrame(PxGraphics* g, short x, short y, int frame, bool subtractBoxRef, PxRenderBatch* batch);

    PxRect m_frameRect{0, 0, 0, 0};
    PxRect m_paintRect{0, 0, 0, 0};
    PxTexture* m_pImage = nullptr;
    PxSpriteData* m_pData = nullptr;
    uint32_t m_uiRenderOp = 0;
    uint32_t m_uiRenderFlags = 0;
    int32_t m_iTime = 0;
    int32_t m_iStartTime = 0;
    int32_t m_iEndTime = 0;
    float m_fX = 0;
    float m_fY = 0;
    uint16_t m_uiFlags = 0;
    uint8_t m_uiAnimation = kNoAnimation;
    uint8_t m_uiStep = 0;
    uint8_t m_uiPaintFrame = 0;
};

}  // namespace pellix
