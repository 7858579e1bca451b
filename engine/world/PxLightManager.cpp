/*
 * Gathers the light nodes of a subtree into a numbered stack, then hands that stack to meshes or
 * scales its lights' colours. setupLightStack has to run first, since it sizes the stack from the
 * renderer and fills it. The order of its depth-first walk fixes each light's index, which
 * setLightIntensity uses to pair lights with factors.
 */
#include "engine/world/PxLightManager.h"

#include "engine/render/PxRenderer.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxLight.h"
#include "engine/world/PxMesh.h"
#include "runtime/stdc/Sprintf.h"

namespace pellix {

PxLightManager* PxLightManager::m_pInstance = nullptr;

void PxLightStack::init(uint8_t capacity) {
    // Releasing the old array first lets the same stack be set up again and again.
    free();
    m_uiCapacity = capacity;
    m_uiCount = 0;
    m_ppLights = new PxLight*[capacity]();
}

bool PxLightStack::addLight(PxLight* light) {
    if (m_uiCount >= m_uiCapacity) return false;
    m_ppLights[m_uiCount++] = light;
    return true;
}

void PxLightStack::free() {
    delete[] m_ppLights;
    m_ppLights = nullptr;
    m_uiCount = 0;
}

PxLightManager* PxLightManager::createInstance(uint8_t stackCount) {
    // Replacing the manager destroys its stacks too, so pointers taken from the earlier instance
    // are dead after this call.
    delete m_pInstance;
    m_pInstance = new PxLightManager(stackCount);
    return m_pInstance;
}

void PxLightManager::destroyInstance() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

PxLightManager::PxLightManager(uint8_t stackCount) : m_uiStackCount(stackCount) {
    m_ppStacks = new PxLightStack*[stackCount];
    for (uint8_t i = 0; i < stackCount; ++i) m_ppStacks[i] = new PxLightStack();
}

PxLightManager::~PxLightManager() {
    for (uint8_t i = 0; i < m_uiStackCount; ++i) delete m_ppStacks[i];
    delete[] m_ppStacks;
}

void PxLightManager::setupLightStack(PxGraphObject* root, uint8_t stack) {
    if (stack >= m_uiStackCount) return;
    PxRenderer* renderer = PxRenderer::getInstance();
    const unsigned long most = renderer ? renderer->getMaxLights() : 0;
    // Clamping comes before the cast because 300 would otherwise wrap to 44. Without a renderer
    // the capacity is 0, so the first light found already brings the warning.
    const uint8_t capacity = static_cast<uint8_t>(most > 255 ? 255 : most);
    m_ppStacks[stack]->init(capacity);
    if (root && !setupLightStackHelper(root, capacity, stack))
        Qel::StdC::Printf("WARNING: light stack %u holds %u lights; the subtree's further lights are left out\n",
                          unsigned(stack), unsigned(capacity));
}

bool PxLightManager::setupLightStackHelper(PxGraphObject* node, uint8_t capacity, uint8_t stack) {
    // The stack is full only when a light fails to fit: with capacity 8, eight lights return true
    // and a ninth returns false. That false passes up through every level of the recursion, ending
    // the whole walk.
    if (node->getObjectType() == PxGraphObject::OBJECT_TYPE_LIGHT &&
        !m_ppStacks[stack]->addLight(static_cast<PxLight*>(node)))
        return false;
    for (PxGraphObject* c = node->getFirstChild(); c; c = c->getNextSibling())
        if (!setupLightStackHelper(c, capacity, stack)) return false;
    return true;
}

void PxLightManager::applyLights(PxGraphObject* root, bool recursive, uint8_t stack) {
    if (!root || stack >= m_uiStackCount) return;
    const PxLightStack* s = m_ppStacks[stack];
    // An empty stack is handed over as well, with a count of 0.
    if (root->getObjectType() == PxGraphObject::OBJECT_TYPE_MESH)
        static_cast<PxMesh*>(root)->setLights(s->getLights(), s->getNumLights());
    if (!recursive) return;
    for (PxGraphObject* c = root->getFirstChild(); c; c = c->getNextSibling()) applyLights(c, true, stack);
}

void PxLightManager::setLightIntensity(const float* factors, uint8_t stack) {
    if (!factors || stack >= m_uiStackCount) return;
    const PxLightStack* s = m_ppStacks[stack];
    // The caller's array needs at least as many factors as the stack has lights.
    for (uint8_t i = 0; i < s->getNumLights(); ++i) s->getLights()[i]->applyIntensity(factors[i]);
}

}  // namespace pellix
