#pragma once
// The 2D particle effects over the screens: an effect is a list of emitters, each releasing short-lived sprites
// (particles) into a view, its render target, while its effectors push, pull, fade, scale and slow them. Every
// particle is an image view among the render target's subviews, so the view tree draws them like any other view.
//
// Units: positions and shape sizes are fractions of the screen (x of its width, y of its height), velocities
// fractions per second, accelerations per second squared, angles radians, times seconds unless a name says ms.
// The simulation advances in fixed steps of 1/30 s whatever the frame rate (a long frame is caught up with
// several steps); a particle ages by a whole 33 ms a step.
//
// Particles come from one pool (ParticleFactory) that grows by pages of 20 and never shrinks, so a running
// effect allocates nothing once the pool is warm; the pool also caches the sprites by name for the whole run.
// Random draws go through the engine's 15-bit generator (PxUtil::getRandomf). Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/PxLinkedList.h"
#include "uikit/foundation/CGGeometry.h"

class UIImage;
class UIImageView;
class UIView;
namespace Kestrin {
class dBundle;
class dString;
}  // namespace Kestrin

// --- point helpers ---
inline const CGPoint kCGPointZero = {0, 0};
inline void CGPointAdd(const CGPoint& a, const CGPoint& b, CGPoint& out) {
    out = CGPointMake(a.x + b.x, a.y + b.y);
}
inline void CGPointSubtract(const CGPoint& a, const CGPoint& b, CGPoint& out) {
    out = CGPointMake(a.x - b.x, a.y - b.y);
}
inline void CGPointScale(const CGPoint& p, float s, CGPoint& out) {
    out = CGPointMake(p.x * s, p.y * s);
}
inline float CGPointDot(const CGPoint& a, const CGPoint& b) {
    return a.x * b.x + a.y * b.y;
}
inline float CGPointLengthSq(const CGPoint& p) {
    return p.x * p.x + p.y * p.y;
}
float CGPointLength(const CGPoint& p);
void CGPointNormalize(const CGPoint& p, CGPoint& out);
inline CGPoint operator+(const CGPoint& a, const CGPoint& b) {
    return CGPointMake(a.x + b.x, a.y + b.y);
}
inline CGPoint operator-(const CGPoint& a, const CGPoint& b) {
    return CGPointMake(a.x - b.x, a.y - b.y);
}
inline CGPoint operator*(const CGPoint& p, float s) {
    return CGPointMake(p.x * s, p.y * s);
}

// One step of the simulation, seconds.
constexpr float kParticleStepSeconds = 0.033333335f;

// A sprite: its motion, its image frames and the image view that shows it.
class Particle : public pellix::PxLinkedList::Node {
public:
    static constexpr int kMaxImages = 12;

    // The start values the pool gives a particle; images are UIImage pointers, or dString names when
    // imagesAreNames is set.
    struct Init {
        CGPoint position = {0, 0};
        float orientation = 0;
        float scale = 1;
        uint32_t msPerFrame = 0;
        uint8_t imagesAreNames = 0;
        int32_t imageCount = 0;
        void* const* images = nullptr;
    };

    Particle();
    ~Particle() override;

    // One step: velocity, then position with the new velocity, the turn, the age, the image frame, and the
    // state shown through the image view.
    void update(float seconds);
    uint32_t lifetime() const { return m_lifetime; }
    float lifetimeSeconds() const { return float(m_lifetime) / 1000.0f; }
    // The frame the age asks for: 0 without animation, -1 when the particle has no image at all.
    int32_t calculateActiveImageIndex() const;
    void setActiveImageIndex(int32_t index);
    // Releases the images held and retains the count given (at most 12 are kept).
    void setImages(UIImage* const* images, int32_t count);
    // The image view as the view's last subview, without a reference.
    void addToLayer(UIView* view);
    // The default state: out of its view, no images, the image view blank.
    void reset();

    CGPoint m_position = {0, 0};
    CGPoint m_velocity = {0, 0};
    CGPoint m_acceleration = {0, 0};
    float m_orientation = 0;
    float m_angularVelocity = 0;
    float m_angularAcceleration = 0;
    float m_scale = 0;
    float m_alpha = 1;
    uint32_t m_msPerFrame = 0;
    UIImage* m_images[kMaxImages] = {};
    int32_t m_imageCount = 0;
    int32_t m_activeImageIndex = -1;
    uint32_t m_lifetime = 0;
    UIImageView* m_imageView = nullptr;  // owned, one reference
};

// Where an emitter places a new particle, as an offset from its position.
class ParticleEmitterShape {
public:
    virtual CGPoint emitParticle() = 0;
    virtual ~ParticleEmitterShape() = default;
};

class EmitterShapePoint final : public ParticleEmitterShape {
public:
    CGPoint emitParticle() override { return kCGPointZero; }
};

// A point on the circle.
class EmitterShapeCircle final : public ParticleEmitterShape {
public:
    explicit EmitterShapeCircle(float radius) : m_radius(radius) {}
    CGPoint emitParticle() override;
    float m_radius;
};

// A uniform angle and a uniform distance (not area), so points crowd towards the centre.
class EmitterShapeUniformDisk final : public ParticleEmitterShape {
public:
    explicit EmitterShapeUniformDisk(float radius) : m_radius(radius) {}
    CGPoint emitParticle() override;
    float m_radius;
};

// Uniform in a rectangle centred on the emitter.
class EmitterShapeUniformRect final : public ParticleEmitterShape {
public:
    explicit EmitterShapeUniformRect(CGPoint size) : m_size(size) {}
    CGPoint emitParticle() override;
    CGPoint m_size;
};

// What acts on every particle of an emitter each step. Find_Object answers the kind code: 0 this base,
// 1 alpha, 2 attractor, 3 drag, 4 random spawn velocity, 5 repel, 6 scale, 7 uniform acceleration.
class ParticleEffector {
public:
    enum Kind : int32_t {
        kKindBase = 0,
        kKindAlpha = 1,
        kKindAttractor = 2,
        kKindDrag = 3,
        kKindRandomSpawnVelocity = 4,
        kKindRepel = 5,
        kKindScale = 6,
        kKindUniformAcceleration = 7,
    };
    explicit ParticleEffector(int32_t id) : m_id(id) {}
    virtual int32_t Find_Object() const { return kKindBase; }
    virtual void applyToParticle(Particle& particle, float seconds) = 0;
    virtual ~ParticleEffector() = default;
    int32_t getId() const { return m_id; }
    int32_t m_id;
};

// A value ramped over the particle's age: the start value before the start time, the end value after the end
// time, linear between. Equal times make a step at that time.
float ParticleRamp(float age, float startTime, float endTime, float startValue, float endValue);

class EffectorTypeAlpha final : public ParticleEffector {
public:
    EffectorTypeAlpha(int32_t id, float startTime, float endTime, float startValue, float endValue)
        : ParticleEffector(id),
          m_startTime(startTime),
          m_endTime(endTime),
          m_startValue(startValue),
          m_endValue(endValue) {}
    int32_t Find_Object() const override { return kKindAlpha; }
    void applyToParticle(Particle& particle, float seconds) override;
    float m_startTime, m_endTime, m_startValue, m_endValue;
};

class EffectorTypeScale final : public ParticleEffector {
public:
    EffectorTypeScale(int32_t id, float startTime, float endTime, float startValue, float endValue)
        : ParticleEffector(id),
          m_startTime(startTime),
          m_endTime(endTime),
          m_startValue(startValue),
          m_endValue(endValue) {}
    int32_t Find_Object() const override { return kKindScale; }
    void applyToParticle(Particle& particle, float seconds) override;
    float m_startTime, m_endTime, m_startValue, m_endValue;
};

// An inverse-square pull towards a point, optionally capped (a maximum of 0 is no cap).
class EffectorTypeAttractor : public ParticleEffector {
public:
    EffectorTypeAttractor(int32_t id, CGPoint position, float strength, float maxAcceleration)
        : ParticleEffector(id),
          m_position(position),
          m_strength(strength),
          m_maxAcceleration(maxAcceleration),
          m_maxAccelerationSq(maxAcceleration * maxAcceleration) {}
    int32_t Find_Object() const override { return kKindAttractor; }
    void applyToParticle(Particle& particle, float seconds) override;
    void setPosition(CGPoint position) { m_position = position; }
    CGPoint m_position;
    float m_strength, m_maxAcceleration, m_maxAccelerationSq;

protected:
    // The acceleration for a particle at the offset d from where it is pushed to.
    void accelerate(Particle& particle, CGPoint d) const;
};

// The same push away from the point.
class EffectorTypeRepel final : public EffectorTypeAttractor {
public:
    static constexpr float kMaxAccelerationNone = 0;
    EffectorTypeRepel(int32_t id, CGPoint position, float strength, float maxAcceleration)
        : EffectorTypeAttractor(id, position, strength, maxAcceleration) {}
    int32_t Find_Object() const override { return kKindRepel; }
    void applyToParticle(Particle& particle, float seconds) override;
};

class EffectorTypeUniformAcceleration final : public ParticleEffector {
public:
    EffectorTypeUniformAcceleration(int32_t id, CGPoint acceleration)
        : ParticleEffector(id), m_acceleration(acceleration) {}
    int32_t Find_Object() const override { return kKindUniformAcceleration; }
    void applyToParticle(Particle& particle, float seconds) override;
    CGPoint m_acceleration;
};

// Scales the velocity by (1 - drag) each step; nearly still particles are left alone.
class EffectorTypeDrag final : public ParticleEffector {
public:
    EffectorTypeDrag(int32_t id, float drag) : ParticleEffector(id), m_drag(drag) {}
    int32_t Find_Object() const override { return kKindDrag; }
    void applyToParticle(Particle& particle, float seconds) override;
    float m_drag;
};

// A random direction and speed, added in the step the particle is born only.
class EffectorTypeRandomSpawnVelocity final : public ParticleEffector {
public:
    EffectorTypeRandomSpawnVelocity(int32_t id, float minSpeed, float maxSpeed)
        : ParticleEffector(id), m_minSpeed(minSpeed), m_maxSpeed(maxSpeed) {}
    int32_t Find_Object() const override { return kKindRandomSpawnVelocity; }
    void applyToParticle(Particle& particle, float seconds) override;
    float m_minSpeed, m_maxSpeed;
};

// Releases particles in emission periods separated by delays: disabled (the default), in a delay, in a period,
// or without end (duration 0). A loop count n gives n + 1 periods, -1 endless; then it disables itself while its
// particles live out their lifetime. An emitter without a render target emits nothing.
class ParticleEmitter : public pellix::PxLinkedList::Node {
public:
    static constexpr float kEmissionDurationNone = 0;
    static constexpr float kEmissionDelayNone = 0;
    // A bound on the particles of one step, for intervals of 0 or less.
    static constexpr int kMaxEmissionsPerStep = 256;

    ParticleEmitter() = default;
    ~ParticleEmitter() override;
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // Emission, the effectors, the particles' steps, then the dead particles back to the pool.
    void update(float seconds);
    void setEmitterEnabled(uint8_t enabled);
    bool isEnabled() const { return m_enabled != 0; }
    void setRenderTarget(UIView* view) { m_renderTarget = view; }
    UIView* getRenderTarget() const { return m_renderTarget; }
    void setPosition(CGPoint position) { m_position = position; }
    CGPoint getPosition() const { return m_position; }
    int32_t getId() const { return m_id; }
    std::vector<ParticleEffector*>& getParticleEffectors() { return m_particleEffectors; }
    pellix::PxLinkedList& getParticles() { return m_particles; }
    // Every live particle back to the pool.
    void freeAllParticles();

    void setId(int32_t id) { m_id = id; }
    void setEmissionRate(float seconds) { m_emissionRate = seconds; }
    void setEmissionVariance(float seconds) { m_emissionVariance = seconds; }
    void setEmissionDuration(float seconds) { m_emissionDuration = seconds; }
    void setEmissionDurationVariance(float seconds) { m_emissionDurationVariance = seconds; }
    void setEmissionDelay(float seconds) { m_emissionDelay = seconds; }
    void setEmissionDelayVariance(float seconds) { m_emissionDelayVariance = seconds; }
    void setLoopCount(int32_t count) { m_loopCount = m_loopsRemaining = count; }
    // Owns the shape; the one held before is deleted.
    void setEmitterShape(ParticleEmitterShape* shape);
    void setStartingOrientation(float radians) { m_startingOrientation = radians; }
    void setStartingOrientationVariance(float radians) { m_startingOrientationVariance = radians; }
    // Whole milliseconds, truncated; negative gives 0.
    void setParticleLifetimeSeconds(float seconds);
    // 0 for 0, else 1000 / fps truncated (30 gives 33).
    void setFramesPerSecond(float fps);
    // Resolves the names through the pool's image cache; a name without a picture is left out.
    void setImageNames(Kestrin::dString* const* names, int32_t count);
    void pushParticleEffector(ParticleEffector* effector) { m_particleEffectors.push_back(effector); }
    void popParticleEffector();
    void popAllParticleEffectors();

    int32_t m_id = -1;
    float m_emissionRate = 0;
    float m_emissionVariance = 0;
    float m_emissionTimer = 0;
    uint32_t m_particleLifetime = 0;
    float m_emissionDuration = 0;
    float m_emissionDelay = 0;
    float m_emissionDurationVariance = 0;
    float m_emissionDelayVariance = 0;
    float m_startingOrientation = 0;
    float m_startingOrientationVariance = 0;
    float m_durationRemaining = 0;
    float m_delayRemaining = 0;
    int32_t m_loopCount = 0;
    int32_t m_loopsRemaining = 0;
    std::vector<ParticleEffector*> m_particleEffectors;  // owned
    pellix::PxLinkedList m_particles;                    // borrowed from the pool
    ParticleEmitterShape* m_emitterShape = nullptr;      // owned
    CGPoint m_position = {0, 0};
    uint32_t m_msPerFrame = 0;
    UIImage* m_images[Particle::kMaxImages] = {};  // retained
    int32_t m_imageCount = 0;
    uint8_t m_enabled = 0;
    UIView* m_renderTarget = nullptr;  // not retained

private:
    bool canEmitParticles(float seconds);
    void emitParticles(float seconds);
    void applyEffectors(float seconds);
    void simulateParticles(float seconds);
    void removeDeadParticles();
    float calculateNextDuration() const;
    float calculateNextDelay();
    void releaseImages();
};

// One effect: its emitters in file order, stepped together.
class ParticleEffect2d {
public:
    ParticleEffect2d() = default;
    // Deletes the emitters from the last one.
    ~ParticleEffect2d();
    ParticleEffect2d(const ParticleEffect2d&) = delete;
    ParticleEffect2d& operator=(const ParticleEffect2d&) = delete;

    // Enables every emitter from its first period.
    void play();
    // Disables every emitter (their particles back to the pool at once) and forgets the time not yet stepped.
    void stop();
    // Adds the frame time and runs every whole step it completes (exactly one step's time does not step yet).
    void update(float seconds);
    ParticleEmitter* getEmitterById(int32_t id) const;
    ParticleEffector* getEffectorById(int32_t id) const;
    // Appends an emitter, which the effect then owns.
    void addEmitter(ParticleEmitter* emitter) { m_emitters.insertLast(emitter); }
    pellix::PxLinkedList& getEmitters() { return m_emitters; }
    bool isPlaying() const { return m_playing != 0; }

    pellix::PxLinkedList m_emitters;
    uint8_t m_playing = 0;
    float m_timeAccumulator = 0;
};

// The pool of particles and the cache of their pictures, for the whole process.
class ParticleFactory {
public:
    static ParticleFactory* getInstance();

    // The last particle of the free list (a page is added when it is empty); null when the page limit is hit.
    Particle* getParticle();
    Particle* getParticle(const Particle::Init& init);
    // Resets the particle and appends it to the free list.
    void freeParticle(Particle* particle);
    bool allocatePage();
    // The cached picture of the name, loaded on first use from the UI bundle; null for a name without one.
    UIImage* getImageByName(Kestrin::dString* name);
    UIImage* loadImage(Kestrin::dString* name);
    void markImageAsUnused(Kestrin::dString* name);
    void markAllImagesAsUnused();
    // The bundle the pictures come from when no screen manager runs (tools, tests); retained. The screen
    // manager's UI bundle is used otherwise.
    void setImageBundle(Kestrin::dBundle* bundle);

    int32_t freeCount() const { return m_freeParticles.getSize(); }
    int32_t pageCount() const { return m_pages.getSize(); }

    int32_t m_particlesPerPage = 20;
    uint32_t m_maxPages = 0;

private:
    struct Page : pellix::PxLinkedList::Node {
        explicit Page(int32_t count) : particles(new Particle[size_t(count)]) {}
        ~Page() override { delete[] particles; }
        Particle* particles;
    };

    ParticleFactory() = default;
    ~ParticleFactory();

    std::map<std::string, UIImage*> m_imageCache;  // retained
    pellix::PxLinkedList m_pages;
    pellix::PxLinkedList m_freeParticles;
    Kestrin::dBundle* m_bundle = nullptr;
};
