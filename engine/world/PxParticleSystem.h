#pragma once
// The 3D particle system of a scene: a table of effect definitions with their ids, a fixed pool of particles,
// and the running effects, which are scene-graph nodes so that an effect hung under a moving object follows it.
// Particles advance in fixed simulation steps of a little above 1/60 s, whatever the frame rate.

#include <cstdint>

#include "engine/core/PxColor.h"
#include "engine/core/PxLinkedList.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxVector.h"
#include "engine/render/PxRenderBatch.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxParticleEffect.h"

namespace pellix {

class PxGraphics;
class PxSceneGraph;
class PxParticleSystem;
class PxRunningParticleEffect;
class PxRunningParticleEffectContainer;

struct PxFreeParticleData {
    PxMatrix44 rotation = PxMatrix44::IDENTITY;
    PxVector3 position{0, 0, 0};
    PxMatrix44 inverseRotation = PxMatrix44::IDENTITY;
};

// A world-space force turned into a running effect's local space.
struct PxGlobalEffectorData {
    PxMatrix44 matrix = PxMatrix44::IDENTITY;
    PxVector3 vector{0, 0, 0};
};

struct PxParticleTimer {
    int16_t loops = 0;
    int16_t counter = 0;
    int16_t delay = 0;
};
struct PxParticleEffectorTimer : PxParticleTimer {
    PxGlobalEffectorData* global = nullptr;
};

struct PxParticle {
    int32_t age;
    PxVector3 position;
    PxVector3 velocity;
    float rotation;
    int32_t startFrame;
    int32_t emitterIndex;
    PxFreeParticleData* freeData;
    PxRunningParticleEffect* effect;
};

class PxRunningParticleEffect : public PxGraphObject {
public:
    enum EffectFlags : uint32_t {
        EffectFlagAttached = 1,
        EffectFlagTinted = 4,
        EffectFlagFollowPosition = 8,
    };
    using EndCallback = void (*)(PxRunningParticleEffect* effect, void* data);
    using EmissionCallback = int32_t (*)(PxRunningParticleEffect* effect, int emitter, PxParticleEmitter* definition,
                                         PxParticleTimer* timer, void* data);

    PxRunningParticleEffect() = default;
    ~PxRunningParticleEffect() override;

    // Detaches the node and hands it back to its system instead of deleting it.
    void destroy() override;
    // Keeps world-space forces of an attached effect in their world direction while the parent turns.
    void updateDownwardPass(float seconds, uint32_t mask) override;

    // Enabled, and every ancestor enabled up to the scene graph's root.
    bool isEnabledRecursive(const PxSceneGraph* graph) const;

    void setEndCallback(EndCallback callback, void* data) {
        m_endCallback = callback;
        m_pEndCallbackData = data;
    }
    void setEmissionCallback(EmissionCallback callback, void* data) {
        m_emissionCallback = callback;
        m_pEmissionCallbackData = data;
    }
    void setTint(uint8_t red, uint8_t green, uint8_t blue) {
        m_aTint[0] = red;
        m_aTint[1] = green;
        m_aTint[2] = blue;
    }

    bool m_bInUse = false;
    int32_t m_iEffectIndex = 0;
    PxVector3 m_vPosition{0, 0, 0};
    PxMatrix44 m_mOrientation = PxMatrix44::IDENTITY;
    PxVector3 m_vScale{1, 1, 1};
    uint8_t m_aTint[3] = {255, 255, 255};
    PxParticleEffect* m_pEffect = nullptr;
    PxParticleTimer* m_pEmitterTimers = nullptr;
    PxParticleEffectorTimer* m_pEffectorTimers = nullptr;
    int32_t m_iEffectorTimerCount = 0;
    PxParticleTimer* m_pPlaneTimers = nullptr;
    int32_t m_iStepCounter = 0;
    int32_t m_iParticleCount = 0;
    uint32_t m_uiFlags = 0;
    PxGraphObject* m_pParentObject = nullptr;  // the node it hangs under, or null
    EndCallback m_endCallback = nullptr;
    void* m_pEndCallbackData = nullptr;
    EmissionCallback m_emissionCallback = nullptr;
    void* m_pEmissionCallbackData = nullptr;
    int32_t m_iState = 0;
    PxParticleSystem* m_pSystem = nullptr;
    PxRunningParticleEffectContainer* m_pContainer = nullptr;
};

class PxRunningParticleEffectContainer : public PxLinkedList::Node {
public:
    explicit PxRunningParticleEffectContainer(PxParticleSystem* system = nullptr) {
        m_effect.m_pSystem = system;
        m_effect.m_pContainer = this;
        m_effect.m_bInUse = false;
    }
    PxRunningParticleEffect m_effect;
};

class PxParticleSystem {
public:
    enum PSFlags : uint32_t {
        PSFlagDepthTest = 1,
        PSFlagDepthWrite = 2,
        PSFlagUseIds = 4,
    };
    static constexpr int kPreparedContainers = 50;
    // 0x3C88889A: a little above 1/60 s.
    static constexpr float kStep = 0.0166667f;

    PxParticleSystem(PxGraphics* graphics, PxSceneGraph* graph, long capacity);
    // From a description file: the sprite sheet's name, the particle capacity (w x h) and the effects' files.
    // A file that cannot be opened or is cut short leaves a system with no particles or with the effects read
    // so far, with an "ERROR:  " line.
    PxParticleSystem(PxGraphics* graphics, PxSceneGraph* graph, const char* folder, const char* name,
                     const char* extension);
    virtual ~PxParticleSystem();
    PxParticleSystem(const PxParticleSystem&) = delete;
    PxParticleSystem& operator=(const PxParticleSystem&) = delete;

    void initSystem(long capacity);
    void initParticlePool(int n);
    void initRunningEffectTable();
    void initEffectTable(long n);
    // The effect table of a description file: a count, then an id and a file name per effect; each file (with
    // the extension "dat") is loaded into the slot of its id.
    void initEffectTable(PxStream* stream, PxSprite* sprite);
    // Fills a slot from one effect block of size bytes. False, with an "ERROR:  " line, for a slot outside the
    // table or a block whose counts run past its size; the slot is then left empty (it never emits).
    bool loadEffect(long index, unsigned long id, const unsigned char* data, unsigned long size, PxSprite* sprite);

    void setFlag(PSFlags flag, bool on) { m_uiFlags = on ? (m_uiFlags | flag) : (m_uiFlags & ~flag); }
    uint32_t getFlags() const { return m_uiFlags; }
    void setFlagOnEffect(int slot, int bits, bool on);
    void setBillBoardMatrix(const PxMatrix44* m) { m_mBillboard = *m; }
    const PxMatrix44& getBillBoardMatrix() const { return m_mBillboard; }
    void resetSystem();

    PxRunningParticleEffect* startEffect(const PxVector3& position, const PxMatrix44& orientation, unsigned long key,
                                         void* parent);
    PxRunningParticleEffect* startEffect(const PxVector3& position, const PxMatrix44& orientation, unsigned long key,
                                         void* parent, PxGraphObject* probe);
    PxRunningParticleEffect* startEffect(unsigned long key) {
        return startEffect(PxVector3(0, 0, 0), PxMatrix44::IDENTITY, key, nullptr);
    }
    void endEffect(PxRunningParticleEffect* effect);
    void endEffectImmediate(PxRunningParticleEffect* effect);
    void killAllRunningEffect();
    void killRunningEffect(PxRunningParticleEffectContainer* container, bool deleteIt);
    void translateCoordinateSystem(const PxVector3& v);

    void update(float dt);
    bool spawnParticle(const PxParticle* particle, PxRunningParticleEffect* effect);

    // The fraction of a key segment: at steps into the segment from..to, eased by the mode. A segment of zero
    // length gives 1 (the later key's value).
    static float interpolate(int from, int to, int at, PxParticleSystemInterpolation mode);
    // The drawing order of two entries of the sort array (particle pointers): by running effect in address
    // order, then by emitter index. The index forms order and swap entries i and j of such an array.
    static int qsortFunc(const void* a, const void* b);
    static int qsCompareFunc(void* array, long i, long j);
    static void qsSwapFunc(void* array, long i, long j);

    // What a particle shows at its age: the sprite image (-1 = a plain quad), the size in sprite pixels and
    // the colour with alpha (0 to 1); the tint replaces the colour keys of a tinted effect.
    static int imageIndex(const PxParticleEmitter& emitter, const PxParticle& particle);
    static float sizeAt(const PxParticleEmitter& emitter, int age);
    static PxColor colorAt(const PxParticleEmitter& emitter, int age, const uint8_t* tint);

    // Draws the live particles of every running effect, or of the given one alone, as billboards (or quads of
    // a fixed orientation) in the scene; the renderer's view and projection are the render camera's.
    void draw(PxRunningParticleEffect* effect);

    int32_t getParticleCount() const { return m_iParticleCount; }
    int32_t getCapacity() const { return m_iCapacity; }
    int32_t getEffectCount() const { return m_iEffectCount; }
    const PxParticle* getParticles() const { return m_pPool; }
    PxParticleEffect* getEffect(long slot) { return slot >= 0 && slot < m_iEffectCount ? &m_pEffects[slot] : nullptr; }
    uint32_t getEffectId(long slot) const { return slot >= 0 && slot < m_iEffectCount ? m_pIds[slot] : 0; }
    const PxLinkedList& getActiveEffects() const { return m_activeEffects; }
    const PxLinkedList& getFreeContainers() const { return m_freeContainers; }
    PxSceneGraph* getSceneGraph() const { return m_pSceneGraph; }
    float getTimeAccumulator() const { return m_fAccumulator; }
    float getPixelScale() const { return m_fPixelScale; }
    void setDefaultEffectScale(float s) { m_fDefaultScale = s; }

private:
    void simulationStep();
    void spawnFromEmitter(PxRunningParticleEffect* e, int k);
    void removeParticleAt(int i);

    PxParticle* m_pPool = nullptr;
    PxParticle** m_pSort = nullptr;
    int32_t m_iCapacity = 0;
    int32_t m_iParticleCount = 0;
    PxLinkedList m_activeEffects;
    PxLinkedList m_freeContainers;
    PxParticleEffect* m_pEffects = nullptr;
    uint32_t* m_pIds = nullptr;
    int32_t m_iEffectCount = 0;
    PxGraphics* m_pGraphics = nullptr;
    PxSceneGraph* m_pSceneGraph = nullptr;
    PxVector3 m_vScratch{0, 0, 0};
    PxMatrix44 m_mBillboard = PxMatrix44::IDENTITY;
    float m_aQuad[12] = {};
    uint8_t m_aQuadIndices[4] = {0, 1, 3, 2};
    PxRenderBatch m_renderBatch;
    float m_fAccumulator = 0;
    float m_fStep = kStep;
    uint32_t m_uiFlags = 0;
    float m_fPixelScale = 0.0078125f;
    float m_fDefaultScale = 1.0f;
};

}  // namespace pellix
