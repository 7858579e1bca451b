// The layout-record reader on any bytes: it must stop at the buffer's end, refuse nesting it cannot afford, and
// leave a tree that lays out, sorts, routes touches and scrolls without fault. The first byte picks the scale.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "tests/engine/render/ui/TestElements.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const float scale = (data[0] & 1) ? 2.0f : 1.0f;
    qvtest::TestFactory factory;
    Qel::IO::ByteReader record(data + 1, size - 1);
    std::unique_ptr<pellix::PxUIElement> root(pellix::PxUIElement::readXmlElement(record, &factory, scale));
    if (!root) return 0;
    root->finalize();
    if (auto* c = dynamic_cast<pellix::PxUIContainer*>(root.get())) {
        c->sort();
        pellix::PxUIContainer::findByID(c, 1);
        c->m_iScrollDirection = data[0] & 2 ? 1 : 0;
        c->sizeToChildren();
    }
    int32_t response = -1;
    pellix::PxTouchArgs touch;
    const pellix::PxRect at = root->getClipBounds();
    touch.x = touch.prevX = at.x + at.width / 2;
    touch.y = touch.prevY = at.y + at.height / 2;
    root->touchBegan(response, touch);
    touch.y += 30;
    touch.time = 0.05;
    root->touchMoved(response, touch);
    touch.time = 0.1;
    root->touchEnded(response, touch);
    for (int frame = 0; frame < 8; ++frame) root->update(0.1f);
    root->touchBegan(response, touch);
    root->touchCancelled();
    return 0;
}
