// The screens' 2D particle readers on arbitrary bytes: the first byte picks the listing (odd) or an effect file
// (even). An effect that is built is played into a view for a second of steps, and must hold no more than its
// file could describe.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "content/particles2d/Particles2dWriter.h"
#include "engine/core/PxUtil.h"
#include "screens/ParticleEffectFactory.h"
#include "screens/Particles2d.h"
#include "tests/fuzz_seeds.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/views/UIView.h"

namespace P2 = Quorvane::Content::Particles2d;

void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    std::vector<P2::ListingEntry> listing;
    std::vector<uint8_t> bytes;
    for (const P2::NamedEffect& e : P2::DefaultEffects()) {
        if (P2::WriteEffect(e.effect, bytes)) seeds.push_back(qv_fuzz::withHead({0}, bytes));
        listing.push_back({e.id, e.name});
    }
    if (P2::WriteListing(listing, bytes)) seeds.push_back(qv_fuzz::withHead({1}, bytes));
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qv_fuzz::writeSeeds();
    qv_fuzz::discardLog();
    // A bounded pool: files of endless streams of long-lived particles would otherwise fill the memory.
    ParticleFactory::getInstance()->m_maxPages = 50;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Kestrin::dAutoPool* pool = Kestrin::dAutoPool::_alloc_impl();
    pool->init();
    if (data[0] & 1) {
        ParticleEffectFactory factory(nullptr);
        factory.loadEffectListing(data + 1, size - 1, "fuzz");
        for (uint32_t id = 0; id < ParticleEffectFactory::kEffectCount; ++id)
            if (std::string(factory.getEffectFileName(id)).size() > ParticleEffectFactory::kNameSize - 2) std::abort();
    } else {
        std::string reason;
        ParticleEffect2d* effect = ParticleEffectFactory::readParticleEffect(data + 1, size - 1, reason);
        if (effect) {
            // Each emitter record takes at least 60 bytes.
            if (size_t(effect->getEmitters().getSize()) * 60 > size) std::abort();
            pellix::PxUtil::seedRandom(1);
            UIView* view = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 100, 100));
            for (auto* n = effect->getEmitters().getFirst(); n; n = n->getNext())
                static_cast<ParticleEmitter*>(n)->setRenderTarget(view);
            effect->play();
            for (int i = 0; i < 30; ++i) effect->update(0.034f);
            delete effect;
            if (view->subviewCount() != 0) std::abort();  // every particle went back to the pool
            view->release();
        } else if (reason.empty()) {
            std::abort();  // a refusal always says why
        }
    }
    pool->release();
    return 0;
}
