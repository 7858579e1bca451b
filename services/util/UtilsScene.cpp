// The presentation helpers on the engine's renderer and 3D world: the bitmap font references, the tiled frame,
// the material visitors of scene nodes and the camera set-up from a model.

#include <cmath>

#include "engine/core/PxResourceManager.h"
#include "engine/render/PxBitmapFont.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxGraphObject.h"
#include "services/util/Utils.h"

using pellix::PxCamera;
using pellix::PxGraphObject;
using pellix::PxMaterial;

PxSmartPointer<pellix::PxBitmapFont> Utils::s_spFontMain;
PxSmartPointer<pellix::PxBitmapFont> Utils::s_spFontMainS;
PxSmartPointer<pellix::PxBitmapFont> Utils::s_spFontDark;

namespace {

bool acts(const PxGraphObject* node, int32_t filter) {
    return filter == 0 || node->getObjectType() == PxGraphObject::OBJECT_TYPE_MESH;
}

}  // namespace

void Utils::loadFonts(const char*) {
    s_spFontMain = nullptr;
    s_spFontMainS = nullptr;
    s_spFontDark = nullptr;
    if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance())
        resources->resCacheClean(0xFFFFFFFFu);
}

void Utils::paintGraphicalBorder(pellix::PxGraphics* graphics, pellix::PxSprite* sprite, short first, short x, short y,
                                 short width, short height, float alpha) {
    pellix::PxG2DUtil::paintGraphicalBorder(graphics, sprite, first, x, y, width, height, alpha);
}

uint8_t Utils::clearModifierMaterials(PxGraphObject* node, int32_t filter, int32_t) {
    if (node && acts(node, filter)) node->clearModifierMaterials();
    return 1;
}

uint8_t Utils::popModifierMaterial(PxGraphObject* node, int32_t filter, int32_t) {
    if (node && acts(node, filter)) node->popModifierMaterial();
    return 1;
}

uint8_t Utils::pushModifierMaterial(PxGraphObject* node, PxMaterial* material, int32_t filter) {
    if (node && acts(node, filter)) node->pushModifierMaterial(material);
    return 1;
}

uint8_t Utils::pushModifierMaterialOverBase(PxGraphObject* node, PxMaterial* material, int32_t filter) {
    if (node && acts(node, filter & 0xFF)) {
        if (PxMaterial* base = node->getBaseMaterial()) node->pushModifierMaterial(base);
        node->pushModifierMaterial(material);
    }
    return 1;
}

void Utils::propagateMaterial(PxGraphObject* node, MaterialVisitor visitor, PxMaterial* material, int32_t filter) {
    if (!node || !visitor || !visitor(node, material, filter)) return;
    for (PxGraphObject* child = node->getFirstChild(); child;) {
        // Read first: the visitor may unlink the child it is given.
        PxGraphObject* next = child->getNextSibling();
        propagateMaterial(child, visitor, material, filter);
        child = next;
    }
}

PxCamera* Utils::addCameraFromRoot(PxGraphObject* root, const char* name) {
    PxGraphObject* node = PxGraphObject::findByName(root, name);
    // A node of that name that is not a camera has no camera to set up.
    if (!node || node->getObjectType() != PxGraphObject::OBJECT_TYPE_CAMERA) return nullptr;
    auto* camera = static_cast<PxCamera*>(node);
    // A model's camera looks along its own axes; the game's cameras look along +x with +y up.
    pellix::PxMatrix44 rotation;
    camera->getLocalRotation(rotation);
    rotation.rotateY(1.5707964f);
    rotation.rotateZ(-1.5707964f);
    camera->setLocalRotation(rotation);
    // The distance to the board's plane y = 0 along the new forward ray gives the point it looks at.
    const pellix::PxVector3 position = camera->getLocalPosition();
    const float height = std::fabs(position.y);
    pellix::PxVector3 forward = camera->getLocalForward();
    forward.normalize();
    pellix::PxVector3 target(position.x + height * forward.x, position.y + height * forward.y,
                             position.z + height * forward.z);
    if (std::fabs(target.x) < 0.0001f) target.x = 0;
    if (std::fabs(target.y) < 0.0001f) target.y = 0;
    if (std::fabs(target.z) < 0.0001f) target.z = 0;
    camera->setUp(pellix::PxVector3(0, 1, 0));
    camera->setForward(pellix::PxVector3(1, 0, 0));
    camera->setTarget(target);
    camera->update(0, PxGraphObject::UPDATE_ALL);
    return camera;
}
