// Drawing the particle system: one sort per frame groups the particles by running effect and emitter, so the
// frame of an effect, its blend state and its tint are worked out only where the sorted order changes effect.

#include <cstdlib>

#include "engine/render/PxGraphics.h"
#include "engine/render/PxRenderer.h"
#include "engine/world/PxParticleSystem.h"
#include "engine/world/PxSceneGraph.h"

namespace pellix {

using namespace PxRendererDefs;
using Emitter = PxParticleEmitter;
using Effect = PxRunningParticleEffect;

// Draws the particles of every enabled effect, or of `only` alone when it is not null. The depth,
// culling and matrix modes stay as set here; only the model matrix is put back.
void PxParticleSystem::draw(PxRunningParticleEffect* only) {
    if (m_iParticleCount == 0) return;
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!renderer) return;
    // Only pointers are sorted, so the particles keep their places in the pool.
    for (int32_t i = 0; i < m_iParticleCount; ++i) m_pSort[i] = &m_pPool[i];
    std::qsort(m_pSort, static_cast<size_t>(m_iParticleCount), sizeof(PxParticle*), qsortFunc);

    // Without a camera the billboard matrix keeps its previous value.
    if (m_pSceneGraph && m_pSceneGraph->getCamera())
        if (PxCamera* camera = m_pSceneGraph->getCamera()->getRenderCamera()) camera->getBillboardMatrix(m_mBillboard);

    if (m_uiFlags & PSFlagDepthTest)
        renderer->enableCap(CapDepthTest);
    else
        renderer->disableCap(CapDepthTest);
    renderer->depthMask((m_uiFlags & PSFlagDepthWrite) ? 1 : 0);
    m_renderBatch.setVertexColorEnabled(1);
    m_renderBatch.setTextureEnabled(1);
    renderer->setMatrixMode(MatrixModel);
    renderer->setCullingMode(CullNone);
    // Every drawn particle starts again from this copy, so its transforms never build up on those
    // of the one before.
    const PxMatrix44 saved = renderer->getMatrix(MatrixModel);
    renderer->pushMatrix();

    // `previous` follows every effect met, hidden ones too, while `lastDrawn` is the definition
    // whose blend state was last set. Two running effects can share a definition, so the two are
    // tracked apart.
    Effect* previous = nullptr;
    const PxParticleEffect* lastDrawn = nullptr;
    const PxParticleEffect* d = nullptr;
    bool visible = false, newDefinition = false;
    PxMatrix44 r = PxMatrix44::IDENTITY;
    PxVector3 origin(0, 0, 0), scale(1, 1, 1);
    for (int32_t n = 0; n < m_iParticleCount; ++n) {
        PxParticle& p = *m_pSort[n];
        Effect* e = p.effect;
        const bool newEffect = e != previous;
        if (newEffect) {
            previous = e;
            visible = e->isEnabledRecursive(m_pSceneGraph) && (!only || only == e);
            newDefinition = false;
            if (visible) {
                d = e->m_pEffect;
                newDefinition = d != lastDrawn;
            }
        } else {
            newDefinition = false;
        }
        // Has to come before any use of `d`, which is not updated for a hidden effect and may
        // still be null.
        if (!visible) continue;
        if (p.emitterIndex < 0 || p.emitterIndex >= d->emitterCount) {
            p.age = 999999;
            continue;
        }
        PxSprite* sheet = d->sprite;
        m_renderBatch.setTexture(sheet ? sheet->getImage() : nullptr);
        const Emitter& m = d->emitters[p.emitterIndex];
        if (newEffect) {
            PxGraphObject* parent = e->m_pParentObject;
            // An attached effect takes the parent's rotation and position; one that only follows
            // takes the position and keeps an identity rotation. Attached wins when both flags are
            // set. With neither flag, or no parent, the effect stands in world space.
            if ((e->m_uiFlags & (Effect::EffectFlagAttached | Effect::EffectFlagFollowPosition)) && parent) {
                parent->getWorldRotation(r);
                origin = parent->getWorldPosition();
                if (e->m_uiFlags & Effect::EffectFlagAttached) {
                    // Column 3 is cleared so that `r` holds rotation only: it is multiplied into
                    // the model matrix below, where a translation would shift the sprite a second
                    // time.
                    r(0, 3) = 0;
                    r(1, 3) = 0;
                    r(2, 3) = 0;
                } else {
                    r = PxMatrix44::IDENTITY;
                }
            } else {
                origin.set(0, 0, 0);
                r = PxMatrix44::IDENTITY;
            }
            scale = e->m_vScale;
        }
        if (newDefinition) {
            lastDrawn = d;
            if (d->blending) {
                m_renderBatch.setBlendingEnabled(1);
                m_renderBatch.setBlendFunc(d->srcFactor, d->dstFactor);
            } else {
                m_renderBatch.setBlendingEnabled(0);
            }
        }
        const int image = imageIndex(m, p);
        const float size = sizeAt(m, p.age);
        renderer->loadMatrix(saved);

        // Scaling comes before rotation, so it stretches along the effect's own axes: position (1,
        // 2, 0) with scale (2, 1, 1) becomes (2, 2, 0).
        m_vScratch.set(p.position.x * scale.x, p.position.y * scale.y, p.position.z * scale.z);
        PxVector3 offset(0, 0, 0);
        // A particle that is not free moves with its effect: it is turned by the effect's
        // orientation, then by the parent's rotation, and shifted by both positions. A free one
        // uses the rotation and position in its own freeData; without freeData the offset stays
        // zero and the scaled position is used as it is.
        if (!(m.flags & Emitter::EmitterFlagFree)) {
            e->m_mOrientation.multiply3x3(m_vScratch, m_vScratch);
            r.multiply3x3(m_vScratch, m_vScratch);
            offset = e->m_vPosition;
            offset.add(origin);
        } else if (p.freeData) {
            p.freeData->rotation.multiply3x3(m_vScratch, m_vScratch);
            offset = p.freeData->position;
        }
        offset.add(m_vScratch);
        renderer->translate(offset);

        // Sprites that are not oriented face the camera. EmitterFlagOwnOrientation counts only
        // together with EmitterFlagOriented, and then leaves out the effect's and parent's
        // rotations.
        if (!(m.flags & Emitter::EmitterFlagOriented)) {
            renderer->multMatrix(m_mBillboard);
        } else if (m.flags & Emitter::EmitterFlagOwnOrientation) {
            renderer->multMatrix(m.orientation);
        } else {
            if ((m.flags & Emitter::EmitterFlagFree) && p.freeData) {
                renderer->multMatrix(p.freeData->rotation);
            } else {
                renderer->multMatrix(r);
                renderer->multMatrix(e->m_mOrientation);
            }
            renderer->multMatrix(m.orientation);
        }
        // Turns about z, the axis perpendicular to the plain square, so the sprite spins within
        // its own plane.
        if (m.flags & Emitter::EmitterFlagRandomRotation) renderer->rotate(p.rotation, 0, 0, 1);

        const bool tinted = (e->m_uiFlags & Effect::EffectFlagTinted) != 0;
        m_renderBatch.setColor(colorAt(m, p.age, tinted ? e->m_aTint : nullptr));

        // A negative image index selects the plain square even when the effect has a sheet.
        if (image < 0 || !sheet) {
            // A plain square, drawn at once with the colour the renderer holds.
            const float h = size / 2;
            // The corners lie half a size from the centre, so size 4 gives coordinates of -2 and
            // 2. They run round the outline; m_aQuadIndices sets the order in which the strip
            // takes them.
            const float corners[12] = {-h, h, 0, -h, -h, 0, h, -h, 0, h, h, 0};
            for (int k = 0; k < 12; ++k) m_aQuad[k] = corners[k];
            renderer->disableTexture(0);
            renderer->enableVertexAttribArray(AttribPosition);
            renderer->setVertexAttribPointer(AttribPosition, 3, DataFloat, 0, m_aQuad, 0, 0);
            renderer->drawElements(DrawTriangleStrip, 4, DataUnsignedByte, m_aQuadIndices);
            // Texturing goes back on for the particles after this one, which may use a sheet.
            renderer->enableTexture(0);
            renderer->disableVertexAttribArray(AttribPosition);
        } else {
            // Converts sheet units to model units: with m_fPixelScale 0.01 and size 50, k is 0.5.
            // The minus sign on y turns the sheet's vertical direction round.
            const float k = m_fPixelScale * size;
            renderer->scale(k * scale.x, -k * scale.y, k * scale.z);
            sheet->setAnimation(static_cast<uint8_t>(image), 0);
            sheet->paintIntoRenderBatch(m_pGraphics ? m_pGraphics : PxGraphics::getInstance(), 0, 0, &m_renderBatch);
        }
    }
    // One pop is enough, because the loop changes only the top matrix and never pushes another.
    renderer->popMatrix();
    m_renderBatch.flushBatch(1);
}

}  // namespace pellix
