#pragma once
// Numbered stacks of lights. Code that lights a part of the scene fills a stack with the lights of a subtree
// (setupLightStack) and hands the stack to every mesh of a subtree (applyLights); there is no global light
// list. A stack points at light nodes owned by their tree, so it must be set up again after lights are deleted.
// Main thread only.

#include <cstdint>

namespace pellix {

class PxGraphObject;
class PxLight;

class PxLightStack {
public:
    PxLightStack() = default;
    ~PxLightStack() { free(); }
    PxLightStack(const PxLightStack&) = delete;
    PxLightStack& operator=(const PxLightStack&) = delete;

    // A fresh, empty array of that many entries in place of the old one.
    void init(uint8_t capacity);
    // False, storing nothing, when the stack is full.
    bool addLight(PxLight* light);
    PxLight** getLights() const { return m_ppLights; }
    uint8_t getNumLights() const { return m_uiCount; }
    uint8_t getCapacity() const { return m_uiCapacity; }
    void free();

private:
    PxLight** m_ppLights = nullptr;
    uint8_t m_uiCount = 0;
    uint8_t m_uiCapacity = 0;
};

class PxLightManager {
public:
    static PxLightManager* createInstance(uint8_t stackCount);
    // Null before createInstance.
    static PxLightManager* getInstance() { return m_pInstance; }
    static void destroyInstance();

    explicit PxLightManager(uint8_t stackCount);
    virtual ~PxLightManager();
    PxLightManager(const PxLightManager&) = delete;
    PxLightManager& operator=(const PxLightManager&) = delete;

    // Collects the lights of the subtree, enabled or not, depth first from the root, into the stack, which holds
    // as many as the renderer has light slots. Lights past that are left out with one "WARNING" line. A stack
    // index out of range does nothing.
    void setupLightStack(PxGraphObject* root, uint8_t stack);
    // Gives the stack's lights to the node when it is a mesh and, when recursive, to every mesh below it.
    void applyLights(PxGraphObject* root, bool recursive, uint8_t stack);
    // applyIntensity of factors[i] on light i of the stack.
    void setLightIntensity(const float* factors, uint8_t stack);

    uint8_t getStackCount() const { return m_uiStackCount; }
    PxLightStack* getStack(uint8_t i) const { return i < m_uiStackCount ? m_ppStacks[i] : nullptr; }

private:
    // False once the stack is full (the walk stops there).
    bool setupLightStackHelper(PxGraphObject* node, uint8_t capacity, uint8_t stack);

    static PxLightManager* m_pInstance;
    uint8_t m_uiStackCount = 0;
    PxLightStack** m_ppStacks = nullptr;
};

}  // namespace pellix
