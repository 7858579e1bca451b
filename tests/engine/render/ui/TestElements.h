#pragma once
// The tests' element classes and the factory that makes them from layout records: one class byte in front of
// each record, 0 a plain test element, 1 a test container; any other byte names no class.

#include <string>
#include <vector>

#include "engine/render/PxUIContainer.h"
#include "engine/render/PxUIElement.h"

namespace qvtest {

// Appends what reaches each element, "<name> began", "<name> moved" or "<name> ended", to a shared log.
class TestElement : public pellix::PxUIElement {
public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    bool takesTouches = true;
    void setId(uint32_t id) { m_id = id; }

protected:
    void note(const char* what) {
        if (log) log->push_back(name + " " + what);
    }
    bool myTouchBegan(int32_t&, const pellix::PxTouchArgs&) override {
        note("began");
        return takesTouches;
    }
    bool myTouchMoved(int32_t&, const pellix::PxTouchArgs&) override {
        if (m_iTouchStartX == -1) return false;
        note("moved");
        return takesTouches;
    }
    // Only an element that saw the press takes its release, as a button would.
    bool myTouchEnded(int32_t&, const pellix::PxTouchArgs&) override {
        if (m_iTouchStartX == -1) return false;
        note("ended");
        return takesTouches;
    }
    void myTouchCancelled() override { note("cancelled"); }
    void myUpdate(float) override {}
    void myRender(pellix::PxGraphics* graphics) override {
        note("render");
        drawRect(graphics);
    }
};

// Exposes the content rectangle, whose size nothing else changes.
class TestContainer : public pellix::PxUIContainer {
public:
    pellix::PxRect& content() { return m_contentRect; }
    void setId(uint32_t id) { m_id = id; }
    int32_t position() const { return m_iScrollDirection == 1 ? m_contentRect.x : m_contentRect.y; }
};

class TestFactory : public pellix::PxUIElementFactory {
public:
    pellix::PxUIElement* createElement(Qel::IO::ByteReader& record) override {
        const uint8_t kind = record.u8();
        if (!record.ok()) return nullptr;
        if (kind == 0) return new TestElement;
        if (kind == 1) return new TestContainer;
        return nullptr;
    }
};

}  // namespace qvtest
