#pragma once
// The element that holds other elements: it owns its children, lays them out as a vertical or horizontal list or
// leaves them where they are, can fit itself to them, clips them to its bounds when it draws and routes touches
// to them front to back. A container that scrolls holds a press for a moment before passing it to the children,
// so that a drag can become a scroll instead.
//
// The first child is the front-most: drawn last, offered touches first.

#include <cstdint>

#include "engine/render/PxUIElement.h"

namespace pellix {

class PxUIContainer : public PxUIElement {
public:
    enum ContainerType : int32_t {
        CONTAINER_FREE = 0,        // children keep their own positions
        CONTAINER_VERTICAL = 1,    // visible children stacked downwards from y 0, each keeping its x
        CONTAINER_HORIZONTAL = 2,  // all children, visible or not, side by side from x 0, each keeping its y
    };

    PxUIContainer();
    ~PxUIContainer() override;

    ContainerType getContainerType() const { return m_containerType; }
    void setContainerType(ContainerType type) { m_containerType = type; }
    int32_t getPadding() const { return m_iPadding; }
    void setPadding(int32_t padding) { m_iPadding = padding; }
    bool getSizeToChildren() const { return m_bSizeToChildren; }
    void setSizeToChildren(bool on) { m_bSizeToChildren = on; }

    // Appends the child at the back, taking it from another container first; nothing when it is already here.
    void addChildElement(PxUIElement* child);
    // False, changing nothing, for an element that is not a child. The child is not deleted.
    bool removeChildElement(PxUIElement* child);
    void removeAllChildren(bool deleteChildren);
    void moveToFront(PxUIElement* child);
    void moveToBack(PxUIElement* child);
    const PxLinkedList& getChildren() const { return m_children; }

    void adjustSpacing();
    // Moves the children so the top-left child corner lands on (0, 0) and encloses them, plus the border padding.
    void sizeToChildren();
    void finalize() override;
    // Clips to the container's bounds, draws its background and then its children from the back to the front.
    void render(PxGraphics* graphics) override;
    void update(float dt) override;

    bool sendTouchBeganToChildren(int32_t& response, const PxTouchArgs& args);
    // Descending z-index, containers first; equal z-indexes keep their order.
    void sort();
    static int32_t zsort(void* context, PxLinkedList::Node* a, PxLinkedList::Node* b);
    // The root itself when its id matches, else the first match depth first; null when nothing matches.
    static PxUIElement* findByID(PxUIContainer* root, unsigned long id);

    // Reads the child count and the children, adding each to the container. False at the first child that
    // cannot be read, keeping those read so far; the reader fails too when the list runs past its end.
    static bool readXmlChildElements(Qel::IO::ByteReader& record, PxUIContainer* container, PxUIElementFactory* factory,
                                     float scale);

    // Records may nest containers only this deep, so that a hostile record cannot exhaust the stack.
    static constexpr int32_t kMaxRecordDepth = 32;

    float getHoldTimer() const { return m_fHoldTimer; }
    bool childrenHaveTouch() const { return m_bChildrenHaveTouch; }

protected:
    void updateBounds() override;
    void updateAlpha() override;
    void myUpdate(float dt) override;
    void myRender(PxGraphics* graphics) override;
    bool myTouchBegan(int32_t& response, const PxTouchArgs& args) override;
    bool myTouchMoved(int32_t& response, const PxTouchArgs& args) override;
    bool myTouchEnded(int32_t& response, const PxTouchArgs& args) override;
    void myTouchCancelled() override;
    bool readXmlAttributes(Qel::IO::ByteReader& record, float scale) override;
    bool readXmlNodes(Qel::IO::ByteReader& record, PxUIElementFactory* factory, float scale) override;

private:
    friend class PxUIElement;

    bool sendTouchMovedToChildren(int32_t& response, const PxTouchArgs& args);
    // The children are forgotten by the list; their parent links are cleared first, so none points back here.
    void releaseChildren(bool deleteChildren);

    ContainerType m_containerType = CONTAINER_FREE;
    int32_t m_iPadding = 0;
    bool m_bSizeToChildren = false;
    PxLinkedList m_children;
    float m_fHoldTimer = 0;
    PxTouchArgs m_heldTouch;
    bool m_bChildrenHaveTouch = false;

    static int32_t s_iRecordDepth;
};

}  // namespace pellix
