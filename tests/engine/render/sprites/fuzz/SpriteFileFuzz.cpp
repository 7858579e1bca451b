// Any bytes as a sprite file: refused or read, then every frame, animation and step is touched and a sprite
// walks its animations.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/render/PxSprite.h"
#include "engine/render/PxSpriteData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* buffer = new unsigned char[size ? size : 1];
    if (size) std::memcpy(buffer, data, size);
    auto* sprite = new pellix::PxSpriteData();
    if (sprite->init(buffer, size)) {
        pellix::PxSprite s;
        s.initData(sprite);
        for (unsigned a = 0; a < sprite->getAnimationCount(); ++a) {
            s.setAnimation(static_cast<uint8_t>(a), 0);
            for (long t = -500; t <= 2000; t += 250) s.setTime(t);
            s.nextFrame();
            s.prevFrame();
        }
        for (unsigned f = 0; f <= sprite->getFrameCount(); ++f) s.setFrame(static_cast<uint8_t>(f));
        s.setMirrored(true);
        s.setFlipped(true);
    } else {
        delete sprite;
    }
    return 0;
}
