#pragma once
// The engine's own retained UI: rectangular elements placed relative to the container that holds them, aligned
// to it or to the previous sibling, with an alpha and a scale that multiply down the tree, an optional background
// and frame, property animations, two gesture responses and kinetic scrolling (PxUIScrolling.cpp). The owner
// drives a tree once per frame: update, render with the 2D graphics, and the four touch entry points.
//
// Trees are built from binary layout records through a factory the caller supplies. The records are read through
// a ByteReader, so a record or child list that runs past the buffer's end ends the reading instead of reading on.
//
// Positions and sizes are integer screen pixels with y down. Main thread only.

#include <cstddef>
#include <cstdint>

#include "engine/core/PxColor.h"
#include "engine/core/PxLinkedList.h"
#include "engine/core/PxRect.h"
#include "engine/core/PxTouchManager.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxPoint.h"
#include "runtime/codec/BufferFields.h"
#include "runtime/codec/ByteCodec.h"

namespace pellix {

class PxGraphics;
class PxUIContainer;
class PxUIElement;

// Creates the element of each layout record. What identifies an element's class in front of its record, and the
// classes themselves, belong to the factory.
class PxUIElementFactory {
public:
    virtual ~PxUIElementFactory() = default;
    // Reads the bytes that name the element's class (advancing the reader) and returns a new element of that
    // class, or null for a class it does not make or bytes that run out.
    virtual PxUIElement* createElement(Qel::IO::ByteReader& record) = 0;
};

// The record's field readers beside those of runtime/codec/BufferFields.h: each copies its little-endian value into
// dest and advances the reader; past the reader's end it leaves dest zeroed, fails the reader for good and
// returns false.
// Four signed 16-bit values: x, y, width, height.
[[nodiscard]] bool READRECT16(PxRect& dest, Qel::IO::ByteReader& record);
// Four bytes red, green, blue, alpha, each divided by 255.
[[nodiscard]] bool READCOLOR(PxColor& dest, Qel::IO::ByteReader& record);

class PxUIElement : public PxLinkedList::Node {
public:
    enum AlignH : int32_t {
        ALIGN_H_NONE = 0,
        ALIGN_H_LEFT = 1,
        ALIGN_H_CENTER = 2,
        ALIGN_H_RIGHT = 3,
        ALIGN_H_LEFT_OF_PREVIOUS = 4,
        ALIGN_H_CENTER_ON_PREVIOUS = 5,
        ALIGN_H_RIGHT_OF_PREVIOUS = 6,
    };
    enum AlignV : int32_t {
        ALIGN_V_NONE = 0,
        ALIGN_V_TOP = 1,
        ALIGN_V_CENTER = 2,
        ALIGN_V_BOTTOM = 3,
        ALIGN_V_ABOVE_PREVIOUS = 4,
        ALIGN_V_CENTER_ON_PREVIOUS = 5,
        ALIGN_V_BELOW_PREVIOUS = 6,
    };
    // Which point of the element sits on the alignment's reference point. Values above 3 act as 1.
    enum AnchorH : int32_t {
        ANCHOR_H_AUTO = 0,
        ANCHOR_H_LEFT = 1,
        ANCHOR_H_CENTER = 2,
        ANCHOR_H_RIGHT = 3,
    };
    enum AnchorV : int32_t {
        ANCHOR_V_AUTO = 0,
        ANCHOR_V_TOP = 1,
        ANCHOR_V_CENTER = 2,
        ANCHOR_V_BOTTOM = 3,
    };
    enum ScrollCallback : int32_t {
        SCROLL_BEGAN = 0,  // a drag begins
        SCROLL_ENDED = 1,  // the content has come to rest, or was released with no momentum
    };
    enum ScrollPhase : int32_t {
        ScrollFree = 0,
        ScrollOvershootStarting = 1,
        ScrollOvershooting = 2,
        ScrollSpringingBack = 3,
    };
    // Animated properties, as bits.
    enum AnimationProperty : uint32_t {
        AnimateAlpha = 1,
        AnimatePosition = 2,
        AnimateScale = 4,
    };

    using ScrollCallbackFunction = void (*)(PxUIElement* element, void* data);
    using AnimationCompleteFunction = void (*)(unsigned long id, void* data);

    // The scrolling tuning, shared by every element; getMutableScrollConstants changes it at run time.
    struct ScrollConstants {
        float friction;        // change of the free velocity per second, against its sign (negative)
        float stopSpeed;       // free scrolling stops when the velocity crosses this toward 0
        float maxSpeed;        // the velocity is clamped to +-this
        float unused;          // read by nothing
        float bounceRecede;    // share of the peak overshoot that must recede before the spring-back
        float bounceTimeout;   // longest spring-back, seconds
        float overshootBrake;  // overshoot deceleration = -velocity * this, per second
        float minBounceSpeed;  // slowest spring-back start speed
        float minEdgeSpeed;    // slowest outward speed of content released outside its range
        float releasePause;    // a finger held still longer than this before lifting leaves no momentum
        float noSnapTarget;    // the pending snap position meaning "no snap pending"
        float holdDelay;       // seconds a press waits in a scrollable container before its children get it
    };
    static const ScrollConstants* const s_kScrollConstants;
    static ScrollConstants* getMutableScrollConstants();

    class PxUIAnimation : public PxLinkedList::Node {
    public:
        explicit PxUIAnimation(unsigned long id) : m_id(static_cast<uint32_t>(id)) {}
        ~PxUIAnimation() override = default;

        uint32_t m_id;
        uint32_t m_properties = 0;
        float m_fRemaining = 0;
        float m_fDuration = 1.0f;
        float m_fDelay = 0;
        InterpolationTp m_interpolation = InterpolationLinear;
        bool m_bStarted = false;
        float m_fFromAlpha = 0, m_fToAlpha = 0;
        int16_t m_iFromX = 0, m_iToX = 0, m_iFromY = 0, m_iToY = 0;
        float m_fFromScale = 0, m_fToScale = 0;
        AnimationCompleteFunction m_pCallback = nullptr;
        void* m_pCallbackData = nullptr;
    };

    PxUIElement();
    ~PxUIElement() override;

    virtual void finalize();
    // Draws the element with its effective scale and alpha, when it is visible.
    virtual void render(PxGraphics* graphics);
    virtual void update(float dt);
    virtual void setLocalBounds(int32_t x, int32_t y, int32_t width, int32_t height);
    // Each returns whether the touch was taken; response is the caller's response value.
    virtual bool touchBegan(int32_t& response, const PxTouchArgs& args);
    virtual bool touchMoved(int32_t& response, const PxTouchArgs& args);
    virtual bool touchEnded(int32_t& response, const PxTouchArgs& args);
    virtual void touchCancelled();
    // Reads the element's record from the reader's position: true when the whole record was there.
    virtual bool loadFromXML(Qel::IO::ByteReader& record, PxUIElementFactory* factory, float scale);
    virtual void print() {}  // A diagnostic dump this program does not print.

    // Creates the element of the record at the reader's position through the factory and loads it. Null when the
    // factory makes nothing or the record runs past the buffer's end (the half-read element is deleted).
    static PxUIElement* readXmlElement(Qel::IO::ByteReader& record, PxUIElementFactory* factory, float scale);

    uint32_t getType() const { return m_type; }
    int32_t getUserType() const { return m_iUserType; }
    void setUserType(int32_t type) { m_iUserType = type; }
    uint32_t getID() const { return m_id; }
    AlignH getAlignH() const { return m_alignH; }
    AlignV getAlignV() const { return m_alignV; }
    AnchorH getAnchorH() const { return m_anchorH; }
    AnchorV getAnchorV() const { return m_anchorV; }
    int32_t getBorderPaddingX() const { return m_iBorderPaddingX; }
    int32_t getBorderPaddingY() const { return m_iBorderPaddingY; }
    void setBorderPaddingX(int32_t x) { m_iBorderPaddingX = x; }
    void setBorderPaddingY(int32_t y) { m_iBorderPaddingY = y; }
    void setBorderPadding(int32_t x, int32_t y) {
        m_iBorderPaddingX = x;
        m_iBorderPaddingY = y;
    }
    uint16_t getZIndex() const { return m_iZIndex; }
    void setZIndex(uint16_t z) { m_iZIndex = z; }
    void setFillColor(const PxColor& c) { m_fillColor = c; }
    void setFillColor(float r, float g, float b, float a) { m_fillColor.set(r, g, b, a); }
    void setFrameColor(const PxColor& c) { m_frameColor = c; }
    const PxColor& getFillColor() const { return m_fillColor; }
    const PxColor& getFrameColor() const { return m_frameColor; }
    int32_t getFrameWidth() const { return m_iFrameWidth; }
    // The siblings in the parent's list; null for an element without a parent.
    PxUIElement* getPrevious() const;
    PxUIElement* getNext() const;
    PxUIContainer* getParent() const { return m_pParent; }
    PxRect getWorldBounds() const { return m_worldBounds; }
    const PxRect& getClipBounds() const { return m_clipBounds; }
    PxRect getLocalBounds() const { return PxRect(m_iLocalX, m_iLocalY, m_worldBounds.width, m_worldBounds.height); }
    const PxPoint& getInitialSize() const { return m_initialSize; }
    float getAlpha() const { return m_fAlpha; }
    float getEffectiveAlpha() const { return m_fEffectiveAlpha; }
    float getScale() const { return m_fScale; }
    float getEffectiveScale() const { return m_fEffectiveScale; }
    int32_t getTouchStartX() const { return m_iTouchStartX; }
    int32_t getTouchStartY() const { return m_iTouchStartY; }

    void setAlignH(AlignH a);
    void setAlignV(AlignV a);
    void setAlignment(AlignH h, AlignV v);
    void setAnchorH(AnchorH a);
    void setAnchorV(AnchorV a);
    void setAnchor(AnchorH h, AnchorV v);

    void move(int32_t dx, int32_t dy);
    // Clamped to 0-1.
    void setAlpha(float a);
    void setScale(float s);
    // The element's own alpha, not the effective one, decides.
    bool isVisible() const { return m_bVisible && m_fAlpha > 0.01f; }
    void calculateAlignment();
    // The background and the frame, inside the clip bounds: the fill is inset by the frame width.
    void drawRect(PxGraphics* graphics);
    void detachFromParentElement();
    void moveToFront();
    void moveToBack();

    // Stores the pair in the first free entry of two; nothing when both are used.
    void installGestureResponse(PxTouchGestureType gesture, int32_t response);

    // Animations: between initAnimation and commitAnimation, setLocalBounds, move, setAlpha and setScale record
    // their change in the animation being defined instead of applying it.
    void initAnimation(unsigned long id, float duration, InterpolationTp interpolation, float delay);
    void setAnimationCompleteCB(AnimationCompleteFunction callback, void* data);
    void commitAnimation();
    // No callback runs; the properties keep their current values.
    void cancelAnimation(unsigned long id);
    void cancelAllAnimations();
    void updateAnimations(float dt);
    int32_t getAnimationCount() const { return m_animations.getSize(); }

    // Scrolling (PxUIScrolling.cpp).
    bool isScrollable(const PxRect& content) const;
    int32_t getYScrollVal() const { return m_iScrollDirection == 0 ? m_contentRect.y : 0; }
    int32_t getXScrollVal() const { return m_iScrollDirection == 1 ? m_contentRect.x : 0; }
    const PxRect& getContentRect() const { return m_contentRect; }
    void setScrollVelocity(float v);
    float getScrollVelocity() const { return m_fVelocity; }
    int32_t getScrollPhase() const { return m_iScrollPhase; }
    void stopScrollBounce() { m_iScrollPhase = ScrollFree; }
    void setScrollCB(ScrollCallback which, ScrollCallbackFunction callback, void* data);
    void autoPanToPosition(int32_t target);
    bool isAutoPanning() const { return m_bAutoPan; }
    bool touchBeganScrolling(PxRect& content, const PxTouchArgs& args);
    bool touchMovedScrolling(PxRect& content, const PxTouchArgs& args);
    bool touchEndedScrolling(PxRect& content, const PxTouchArgs& args);
    void updateScrolling(PxRect& content, float dt);

    // Plain fields: no operation of the elements writes them after construction.
    bool m_bVisible = true;
    bool m_bDrawBackground = true;
    int32_t m_iScrollDirection = -1;  // -1 no scrolling, 0 vertical, 1 horizontal
    bool m_bBounces = true;           // out-of-range content overshoots and springs back
    bool m_bFreeScrolling = false;    // no clamping, overshoot or spring-back at all

protected:
    friend class PxUIContainer;

    virtual bool myTouchBegan(int32_t& response, const PxTouchArgs& args) = 0;
    virtual bool myTouchMoved(int32_t& response, const PxTouchArgs& args) = 0;
    virtual bool myTouchEnded(int32_t& response, const PxTouchArgs& args) = 0;
    virtual void myTouchCancelled() = 0;
    virtual void myUpdate(float dt) = 0;
    virtual void myRender(PxGraphics* graphics) = 0;
    virtual bool readXmlAttributes(Qel::IO::ByteReader& record, float scale);
    virtual bool readXmlNodes(Qel::IO::ByteReader& record, PxUIElementFactory* factory, float scale);
    virtual void updateBounds();
    virtual void updateAlpha();
    virtual void updateScale();

    // The content position, size and the element's size along the scroll axis.
    int32_t& scrollPosition(PxRect& content) { return m_iScrollDirection == 1 ? content.x : content.y; }
    int32_t scrollContentSize(const PxRect& content) const {
        return m_iScrollDirection == 1 ? content.width : content.height;
    }
    int32_t scrollViewSize() const { return m_iScrollDirection == 1 ? m_worldBounds.width : m_worldBounds.height; }
    void runScrollCallback(ScrollCallback which);
    // Starts the parabola toward the edge that is `distance` away, or ends at the edge at once when the content
    // is already there (or past it), where the parabola would have no finite acceleration.
    void beginSpringBack(PxRect& content, float distance);
    void endAtEdge(PxRect& content);

    uint32_t m_type = 0;
    int32_t m_iUserType = 0;
    uint32_t m_id = 0;
    uint16_t m_iZIndex = 0;
    bool m_bFlag = true;
    PxRect m_worldBounds{0, 0, 0, 0};
    PxRect m_clipBounds{0, 0, 0, 0};
    PxPoint m_initialSize;
    int32_t m_iLocalX = 0;
    int32_t m_iLocalY = 0;
    int32_t m_iBorderPaddingX = 0;
    int32_t m_iBorderPaddingY = 0;
    PxUIContainer* m_pParent = nullptr;
    PxRect m_contentRect{0, 0, 0, 0};
    float m_fAlpha = 1.0f;
    float m_fEffectiveAlpha = 1.0f;
    float m_fScale = 1.0f;
    float m_fEffectiveScale = 1.0f;
    int32_t m_iTouchStartX = -1;
    int32_t m_iTouchStartY = -1;
    float m_fLastTouchTime = 0;
    AlignH m_alignH = ALIGN_H_NONE;
    AlignV m_alignV = ALIGN_V_NONE;
    AnchorH m_anchorH = ANCHOR_H_AUTO;
    AnchorV m_anchorV = ANCHOR_V_AUTO;
    PxColor m_fillColor{0, 0, 0, 0};
    PxColor m_frameColor{0, 0, 0, 0};
    int32_t m_iFrameWidth;
    PxLinkedList m_animations;
    PxUIAnimation* m_pDefiningAnimation = nullptr;

    // Scrolling state.
    int32_t m_iDragStart = 0;
    float m_fVelocity = 0;
    float m_fPhaseVelocity = 0;  // v0 of the current overshoot or spring-back
    float m_fPhasePosition = 0;  // p0
    float m_fSnapPosition;
    float m_fSnapTimer = 0;
    float m_fFriction;
    float m_fPhaseTime = 0;  // t
    float m_fPeakOvershoot = 0;
    float m_fPhaseAcceleration = 0;  // a
    bool m_bPastEnd = false;
    int32_t m_iScrollPhase = ScrollFree;
    bool m_bAutoPan = false;
    int32_t m_iAutoPanTarget = 0;
    int32_t m_iAutoPanStart = 0;
    float m_fAutoPanDuration = 0;
    float m_fAutoPanElapsed = 0;

    struct GestureResponse {
        int32_t gesture = GestureNone;
        int32_t response = 0;
    };
    GestureResponse m_gestureResponses[2];
    ScrollCallbackFunction m_scrollCallbacks[2] = {nullptr, nullptr};
    void* m_scrollCallbackData[2] = {nullptr, nullptr};
};

}  // namespace pellix
