/*
 * Simulates 2D particle effects and shows each particle as an image view. An effect cuts elapsed
 * time into fixed steps, and in each step an emitter releases new particles, lets its effectors
 * change them, moves them and takes out the expired ones. Particles are borrowed from one shared
 * pool, which also caches pictures by name, and must go back through freeParticle. Positions are
 * fractions of the screen until Particle::update turns them into a view centre.
 */
#include "screens/Particles2d.h"

#include <cmath>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxUtil.h"
#include "io/files/File.h"
#include "runtime/trace/Log.h"
#include "screens/UIManager.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

float Random(float x) {
    return pellix::PxUtil::getRandomf(x);
}

UIImageView* BlankImageView() {
    return UIImageView::_alloc_impl()->init();
}

// Whole milliseconds of a float, truncated: 0 for negative values and NaN, the largest count past the range.
uint32_t WholeMilliseconds(float ms) {
    // Written as a negated comparison so that NaN, which compares false with everything, also ends
    // up here.
    if (!(ms > 0)) return 0;
    // 4294967040 is the largest float below 2^32; converting a larger one to uint32_t would be
    // undefined.
    if (ms >= 4294967040.0f) return 4294967040u;
    return uint32_t(ms);
}

}  // namespace

float CGPointLength(const CGPoint& p) {
    return std::sqrt(CGPointLengthSq(p));
}

// Precondition: p is not the zero vector, since its length is the divisor. The attractor code
// calls this only for a vector already longer than its cap.
void CGPointNormalize(const CGPoint& p, CGPoint& out) {
    CGPointScale(p, 1.0f / CGPointLength(p), out);
}

// --- the particle ---

Particle::Particle() : m_imageView(BlankImageView()) {}

// The view leaves its superview first, which hands the particle's reference back; the release then
// drops it. In the other order the subview array could be left with a dead view.
Particle::~Particle() {
    if (m_imageView) {
        m_imageView->removeFromSuperview();
        m_imageView->release();
    }
    setImages(nullptr, 0);
}

void Particle::reset() {
    m_position = m_velocity = m_acceleration = kCGPointZero;
    m_orientation = m_angularVelocity = m_angularAcceleration = 0;
    m_scale = 0;
    m_alpha = 1;
    m_msPerFrame = 0;
    // No picture is active, so the first update sees the index change from -1 to 0 and puts the
    // first picture into the view.
    m_activeImageIndex = -1;
    m_lifetime = 0;
    setImages(nullptr, 0);
    // The image view is blanked in place rather than replaced, so a particle's death allocates nothing.
    if (m_imageView) {
        m_imageView->removeFromSuperview();
        m_imageView->image = nullptr;
        m_imageView->transform = CGAffineTransformIdentity;
        m_imageView->frame = CGRectMake(0, 0, 0, 0);
        m_imageView->alpha = 1.0f;
    }
}

// Takes its own reference to each picture and drops the old ones first. The caller must therefore
// hold references to what it passes, and must not pass this particle's own array, which is cleared
// before it is read. Pictures past kMaxImages are left out.
void Particle::setImages(UIImage* const* images, int32_t count) {
    for (int32_t i = 0; i < m_imageCount; ++i) {
        if (m_images[i]) m_images[i]->release();
        m_images[i] = nullptr;
    }
    m_imageCount = 0;
    if (!images || count <= 0) return;
    m_imageCount = count < kMaxImages ? count : kMaxImages;
    for (int32_t i = 0; i < m_imageCount; ++i) {
        m_images[i] = images[i];
        if (m_images[i]) m_images[i]->retain();
    }
}

void Particle::addToLayer(UIView* view) {
    // The particle's reference becomes the subview array's; removeFromSuperview hands it back.
    if (view && m_imageView) view->addSubviewNoRetain(m_imageView);
}

int32_t Particle::calculateActiveImageIndex() const {
    // A flipbook without pictures has nothing to show (the frame would divide by zero).
    if (m_imageCount <= 0) return -1;
    // A frame time of 0 means a still: the first picture stays up.
    if (m_msPerFrame == 0) return 0;
    // The frames loop. With 4 pictures at 100 ms each, an age of 950 ms gives frame 9, and 9 % 4
    // shows picture 1.
    return int32_t((m_lifetime / m_msPerFrame) % uint32_t(m_imageCount));
}

void Particle::setActiveImageIndex(int32_t index) {
    if (index >= 0 && index < m_imageCount && m_imageView) m_imageView->initWithImage(m_images[index]);
    // The index is recorded even when it is out of range, so update does not try the same one
    // again at each step.
    m_activeImageIndex = index;
}

// Velocity is advanced before position, so an acceleration already moves the particle in the step
// it is applied. Both accelerations are then cleared: effectors add theirs anew each step, and a
// leftover would pile up.
void Particle::update(float s) {
    m_velocity = m_velocity + m_acceleration * s;
    m_position = m_position + m_velocity * s;
    m_acceleration = kCGPointZero;
    m_angularVelocity += m_angularAcceleration * s;
    m_orientation += m_angularVelocity * s;
    m_angularAcceleration = 0;
    // Age counts whole milliseconds and drops the fraction of each step: a step of 0.0167 s adds
    // 16.
    m_lifetime += WholeMilliseconds(s * 1000.0f);
    const int32_t index = calculateActiveImageIndex();
    if (index != m_activeImageIndex) setActiveImageIndex(index);
    if (!m_imageView) return;
    m_imageView->transform = CGAffineTransformConcat(CGAffineTransformMakeRotation(m_orientation),
                                                     CGAffineTransformMakeScale(m_scale, m_scale));
    m_imageView->alpha = m_alpha;
    // Example: x = 0.5 on a screen 768 wide puts the centre at 384.
    m_imageView->center = CGPointMake(m_position.x * float(pellix::PxDeviceInfo::getScreenWidth()),
                                      m_position.y * float(pellix::PxDeviceInfo::getScreenHeight()));
}

// --- shapes ---

CGPoint EmitterShapeCircle::emitParticle() {
    const float a = Random(kTwoPi);
    return CGPointMake(std::cos(a) * m_radius, std::sin(a) * m_radius);
}

CGPoint EmitterShapeUniformDisk::emitParticle() {
    const float a = Random(kTwoPi);
    const float d = Random(m_radius);
    return CGPointMake(std::cos(a) * d, std::sin(a) * d);
}

// Taking off half the size centres the offsets on the emitter's position instead of starting them
// at a corner.
CGPoint EmitterShapeUniformRect::emitParticle() {
    const float x = m_size.x * Random(1.0f) - m_size.x / 2;
    const float y = m_size.y * Random(1.0f) - m_size.y / 2;
    return CGPointMake(x, y);
}

// --- effectors ---

float ParticleRamp(float age, float startTime, float endTime, float startValue, float endValue) {
    if (startTime > age) return startValue;
    if (age > endTime) return endValue;
    // Equal times would divide by zero: the ramp is a step at its start.
    if (endTime <= startTime) return endValue;
    // Example: times 1 to 3 and values 0 to 10 at age 1.5 give t = 0.25 and a result of 2.5.
    const float t = (age - startTime) / (endTime - startTime);
    return endValue * t + (1 - t) * startValue;
}

// The alpha is set outright, not multiplied in, so with several alpha effectors on one emitter the
// last in the list decides.
void EffectorTypeAlpha::applyToParticle(Particle& p, float) {
    p.m_alpha = ParticleRamp(p.lifetimeSeconds(), m_startTime, m_endTime, m_startValue, m_endValue);
}

void EffectorTypeScale::applyToParticle(Particle& p, float) {
    p.m_scale = ParticleRamp(p.lifetimeSeconds(), m_startTime, m_endTime, m_startValue, m_endValue);
}

// Adds an acceleration along d that falls with the square of the distance: a unit vector times
// strength / q. For d = (0.5, 0) and strength 1, q is 0.25 and the result (4, 0); a maximum of 3
// cuts it to (3, 0). A maximum of 0 means no cap. Within a distance of about 0.01 nothing is
// added, which keeps q from nearing zero as a divisor.
void EffectorTypeAttractor::accelerate(Particle& p, CGPoint d) const {
    const float q = CGPointLengthSq(d);
    if (double(q) <= 0.0001) return;
    CGPoint a = d * (1.0f / std::sqrt(q)) * (m_strength / q);
    if (m_maxAcceleration != 0 && CGPointLengthSq(a) > m_maxAccelerationSq) {
        CGPointNormalize(a, a);
        a = a * m_maxAcceleration;
    }
    p.m_acceleration = p.m_acceleration + a;
}

void EffectorTypeAttractor::applyToParticle(Particle& p, float) {
    accelerate(p, m_position - p.m_position);
}

// The difference is taken the other way round from the attractor's, so the same falloff and cap
// push the particle away.
void EffectorTypeRepel::applyToParticle(Particle& p, float) {
    accelerate(p, p.m_position - m_position);
}

void EffectorTypeUniformAcceleration::applyToParticle(Particle& p, float) {
    p.m_acceleration = p.m_acceleration + m_acceleration;
}

// The speed cancels out, leaving a loss of m_drag times the velocity per step: drag 0.1 turns (2,
// 0) into (1.8, 0). The step length plays no part, so the strength depends on steps being of fixed
// length. Speeds of about 0.01 or less are left alone.
void EffectorTypeDrag::applyToParticle(Particle& p, float) {
    const float q = CGPointLengthSq(p.m_velocity);
    if (double(q) <= 0.0001) return;
    const float v = std::sqrt(q);
    p.m_velocity = p.m_velocity + p.m_velocity * (1.0f / v) * (-m_drag * v);
}

void EffectorTypeRandomSpawnVelocity::applyToParticle(Particle& p, float) {
    // Age is 0 only until the first simulation step adds its milliseconds. Effectors run before
    // that in the emitter's update, so a new particle gets its kick once.
    if (p.m_lifetime != 0) return;
    const float a = Random(kTwoPi);
    const float v = Random(m_maxSpeed - m_minSpeed) + m_minSpeed;
    p.m_velocity = p.m_velocity + CGPointMake(std::cos(a) * v, std::sin(a) * v);
}

// --- the emitter ---

ParticleEmitter::~ParticleEmitter() {
    popAllParticleEffectors();
    delete m_emitterShape;
    // Particles go back to the pool instead of being deleted, because their memory is part of the
    // pool's pages.
    freeAllParticles();
    releaseImages();
}

void ParticleEmitter::releaseImages() {
    for (int32_t i = 0; i < m_imageCount; ++i) {
        if (m_images[i]) m_images[i]->release();
        m_images[i] = nullptr;
    }
    m_imageCount = 0;
}

// The emitter owns the shape and deletes the one it replaces; the equality test keeps it from
// deleting the shape it is being given.
void ParticleEmitter::setEmitterShape(ParticleEmitterShape* shape) {
    if (shape == m_emitterShape) return;
    delete m_emitterShape;
    m_emitterShape = shape;
}

void ParticleEmitter::setParticleLifetimeSeconds(float seconds) {
    m_particleLifetime = WholeMilliseconds(seconds * 1000.0f);
}

// Example: 10 frames a second gives 100 ms. Above 1000 the time truncates to 0, which shows a
// still picture, as 0 does.
void ParticleEmitter::setFramesPerSecond(float fps) {
    if (fps == 0) {
        m_msPerFrame = 0;
        return;
    }
    m_msPerFrame = WholeMilliseconds((1.0f / fps) * 1000.0f);
}

// Names without a picture are skipped and the rest close up, so m_imageCount can be below count.
// The emitter retains each picture and so keeps it even if the cache lets it go.
void ParticleEmitter::setImageNames(Kestrin::dString* const* names, int32_t count) {
    releaseImages();
    ParticleFactory* pool = ParticleFactory::getInstance();
    for (int32_t i = 0; i < count && m_imageCount < Particle::kMaxImages; ++i) {
        UIImage* image = names && names[i] ? pool->getImageByName(names[i]) : nullptr;
        if (!image) continue;
        image->retain();
        m_images[m_imageCount++] = image;
    }
}

void ParticleEmitter::popParticleEffector() {
    if (m_particleEffectors.empty()) return;
    delete m_particleEffectors.back();
    m_particleEffectors.pop_back();
}

void ParticleEmitter::popAllParticleEffectors() {
    while (!m_particleEffectors.empty()) popParticleEffector();
}

void ParticleEmitter::freeAllParticles() {
    ParticleFactory* pool = ParticleFactory::getInstance();
    while (auto* p = static_cast<Particle*>(m_particles.removeFirst())) pool->freeParticle(p);
}

// Example: duration 2 with variance 1 is meant to fall between 1.5 and 2.5.
float ParticleEmitter::calculateNextDuration() const {
    return m_emissionDuration + Random(m_emissionDurationVariance) - m_emissionDurationVariance / 2;
}

// Not a plain calculation: each call also uses up a loop, unless the loop count is -1 for endless.
// Starting from 2, three calls count down to -1 and the fourth switches the emitter off and
// restores the count. setEmitterEnabled makes the first of these calls.
float ParticleEmitter::calculateNextDelay() {
    if (m_loopCount != -1) {
        if (m_loopsRemaining < 0) {
            m_enabled = 0;
            m_loopsRemaining = m_loopCount;
        } else {
            --m_loopsRemaining;
        }
    }
    return m_emissionDelay + Random(m_emissionDelayVariance) - m_emissionDelayVariance / 2;
}

void ParticleEmitter::setEmitterEnabled(uint8_t enabled) {
    if (enabled) {
        // Set before calculateNextDelay, which may clear it again when the loops have run out.
        m_enabled = 1;
        m_delayRemaining = calculateNextDelay();
        if (m_delayRemaining == 0) m_durationRemaining = calculateNextDuration();
        return;
    }
    m_enabled = 0;
    // Switching off removes live particles at once; they do not fade out.
    freeAllParticles();
    m_emissionTimer = m_durationRemaining = m_delayRemaining = 0;
    m_loopsRemaining = m_loopCount;
}

// Advances the alternation of waiting and emitting. While m_delayRemaining is above 0 the emitter
// waits, and when it runs out a new duration is drawn, with emission from the next step on. An
// emitter without a set duration emits without end once any delay is over.
bool ParticleEmitter::canEmitParticles(float s) {
    if (m_emissionDelay != kEmissionDelayNone && m_delayRemaining > 0) {
        m_delayRemaining -= s;
        if (m_delayRemaining <= 0) {
            m_delayRemaining = 0;
            m_durationRemaining = calculateNextDuration();
        }
        return false;
    }
    if (m_emissionDuration == kEmissionDurationNone) return true;
    m_durationRemaining -= s;
    if (m_durationRemaining <= 0) {
        m_durationRemaining = 0;
        m_delayRemaining = calculateNextDelay();
        if (m_delayRemaining == 0) {
            m_durationRemaining = calculateNextDuration();
            m_delayRemaining = 0;
        }
    }
    // The step in which a period ends still emits.
    return true;
}

void ParticleEmitter::emitParticles(float s) {
    if (!m_enabled || !canEmitParticles(s)) return;
    // Particles' views belong to the render target; without one (its view is gone) nothing is released.
    if (!m_renderTarget) return;
    m_emissionTimer -= s;
    ParticleFactory* pool = ParticleFactory::getInstance();
    // m_emissionRate is the time between particles, not a count per second. With 0.02, a timer at
    // 0 and a step of 0.05, the timer goes to -0.05 and three particles bring it to 0.01. The cap
    // bounds the work when intervals are tiny or negative.
    for (int emitted = 0; m_emissionTimer <= 0 && emitted < kMaxEmissionsPerStep; ++emitted) {
        const CGPoint offset = m_emitterShape ? m_emitterShape->emitParticle() : kCGPointZero;
        Particle::Init init;
        init.position = offset + m_position;
        init.orientation = m_startingOrientation - Random(m_startingOrientationVariance) / 2;
        init.scale = 1;
        init.msPerFrame = m_msPerFrame;
        init.imagesAreNames = 0;
        init.imageCount = m_imageCount;
        init.images = reinterpret_cast<void* const*>(m_images);
        Particle* p = pool->getParticle(init);
        // The pool has reached its page limit. The timer stays due, so the next step tries again.
        if (!p) break;
        p->addToLayer(m_renderTarget);
        m_particles.insertLast(p);
        m_emissionTimer += m_emissionRate + (Random(m_emissionVariance) - m_emissionVariance / 2);
    }
    // An interval of 0 or less would be due again at once: the next step starts afresh.
    if (m_emissionTimer <= 0 && m_emissionRate + m_emissionVariance / 2 <= 0) m_emissionTimer = 0;
}

// Each effector goes over all particles before the next one starts, so list order matters: a drag
// placed after a spawn velocity already slows the new particle in its first step.
void ParticleEmitter::applyEffectors(float s) {
    for (ParticleEffector* e : m_particleEffectors)
        for (auto* n = m_particles.getFirst(); n; n = n->getNext()) e->applyToParticle(*static_cast<Particle*>(n), s);
}

void ParticleEmitter::simulateParticles(float s) {
    for (auto* n = m_particles.getFirst(); n; n = n->getNext()) static_cast<Particle*>(n)->update(s);
}

void ParticleEmitter::removeDeadParticles() {
    ParticleFactory* pool = ParticleFactory::getInstance();
    for (auto* n = m_particles.getFirst(); n;) {
        auto* p = static_cast<Particle*>(n);
        // The next node is read first, because freeing the particle relinks it into the pool's
        // free list.
        n = n->getNext();
        // Example: a lifetime of 1000 ms with 16 ms added per step ends at 1008.
        if (p->m_lifetime > m_particleLifetime) {
            m_particles.remove(p);
            pool->freeParticle(p);
        }
    }
}

// The order matters. New particles come first so that they are affected and placed in the same
// step; effectors come before the simulation, which uses and clears the accelerations.
void ParticleEmitter::update(float s) {
    emitParticles(s);
    applyEffectors(s);
    simulateParticles(s);
    removeDeadParticles();
}

// --- the effect ---

ParticleEffect2d::~ParticleEffect2d() {
    while (auto* e = m_emitters.removeLast()) delete e;
}

void ParticleEffect2d::play() {
    m_playing = 1;
    for (auto* n = m_emitters.getFirst(); n; n = n->getNext()) static_cast<ParticleEmitter*>(n)->setEmitterEnabled(1);
}

void ParticleEffect2d::stop() {
    m_playing = 0;
    m_timeAccumulator = 0;
    for (auto* n = m_emitters.getFirst(); n; n = n->getNext()) static_cast<ParticleEmitter*>(n)->setEmitterEnabled(0);
}

void ParticleEffect2d::update(float seconds) {
    m_timeAccumulator += seconds;
    // Example: with a step of 0.02, a call with 0.05 runs two steps and carries 0.01 over to the
    // next call. A long frame runs many steps at once.
    while (m_timeAccumulator > kParticleStepSeconds) {
        for (auto* n = m_emitters.getFirst(); n; n = n->getNext())
            static_cast<ParticleEmitter*>(n)->update(kParticleStepSeconds);
        m_timeAccumulator -= kParticleStepSeconds;
    }
}

ParticleEmitter* ParticleEffect2d::getEmitterById(int32_t id) const {
    for (auto* n = m_emitters.getFirst(); n; n = n->getNext())
        if (static_cast<ParticleEmitter*>(n)->getId() == id) return static_cast<ParticleEmitter*>(n);
    return nullptr;
}

// Searches the emitters in order, so if an id occurs twice the first one found is returned.
ParticleEffector* ParticleEffect2d::getEffectorById(int32_t id) const {
    for (auto* n = m_emitters.getFirst(); n; n = n->getNext())
        for (ParticleEffector* e : static_cast<ParticleEmitter*>(n)->getParticleEffectors())
            if (e->getId() == id) return e;
    return nullptr;
}

// --- the pool ---

ParticleFactory* ParticleFactory::getInstance() {
    // Never destroyed: its particles' image views must not outlive the object model at process exit.
    static ParticleFactory* instance = new ParticleFactory();
    return instance;
}

// Deleting a page destroys the particles in it, so no emitter may still hold one.
ParticleFactory::~ParticleFactory() {
    markAllImagesAsUnused();
    while (auto* page = m_pages.removeLast()) delete page;
    if (m_bundle) m_bundle->release();
}

// A page limit of 0 means none. Free particles are linked in place inside the page's array, so a
// page has to stay put for as long as the pool lives.
bool ParticleFactory::allocatePage() {
    if (m_maxPages != 0 && uint32_t(m_pages.getSize()) >= m_maxPages) return false;
    if (m_particlesPerPage <= 0) return false;
    auto* page = new Page(m_particlesPerPage);
    for (int32_t i = 0; i < m_particlesPerPage; ++i) m_freeParticles.insertLast(&page->particles[i]);
    m_pages.insertLast(page);
    return true;
}

Particle* ParticleFactory::getParticle() {
    if (m_freeParticles.isEmpty() && !allocatePage()) return nullptr;
    return static_cast<Particle*>(m_freeParticles.removeLast());
}

// Sets only what Init carries. Velocity, age and alpha are expected at their starting values,
// which reset restores whenever a particle is freed.
Particle* ParticleFactory::getParticle(const Particle::Init& init) {
    Particle* p = getParticle();
    if (!p) return nullptr;
    p->m_position = init.position;
    p->m_orientation = init.orientation;
    p->m_scale = init.scale;
    p->m_msPerFrame = init.msPerFrame;
    const int32_t count = init.imageCount < Particle::kMaxImages ? init.imageCount : Particle::kMaxImages;
    if (init.imagesAreNames) {
        UIImage* images[Particle::kMaxImages] = {};
        int32_t found = 0;
        for (int32_t i = 0; i < count; ++i)
            if (UIImage* image = getImageByName(static_cast<Kestrin::dString*>(init.images[i])))
                images[found++] = image;
        p->setImages(images, found);
    } else {
        p->setImages(reinterpret_cast<UIImage* const*>(init.images), count);
    }
    return p;
}

// The particle must already be out of its emitter's list, since the same links are used for the
// free list. Freed particles are the first to be handed out again.
void ParticleFactory::freeParticle(Particle* particle) {
    if (!particle) return;
    particle->reset();
    m_freeParticles.insertLast(particle);
}

// The picture returned is held by the cache's reference; a caller that keeps it must retain it, as
// setImageNames does.
UIImage* ParticleFactory::getImageByName(Kestrin::dString* name) {
    if (!name) return nullptr;
    auto it = m_imageCache.find(name->cString());
    if (it != m_imageCache.end()) return it->second;
    return loadImage(name);
}

UIImage* ParticleFactory::loadImage(Kestrin::dString* name) {
    if (!name) return nullptr;
    UIManager* manager = UIManager::getInstance();
    // The UI manager's bundle comes first; the one given to setImageBundle is used only when there
    // is none.
    Kestrin::dBundle* bundle = manager && manager->getUIBundle() ? manager->getUIBundle() : m_bundle;
    Kestrin::dString* path =
        bundle ? bundle->pathForResource(name, Kestrin::dString::stringWithCString("png")) : nullptr;
    // The toolkit makes an image for any path: a missing file is caught here.
    const bool exists = path && path->cString() && Qel::IO::File::Exists(path->cString());
    UIImage* image = exists ? UIImage::imageWithContentsOfFile(path) : nullptr;
    if (!image) {
        // Not cached: a picture installed later is found then.
        Qel::Log::Error("particle picture %s.png: not in the UI bundle", name->cString());
        return nullptr;
    }
    image->retain();
    m_imageCache[name->cString()] = image;
    return image;
}

// Drops only the cache's reference. Emitters and particles that retained the picture keep it, and
// the next request by name loads it again.
void ParticleFactory::markImageAsUnused(Kestrin::dString* name) {
    if (!name) return;
    auto it = m_imageCache.find(name->cString());
    if (it == m_imageCache.end()) return;
    it->second->release();
    m_imageCache.erase(it);
}

void ParticleFactory::markAllImagesAsUnused() {
    for (auto& entry : m_imageCache) entry.second->release();
    m_imageCache.clear();
}

void ParticleFactory::setImageBundle(Kestrin::dBundle* bundle) {
    // Retained before the old one is released, so passing the current bundle again cannot free it.
    if (bundle) bundle->retain();
    if (m_bundle) m_bundle->release();
    m_bundle = bundle;
}
