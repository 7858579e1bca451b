/*
 * Runs particle effects from shared descriptions and works out the size, colour and image of a
 * particle. The constructors build a fixed particle pool, a stock of free effect containers and a
 * table of descriptions. startEffect moves a container to the active list and gives it its own
 * timers; update then advances everything in fixed steps, where emitters add particles to the pool
 * and effectors and planes move them. An ended effect hands its container back for reuse. Each
 * particle points to its effect, and each effect counts its particles, so both must change
 * together.
 */
#include "engine/world/PxParticleSystem.h"

#include <cfloat>
#include <new>
#include <utility>

#include "engine/core/PxFileManager.h"
#include "engine/core/PxFileStream.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxSprite.h"
#include "engine/world/PxSceneGraph.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

using Emitter = PxParticleEmitter;
using Effector = PxParticleEffector;

// --- Running effects.

PxRunningParticleEffect::~PxRunningParticleEffect() {
    // The global force data is owned through the timer entries, so it goes before the array. After
    // a kill these pointers are null and nothing is left to free.
    if (m_pEffectorTimers)
        for (int32_t j = 0; j < m_iEffectorTimerCount; ++j) delete m_pEffectorTimers[j].global;
    delete[] m_pEmitterTimers;
    delete[] m_pEffectorTimers;
    delete[] m_pPlaneTimers;
}

// The object itself is not deleted: it lives inside a container, which goes back to the free list.
void PxRunningParticleEffect::destroy() {
    detachFromParent();
    if (m_pSystem) m_pSystem->endEffectImmediate(this);
}

// Keeps world-space forces pointing the same way in the world while the parent turns. The inverse
// of the parent's rotation combined with the effect's orientation brings each such force into
// local space, where the particles move.
void PxRunningParticleEffect::updateDownwardPass(float seconds, uint32_t mask) {
    if ((getDirtyFlags() & mask & DIRTY_TRANSFORM) && getParent() && m_pEffect && m_pEffectorTimers) {
        for (int32_t j = 0; j < m_iEffectorTimerCount && j < m_pEffect->effectorCount; ++j) {
            PxGlobalEffectorData* g = m_pEffectorTimers[j].global;
            // Effectors whose force is not in world space have no global data and need no update.
            if (!g) continue;
            PxMatrix44 rotation;
            getParent()->getWorldRotation(rotation);
            rotation.multiply(m_mOrientation);
            g->matrix.setInverse(rotation);
            g->matrix.multiply3x3(m_pEffect->effectors[j].force, g->vector);
        }
    }
    PxGraphObject::updateDownwardPass(seconds, mask);
}

// An effect without a parent counts as enabled when it is enabled itself. Otherwise all its
// ancestors must be enabled too and, if a graph is given, the topmost one must be its root, so an
// effect in a detached subtree counts as disabled.
bool PxRunningParticleEffect::isEnabledRecursive(const PxSceneGraph* graph) const {
    if (!isEnabled()) return false;
    const PxGraphObject* node = getParent();
    if (!node) return true;
    const PxGraphObject* top = node;
    for (; node; node = node->getParent()) {
        if (!node->isEnabled()) return false;
        top = node;
    }
    return !graph || top == graph->getRoot();
}

// --- Construction and tables.

PxParticleSystem::PxParticleSystem(PxGraphics* graphics, PxSceneGraph* graph, long capacity)
    : m_pGraphics(graphics), m_pSceneGraph(graph) {
    initSystem(capacity);
}

// Builds the system from a description file: the sheet name, two numbers whose product is the pool
// capacity (32 and 64 give 2048), then the effect list. On a failure the system is still set up,
// with no room for particles.
PxParticleSystem::PxParticleSystem(PxGraphics* graphics, PxSceneGraph* graph, const char* folder, const char* name,
                                   const char* extension)
    : m_pGraphics(graphics), m_pSceneGraph(graph) {
    PxFileStream* stream = PxFileManager::getInstance()->loadStreamHelper(folder, name, extension);
    if (!stream) {
        Qel::Log::Error("particle system: no description file %s/%s.%s", folder ? folder : "", name ? name : "",
                        extension ? extension : "");
        initSystem(0);
        return;
    }
    char sheet[257];
    uint32_t w = 0, h = 0;
    const bool header = stream->getSizeRemaining() >= 2 && stream->readString(sheet, sizeof sheet) >= 0 &&
                        stream->readUInt32(&w) == 4 && stream->readUInt32(&h) == 4;
    // The capacity is a particle pool allocated at once: a count no real effect needs is a damaged file.
    constexpr uint64_t kMostParticles = 1u << 20;
    // The product is taken in 64 bits. In 32 bits, 65536 times 65536 would wrap to 0 and pass the
    // test.
    if (!header || uint64_t(w) * h > kMostParticles) {
        Qel::Log::Error("particle system: description %s is cut short or asks for %llu particles", name ? name : "",
                        static_cast<unsigned long long>(uint64_t(w) * h));
        delete stream;
        initSystem(0);
        return;
    }
    // A copy, so the filter settings below leave the shared default state as it is.
    PxTexture::TextureState state = *PxG2DUtil::getDefaultTextureState();
    state.magFilter = PxTexture::MagLinear;
    state.minFilter = PxTexture::MinLinear;
    state.mipmapFilter = PxTexture::MipmapNearest;
    // The effects hold the sheet; this reference goes at the end, taking a sheet no effect uses with it.
    PxSmartPointer<PxSprite> sprite(PxG2DUtil::loadSprite(sheet, 0, state));
    initSystem(static_cast<long>(uint64_t(w) * h));
    initEffectTable(stream, sprite);
    delete stream;
}

// The id of an entry is also its slot, so in a list of three entries loadEffect refuses id 7 with
// a log line. If an id comes twice, the later entry replaces the earlier one.
void PxParticleSystem::initEffectTable(PxStream* stream, PxSprite* sprite) {
    uint32_t n = 0;
    if (stream->readUInt32(&n) != 4 || n == 0) {
        initEffectTable(0L);
        return;
    }
    // An entry takes at least an id and a string length: a count past the bytes left is a damaged file.
    if (n > stream->getSizeRemaining() / 6) {
        Qel::Log::Error("particle system: %u effects do not fit the %u bytes left", n, stream->getSizeRemaining());
        initEffectTable(0L);
        return;
    }
    initEffectTable(static_cast<long>(n));
    PxFileManager* files = PxFileManager::getInstance();
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t id = 0;
        char file[513];
        if (stream->readUInt32(&id) != 4 || stream->getSizeRemaining() < 2) {
            Qel::Log::Error("particle system: the effect list ends after %u of %u entries", i, n);
            return;
        }
        stream->readString(file, sizeof file);
        uint32_t size = 0;
        unsigned char* data = files->loadFile(files->getFileNameWithExtension(file, "dat"), &size);
        if (!data) {
            Qel::Log::Error("particle system: no effect file %s.dat", file);
            // The slot stays empty and the other effects still load.
            continue;
        }
        loadEffect(static_cast<long>(id), id, data, size, sprite);
        // loadEffect has copied the values into the effect's own arrays, so the raw bytes can go.
        delete[] data;
    }
}

PxParticleSystem::~PxParticleSystem() {
    // Comes first because a kill needs the pool and moves containers to the free list, which the
    // next line empties.
    killAllRunningEffect();
    while (PxLinkedList::Node* n = m_freeContainers.removeFirst()) delete n;
    for (int32_t i = 0; i < m_iParticleCount; ++i) delete m_pPool[i].freeData;
    delete[] m_pPool;
    delete[] m_pSort;
    delete[] m_pEffects;
    delete[] m_pIds;
}

void PxParticleSystem::initSystem(long capacity) {
    m_aQuadIndices[0] = 0;
    m_aQuadIndices[1] = 1;
    m_aQuadIndices[2] = 3;
    m_aQuadIndices[3] = 2;
    m_mBillboard = PxMatrix44::IDENTITY;
    m_uiFlags |= PSFlagDepthWrite | PSFlagDepthTest;
    initParticlePool(static_cast<int>(capacity));
    initRunningEffectTable();
    m_renderBatch.init(PxRenderBatch::ElementTriangles, 1000);
}

// The same capacity returns at once and keeps the pool with its contents. Any other value drops
// all particles; the effects' own particle counts are not touched here, so effects with live
// particles must be dealt with first.
void PxParticleSystem::initParticlePool(int n) {
    if (n == m_iCapacity) return;
    for (int32_t i = 0; i < m_iParticleCount; ++i) delete m_pPool[i].freeData;
    delete[] m_pPool;
    delete[] m_pSort;
    m_pPool = nullptr;
    m_pSort = nullptr;
    m_iParticleCount = 0;
    m_iCapacity = n > 0 ? n : 0;
    if (n <= 0) return;
    // An allocation that fails gives null instead of throwing, and the system then settles for an
    // empty pool.
    m_pPool = new (std::nothrow) PxParticle[n]();
    m_pSort = new (std::nothrow) PxParticle*[n];
    if (!m_pPool || !m_pSort) {
        m_iCapacity = -1;  // differs from 0, so the call below frees and settles at 0
        initParticlePool(0);
    }
}

// Killed effects put their containers back on the free list first, so new ones are made only to
// reach the prepared number.
void PxParticleSystem::initRunningEffectTable() {
    killAllRunningEffect();
    while (m_freeContainers.getSize() < kPreparedContainers)
        m_freeContainers.insertLast(new PxRunningParticleEffectContainer(this));
}

void PxParticleSystem::initEffectTable(long n) {
    // Running effects point into the old table.
    killAllRunningEffect();
    delete[] m_pEffects;
    delete[] m_pIds;
    // Cleared before the test on n, so a count of zero or less leaves a valid empty table.
    m_pEffects = nullptr;
    m_pIds = nullptr;
    m_iEffectCount = 0;
    if (n <= 0) return;
    m_pEffects = new PxParticleEffect[n];
    m_pIds = new uint32_t[n]();
    m_iEffectCount = static_cast<int32_t>(n);
}

// Changes the shared description, so effects already running from this slot follow the new flags
// from their next step on.
void PxParticleSystem::setFlagOnEffect(int slot, int bits, bool on) {
    PxParticleEffect* d = getEffect(slot);
    if (!d) return;
    for (int32_t k = 0; k < d->emitterCount; ++k)
        d->emitters[k].flags =
            on ? (d->emitters[k].flags | bits) : (d->emitters[k].flags & ~static_cast<uint32_t>(bits));
}

// Ends all effects and drops all particles but keeps the effect table. The end callbacks still
// run.
void PxParticleSystem::resetSystem() {
    for (int32_t i = 0; i < m_iParticleCount; ++i) {
        delete m_pPool[i].freeData;
        m_pPool[i].freeData = nullptr;
    }
    // The particles' free data is gone: the kills below must not meet it again.
    m_iParticleCount = 0;
    // With its count at zero, a kill skips its search of the pool.
    for (auto* n = m_activeEffects.getFirst(); n; n = n->getNext())
        static_cast<PxRunningParticleEffectContainer*>(n)->m_effect.m_iParticleCount = 0;
    initRunningEffectTable();
    // The capacity is unchanged, so this returns at once and the pool's memory stays in use.
    initParticlePool(m_iCapacity);
    m_iParticleCount = 0;
}

// --- Running effects.

PxRunningParticleEffect* PxParticleSystem::startEffect(const PxVector3& position, const PxMatrix44& orientation,
                                                       unsigned long key, void* parentPointer) {
    // With PSFlagUseIds the key is looked up among the ids, and the first match wins; without it
    // the key is the slot itself. An unknown key gives null.
    long slot = -1;
    if (m_uiFlags & PSFlagUseIds) {
        for (int32_t i = 0; i < m_iEffectCount; ++i)
            if (m_pIds[i] == key) {
                slot = i;
                break;
            }
    } else if (key < static_cast<unsigned long>(m_iEffectCount)) {
        slot = static_cast<long>(key);
    }
    if (slot < 0) return nullptr;

    auto* container = static_cast<PxRunningParticleEffectContainer*>(m_freeContainers.removeFirst());
    // The prepared containers are a reserve and not a limit.
    if (!container) container = new PxRunningParticleEffectContainer(this);
    m_activeEffects.insertLast(container);
    PxRunningParticleEffect* e = &container->m_effect;
    PxParticleEffect* d = &m_pEffects[slot];
    e->m_bInUse = true;
    // State 2 lets the effect emit and run its timers; a kill sets it to 0. Containers are reused,
    // so every value left from an earlier run has to be set again here.
    e->m_iState = 2;
    e->m_uiFlags = 0;
    e->m_endCallback = nullptr;
    e->m_pEndCallbackData = nullptr;
    e->m_emissionCallback = nullptr;
    e->m_pEmissionCallbackData = nullptr;
    e->m_iEffectIndex = static_cast<int32_t>(slot);
    e->m_vPosition = position;
    e->m_mOrientation = orientation;
    e->m_iStepCounter = 0;
    e->m_iParticleCount = 0;
    e->m_pEffect = d;
    e->m_vScale.set(m_fDefaultScale, m_fDefaultScale, m_fDefaultScale);
    // Kept in the effect so that a kill can free the global data without consulting the
    // description.
    e->m_iEffectorTimerCount = d->effectorCount;
    e->enable(1);
    auto* parent = static_cast<PxGraphObject*>(parentPointer);
    if (parent) {
        e->m_uiFlags |= PxRunningParticleEffect::EffectFlagAttached;
        parent->addChild(e);
    }
    e->m_pParentObject = parent;
    if (d->emitterCount > 0) {
        e->m_pEmitterTimers = new PxParticleTimer[d->emitterCount];
        for (int32_t k = 0; k < d->emitterCount; ++k) {
            const Emitter& m = d->emitters[k];
            // The timer takes the number of repeats, a counter at zero and the first delay. A
            // negative number of repeats never runs out.
            e->m_pEmitterTimers[k] = PxParticleTimer{m.repeatCount, 0, m.startDelay};
        }
    }
    if (d->effectorCount > 0) {
        e->m_pEffectorTimers = new PxParticleEffectorTimer[d->effectorCount];
        for (int32_t j = 0; j < d->effectorCount; ++j) {
            const Effector& f = d->effectors[j];
            PxParticleEffectorTimer& t = e->m_pEffectorTimers[j];
            t.loops = f.repeatCount;
            t.counter = 0;
            t.delay = f.startDelay;
            t.global = nullptr;
            if (f.worldSpace) {
                t.global = new PxGlobalEffectorData();
                // Only the effect's own orientation is undone here. The parent's rotation comes in
                // through updateDownwardPass.
                t.global->matrix.setInverse(orientation);
                t.global->matrix.multiply3x3(f.force, t.global->vector);
            }
        }
    }
    if (d->planeCount > 0) {
        e->m_pPlaneTimers = new PxParticleTimer[d->planeCount];
        for (int32_t j = 0; j < d->planeCount; ++j) {
            const Effector& f = d->planes[j];
            e->m_pPlaneTimers[j] = PxParticleTimer{f.repeatCount, 0, f.startDelay};
        }
    }
    e->update(0.0f, PxGraphObject::UPDATE_ALL);
    e->enable(1);
    return e;
}

// Starts the effect only if the probe object is in view; without a scene graph there is no test.
// Null can therefore mean out of view as well as an unknown key.
PxRunningParticleEffect* PxParticleSystem::startEffect(const PxVector3& position, const PxMatrix44& orientation,
                                                       unsigned long key, void* parent, PxGraphObject* probe) {
    if (m_pSceneGraph && !m_pSceneGraph->intersectsFrustum(probe)) return nullptr;
    return startEffect(position, orientation, key, parent);
}

// A soft end: a step counter of -1 stops emission, the living particles play out, and
// simulationStep kills the effect once none are left. An effect that is disabled or outside the
// scene ends at once.
void PxParticleSystem::endEffect(PxRunningParticleEffect* e) {
    if (!e) return;
    if (e->m_iState == 0 || !e->isEnabledRecursive(m_pSceneGraph))
        endEffectImmediate(e);
    else
        e->m_iStepCounter = -1;
}

void PxParticleSystem::endEffectImmediate(PxRunningParticleEffect* e) {
    if (e) killRunningEffect(e->m_pContainer, false);
}

// A kill takes the effect off the active list, so reading the first entry again each time is sound
// where a saved next pointer might not be. An effect started by an end callback is killed as well.
void PxParticleSystem::killAllRunningEffect() {
    while (auto* c = static_cast<PxRunningParticleEffectContainer*>(m_activeEffects.getFirst()))
        killRunningEffect(c, false);
}

// Fills the hole with the last particle, so the order is not kept: with 5 particles, removing
// number 1 moves number 4 there and leaves 4. A loop that removes while it walks must go from the
// end down. The free data is deleted before the overwrite, which would lose its pointer.
void PxParticleSystem::removeParticleAt(int i) {
    PxParticle& p = m_pPool[i];
    delete p.freeData;
    if (p.effect) --p.effect->m_iParticleCount;
    p = m_pPool[m_iParticleCount - 1];
    --m_iParticleCount;
}

// A second kill of the same effect does nothing, because m_bInUse is already false.
void PxParticleSystem::killRunningEffect(PxRunningParticleEffectContainer* c, bool deleteIt) {
    if (!c || !c->m_effect.m_bInUse) return;
    PxRunningParticleEffect* e = &c->m_effect;
    if (e->m_iParticleCount > 0)
        for (int i = m_iParticleCount - 1; i >= 0; --i)
            if (m_pPool[i].effect == e) removeParticleAt(i);
    // Marked first, so that a callback that ends the effect again finds it gone.
    e->m_bInUse = false;
    e->m_iState = 0;
    // The callback runs after the particles are gone but before the effect is detached and its
    // timers are freed, so it can still look at both.
    if (e->m_endCallback) e->m_endCallback(e, e->m_pEndCallbackData);
    e->detachFromParent();
    m_activeEffects.remove(c);
    e->m_pParentObject = nullptr;
    if (e->m_pEffectorTimers)
        for (int32_t j = 0; j < e->m_iEffectorTimerCount; ++j) delete e->m_pEffectorTimers[j].global;
    delete[] e->m_pEmitterTimers;
    delete[] e->m_pEffectorTimers;
    delete[] e->m_pPlaneTimers;
    // The container may be reused by an effect with no emitters, effectors or planes, for which
    // startEffect allocates no timers. Null pointers keep the simulation and the destructor off
    // the freed arrays.
    e->m_pEmitterTimers = nullptr;
    e->m_pEffectorTimers = nullptr;
    e->m_pPlaneTimers = nullptr;
    e->m_iEffectorTimerCount = 0;
    if (!deleteIt)
        m_freeContainers.insertLast(c);
    else
        delete c;
}

// Free particles carry their own position outside the effect and must be shifted one by one. The
// others are relative to their effect, so moving its origin is enough. An attached effect is left
// alone, as its place depends on its parent.
void PxParticleSystem::translateCoordinateSystem(const PxVector3& v) {
    for (int32_t i = 0; i < m_iParticleCount; ++i)
        if (m_pPool[i].freeData) m_pPool[i].freeData->position.add(v);
    for (auto* n = m_activeEffects.getFirst(); n; n = n->getNext()) {
        PxRunningParticleEffect& e = static_cast<PxRunningParticleEffectContainer*>(n)->m_effect;
        if (!(e.m_uiFlags & PxRunningParticleEffect::EffectFlagAttached) || !e.m_pParentObject) e.m_vPosition.add(v);
    }
}

// --- Simulation.

void PxParticleSystem::update(float dt) {
    // Time left over carries to the next call. With a step of 0.02, a dt of 0.05 runs two steps
    // and keeps 0.01. The comparison is strict, so exactly one step's worth waits.
    m_fAccumulator += dt;
    while (m_fAccumulator > m_fStep) {
        m_fAccumulator -= m_fStep;
        simulationStep();
    }
}

// Copies the particle into the pool and raises both counts. On true the pool owns its free data;
// on false, when the pool is full, the caller still does.
bool PxParticleSystem::spawnParticle(const PxParticle* particle, PxRunningParticleEffect* effect) {
    if (m_iParticleCount >= m_iCapacity) return false;
    m_pPool[m_iParticleCount] = *particle;
    m_pPool[m_iParticleCount].effect = effect;
    ++m_iParticleCount;
    ++effect->m_iParticleCount;
    return true;
}

void PxParticleSystem::spawnFromEmitter(PxRunningParticleEffect* e, int k) {
    const Emitter& m = e->m_pEffect->emitters[k];
    PxParticle p{};
    const PxVector3 point = m.getPointOnEmitter();
    p.position = point;
    p.freeData = nullptr;
    // A free particle stores the effect's placement at birth and no longer follows the effect when
    // it moves.
    if (m.flags & Emitter::EmitterFlagFree) {
        auto* f = new PxFreeParticleData();
        PxVector3 w;
        // The point is turned by the effect's orientation, then moved by its position; for an
        // attached effect the parent's transform comes last.
        e->m_mOrientation.multiply(point, w);
        w.add(e->m_vPosition);
        PxGraphObject* parent = e->m_pParentObject;
        if ((e->m_uiFlags & PxRunningParticleEffect::EffectFlagAttached) && parent) {
            parent->getWorldRotation(f->rotation);
            f->inverseRotation.setInverse(f->rotation);
            parent->getWorldTransform().multiply(w, w);
        } else {
            if ((e->m_uiFlags & PxRunningParticleEffect::EffectFlagFollowPosition) && parent)
                w.add(parent->getWorldPosition());
            f->rotation = PxMatrix44::IDENTITY;
            f->inverseRotation = PxMatrix44::IDENTITY;
        }
        f->rotation.multiply(e->m_mOrientation);
        f->position = w;
        p.freeData = f;
    }
    // The engine's 15-bit generator, so that a seed repeats a run.
    auto spread = [](float base, float s) { return base + 2.0f * s * PxUtil::getRandomf(1.0f) - s; };
    // Three separate statements fix the order of the draws, which a repeated run depends on. A
    // draw of 0.5 gives the base velocity itself, and the range reaches one spread to either side.
    const float vx = spread(m.velocity.x, m.velocitySpread.x);
    const float vy = spread(m.velocity.y, m.velocitySpread.y);
    const float vz = spread(m.velocity.z, m.velocitySpread.z);
    p.velocity.set(vx, vy, vz);
    p.rotation = (m.flags & Emitter::EmitterFlagRandomRotation)
                     ? static_cast<float>(PxUtil::getRandom(1000)) / 1000.0f * 360.0f
                     : 0.0f;
    p.startFrame = (m.flags & Emitter::EmitterFlagRandomFrame) ? PxUtil::getRandom(m.frameCount) : 0;
    p.age = 0;
    p.emitterIndex = k;
    // A refused particle's free data belongs to nobody else, so it is deleted here.
    if (!spawnParticle(&p, e)) delete p.freeData;
}

// Effects go first, so a new particle ages and moves in the step that creates it. With a life of 1
// it is removed in that same step.
void PxParticleSystem::simulationStep() {
    // A. Effects: emission and timers. The next container is read first: the current one may go.
    for (auto* n = m_activeEffects.getFirst(); n;) {
        auto* c = static_cast<PxRunningParticleEffectContainer*>(n);
        n = n->getNext();
        PxRunningParticleEffect* e = &c->m_effect;
        const PxParticleEffect* d = e->m_pEffect;
        // A duration of -1 runs until the effect is ended. An effect past its time emits nothing
        // more but stays until its last particle has gone. A duration of 0, as in a cleared slot,
        // ends on the first step.
        if (e->m_iStepCounter == -1 || (d->duration != -1 && e->m_iStepCounter >= d->duration)) {
            if (e->m_iParticleCount == 0) killRunningEffect(c, false);
            continue;
        }
        if (e->m_iState != 2) continue;
        for (int32_t k = 0; k < d->emitterCount && e->m_pEmitterTimers; ++k) {
            PxParticleTimer& t = e->m_pEmitterTimers[k];
            const Emitter& m = d->emitters[k];
            const int u = m.duration;
            const int cnt = t.counter, delay = t.delay;
            // The emitter is active for counts from delay up to but not including delay + u: a
            // delay of 10 and a duration of 5 cover 10 to 14. A duration of -1 is always active,
            // whatever the delay.
            if (u == -1 || (delay <= cnt && cnt < delay + u)) {
                int32_t count = -1;
                bool emit = false;
                if (e->m_emissionCallback) {
                    // A positive answer emits that many particles now, zero emits none, and a
                    // negative one falls back on the emitter's own interval and burst.
                    count = e->m_emissionCallback(e, k, &d->emitters[k], &t, e->m_pEmissionCallbackData);
                    emit = count > 0;
                }
                if (count < 0) {
                    count = m.burst;
                    // With a delay of 10 and an interval of 4 a burst comes at counts 10, 14, 18
                    // and so on. An interval of 0 emits nothing by itself, and testing it first
                    // avoids a division by zero.
                    emit = m.interval != 0 && (cnt - delay) % m.interval == 0;
                }
                if (emit)
                    for (int32_t i = 0; i < count && m_iParticleCount < m_iCapacity; ++i) spawnFromEmitter(e, k);
            } else if (cnt == delay + u && t.loops != 0) {
                // The increment below turns -1 into 0, so the next cycle starts on the next step,
                // now with the repeat delay. With no loops left the counter runs on past the
                // window and the emitter stays silent.
                t.counter = -1;
                if (t.loops > 0) --t.loops;
                t.delay = m.repeatDelay;
            }
            ++t.counter;
        }
        for (int32_t j = 0; j < d->effectorCount && e->m_pEffectorTimers; ++j) {
            PxParticleEffectorTimer& t = e->m_pEffectorTimers[j];
            const Effector& f = d->effectors[j];
            if (t.counter == t.delay + f.duration && t.loops != 0) {
                t.counter = -1;
                if (t.loops > 0) --t.loops;
                t.delay = f.repeatDelay;
            }
            ++t.counter;
        }
        ++e->m_iStepCounter;
    }

    // B. Particles, from the last down, so that a particle copied into a hole has been handled already.
    for (int i = m_iParticleCount - 1; i >= 0; --i) {
        PxParticle& p = m_pPool[i];
        PxRunningParticleEffect* e = p.effect;
        if (e->m_iState == 0) continue;
        ++p.age;
        const PxParticleEffect* d = e->m_pEffect;
        // Tested before the index is used to look up the emitter.
        if (p.emitterIndex < 0 || p.emitterIndex >= d->emitterCount) {
            removeParticleAt(i);
            continue;
        }
        const Emitter& m = d->emitters[p.emitterIndex];
        bool dies = p.age >= m.life;
        const uint32_t anim = Emitter::EmitterFlagAnimated | Emitter::EmitterFlagDieAtEnd;
        // An animation that neither loops nor outlives its last frame can end a particle before
        // its life does. With 8 frames at 2 steps each, a particle starting at frame 0 dies at age
        // 16, and one starting at frame 3 at age 10.
        if (!dies && (m.flags & anim) == anim && !(m.flags & Emitter::EmitterFlagLoop)) {
            const int rate = m.frameRate ? m.frameRate : 1;
            const int start = (m.flags & Emitter::EmitterFlagRandomFrame) ? p.startFrame : 0;
            dies = start + p.age / rate >= m.frameCount;
        }
        if (dies) {
            removeParticleAt(i);
            continue;
        }
        for (int32_t j = 0; j < d->effectorCount && e->m_pEffectorTimers; ++j) {
            const PxParticleEffectorTimer& t = e->m_pEffectorTimers[j];
            const Effector& f = d->effectors[j];
            // Unlike an emitter, an effector with a duration of -1 still waits for its delay.
            if (!(t.delay <= t.counter && (t.counter < t.delay + f.duration || f.duration == -1))) continue;
            if (!m.effectorApplies(j)) continue;
            switch (f.type) {
                case Effector::EffectorBoxForce:
                    // pointA must hold the smaller and pointB the larger value on each axis, or no
                    // position counts as inside. Inside the box the code goes on to the plain
                    // force.
                    if (p.position.x < f.pointA.x || p.position.x > f.pointB.x || p.position.y < f.pointA.y ||
                        p.position.y > f.pointB.y || p.position.z < f.pointA.z || p.position.z > f.pointB.z)
                        break;
                    [[fallthrough]];
                case Effector::EffectorForce: {
                    PxVector3 force = f.force;
                    // Positions and velocities are local, so a world-space force has to be turned
                    // first. A free particle uses the rotation stored at its birth, the others the
                    // effect's current one.
                    if (f.worldSpace) {
                        if ((m.flags & Emitter::EmitterFlagFree) && p.freeData)
                            p.freeData->inverseRotation.multiply3x3(f.force, force);
                        else if (t.global)
                            force = t.global->vector;
                    }
                    // Target 0 shifts the position directly and leaves no lasting motion; any
                    // other value changes the velocity, so the effect builds up over the steps.
                    if (f.target == 0)
                        p.position.add(force);
                    else
                        p.velocity.add(force);
                    break;
                }
                case Effector::EffectorAttractor: {
                    PxVector3 towards;
                    towards.subtract(f.pointA, p.position);
                    float q = towards.lengthSquared();
                    // The pull falls with the square of the distance: at distance 2 it is a
                    // quarter of the strength. Below distance 1 it stays at full strength instead
                    // of growing without bound, and right at the centre there is no direction to
                    // normalize.
                    if (q < 1.0f) {
                        if (q <= FLT_EPSILON) break;
                        q = 1.0f;
                    }
                    towards.normalize();
                    p.velocity.addScaled(towards, f.strength / q);
                    break;
                }
                default:
                    break;
            }
        }
        // Moves after the forces and before the planes, so that a plane sees the new position and
        // can correct it within the same step.
        p.position.add(p.velocity);
        for (int32_t j = 0; j < d->planeCount && e->m_pPlaneTimers; ++j) {
            const PxParticleTimer& t = e->m_pPlaneTimers[j];
            const Effector& f = d->planes[j];
            if (!(f.duration == -1 || (t.delay <= t.counter && t.counter < t.delay + f.duration))) continue;
            if (!m.planeApplies(j) || f.type != Effector::EffectorPlane) continue;
            float* pos = &p.position.x;
            float* vel = &p.velocity.x;
            const float* a = &f.pointA.x;
            const float* b = &f.pointB.x;
            // The first component of pointB that is not zero picks the axis, so a plane is always
            // perpendicular to x, y or z. If all three are zero, the plane does nothing.
            int axis = b[0] != 0 ? 0 : (b[1] != 0 ? 1 : (b[2] != 0 ? 2 : -1));
            if (axis < 0) continue;
            // pointB marks the forbidden side of pointA. With a at 0 and b at -1, a position of
            // -0.3 is mirrored to 0.3, and a speed of -2 at strength 0.5 becomes 1. The other two
            // components are scaled but keep their direction.
            if ((b[axis] > a[axis] && pos[axis] > a[axis]) || (b[axis] < a[axis] && pos[axis] < a[axis])) {
                pos[axis] = 2 * a[axis] - pos[axis];
                p.velocity.scale(f.strength);
                vel[axis] = -vel[axis];
            }
        }
    }
}

// --- What a particle shows.

float PxParticleSystem::interpolate(int from, int to, int at, PxParticleSystemInterpolation mode) {
    // Gives the share of the later key, with at counted from the earlier key and not from birth.
    // Two keys of the same age give 1, the later key, and avoid a division by zero.
    float d = static_cast<float>(to - from);
    float x = static_cast<float>(at);
    if (d == 0) return 1.0f;
    switch (mode) {
        case InterpEaseOut:
            // Fast at first: halfway through a span of 100 this gives about 83, a share of 0.83.
            // The ends still come out at exactly 0 and 100.
            x = d * x * 5 / ((d / 4 + x) * 4);
            break;
        case InterpEaseIn:
            // The mirror image, slow at first: halfway through a span of 100 it gives about 17.
            x = (d - x) * d * 5 / ((d - x + d / 4) * -4) + d;
            break;
        case InterpStep:
            // Holds the earlier key's value for the whole segment.
            return 0.0f;
        default:
            break;
    }
    return x / d;
}

// Groups the entries by effect and then by emitter. The effect pointers are compared as integers
// because C++ does not define an order between unrelated pointers; the order of the groups has no
// meaning of its own.
int PxParticleSystem::qsortFunc(const void* a, const void* b) {
    const PxParticle* p = *static_cast<const PxParticle* const*>(a);
    const PxParticle* q = *static_cast<const PxParticle* const*>(b);
    const auto ea = reinterpret_cast<uintptr_t>(p->effect), eb = reinterpret_cast<uintptr_t>(q->effect);
    if (ea != eb) return ea < eb ? -1 : 1;
    if (p->emitterIndex != q->emitterIndex) return p->emitterIndex < q->emitterIndex ? -1 : 1;
    return 0;
}

int PxParticleSystem::qsCompareFunc(void* array, long i, long j) {
    PxParticle** entries = static_cast<PxParticle**>(array);
    return qsortFunc(&entries[i], &entries[j]);
}

// Swaps the pointers in the array; the particles themselves stay where they are.
void PxParticleSystem::qsSwapFunc(void* array, long i, long j) {
    PxParticle** entries = static_cast<PxParticle**>(array);
    std::swap(entries[i], entries[j]);
}

// Gives -1 for an emitter without frames, which also keeps the modulo below from dividing by zero.
// With first frame 10, 4 frames, a rate of 3 and age 14, the step is 4: a loop wraps to image 10,
// otherwise the last image, 13, stays.
int PxParticleSystem::imageIndex(const Emitter& m, const PxParticle& p) {
    if (m.frameCount == 0) return -1;
    const bool random = (m.flags & Emitter::EmitterFlagRandomFrame) != 0;
    if (m.flags & Emitter::EmitterFlagAnimated) {
        const int rate = m.frameRate ? m.frameRate : 1;
        int f = (random ? p.startFrame : 0) + p.age / rate;
        if (m.flags & Emitter::EmitterFlagLoop)
            f %= m.frameCount;
        else if (f > m.frameCount - 1)
            f = m.frameCount - 1;
        return m.firstFrame + f;
    }
    // Without animation the image is fixed for life: the random start frame, or frameRate used as
    // an offset into the frames.
    return m.firstFrame + (random ? p.startFrame : m.frameRate);
}

namespace {

// The key segment the age lies in: k, and whether a later key follows.
template <typename Key>
int segmentOf(const Key* keys, int count, int age) {
    // Needs at least one key and ages in rising order. With ages 0, 10 and 20, age 10 still gives
    // segment 0, age 11 gives 1, and age 25 gives 2, the last key.
    int k = 0;
    while (k < count - 1 && keys[k + 1].age < age) ++k;
    return k;
}

}  // namespace

float PxParticleSystem::sizeAt(const Emitter& m, int age) {
    const int n = m.sizeKeyCount;
    if (n <= 0 || !m.sizeKeys) return 0.0f;
    const int k = segmentOf(m.sizeKeys, n, age);
    const PxParticleSizeKey& a = m.sizeKeys[k];
    // Past the last key its value holds.
    if (k >= n - 1) return a.size;
    const PxParticleSizeKey& b = m.sizeKeys[k + 1];
    // The earlier key's mode shapes the whole segment. Linear from size 10 at age 0 to 30 at age
    // 20, age 5 gives a share of 0.25 and a size of 15.
    const float t = interpolate(a.age, b.age, age - a.age, static_cast<PxParticleSystemInterpolation>(a.interpolation));
    return a.size + (b.size - a.size) * t;
}

// A tint replaces the colour keys, but alpha still comes from its own keys. Without a tint or
// colour keys the colour is white; without alpha keys alpha is 0.
PxColor PxParticleSystem::colorAt(const Emitter& m, int age, const uint8_t* tint) {
    constexpr float kInv255 = 0.003921569f;
    PxColor c(1, 1, 1, 0);
    if (tint) {
        c.r = tint[0] * kInv255;
        c.g = tint[1] * kInv255;
        c.b = tint[2] * kInv255;
    } else if (m.colorKeyCount > 0 && m.colorKeys) {
        const int n = m.colorKeyCount;
        const int k = segmentOf(m.colorKeys, n, age);
        const PxParticleColorKey& a = m.colorKeys[k];
        if (k >= n - 1) {
            c.r = a.red * kInv255;
            c.g = a.green * kInv255;
            c.b = a.blue * kInv255;
        } else {
            const PxParticleColorKey& b = m.colorKeys[k + 1];
            const float t =
                interpolate(a.age, b.age, age - a.age, static_cast<PxParticleSystemInterpolation>(a.interpolation));
            c.r = (a.red + (b.red - a.red) * t) * kInv255;
            c.g = (a.green + (b.green - a.green) * t) * kInv255;
            c.b = (a.blue + (b.blue - a.blue) * t) * kInv255;
        }
    }
    if (m.alphaKeyCount > 0 && m.alphaKeys) {
        const int n = m.alphaKeyCount;
        // Alpha keys have ages of their own, so the segment found for the colour cannot be used
        // here.
        const int k = segmentOf(m.alphaKeys, n, age);
        const PxParticleAlphaKey& a = m.alphaKeys[k];
        if (k >= n - 1) {
            c.a = a.alpha * kInv255;
        } else {
            const PxParticleAlphaKey& b = m.alphaKeys[k + 1];
            const float t =
                interpolate(a.age, b.age, age - a.age, static_cast<PxParticleSystemInterpolation>(a.interpolation));
            c.a = (a.alpha + (b.alpha - a.alpha) * t) * kInv255;
        }
    }
    return c;
}

}  // namespace pellix
