/*
 * Records sampling settings as requested and raises one dirty bit per changed field, leaving the
 * GL update to the code that commits the state.
 */
#include "engine/render/PxTexture.h"

namespace pellix {

void PxTextureAsset::setWrapS(TextureWrapping wrap) {
    // Compared with the requested value, not the committed one: changing repeat to clamp and back
    // before a commit leaves DirtyWrapS set.
    if (wrap == m_requested.wrapS) return;
    m_requested.wrapS = wrap;
    m_uiDirty |= DirtyWrapS;
}

void PxTextureAsset::setWrapT(TextureWrapping wrap) {
    if (wrap == m_requested.wrapT) return;
    m_requested.wrapT = wrap;
    m_uiDirty |= DirtyWrapT;
}

void PxTextureAsset::setMagFilter(TextureMagFilter filter) {
    if (filter == m_requested.magFilter) return;
    m_requested.magFilter = filter;
    m_uiDirty |= DirtyMagFilter;
}

void PxTextureAsset::setMinFilter(TextureMinFilter filter) {
    if (filter == m_requested.minFilter) return;
    m_requested.minFilter = filter;
    m_uiDirty |= DirtyMinFilter;
}

void PxTextureAsset::setMipmapFilter(TextureMipmapFilter filter) {
    if (filter == m_requested.mipmapFilter) return;
    m_requested.mipmapFilter = filter;
    m_uiDirty |= DirtyMipmapFilter;
}

void PxTextureAsset::setMaxAnisotropy(float anisotropy) {
    if (anisotropy == m_requested.maxAnisotropy) return;
    m_requested.maxAnisotropy = anisotropy;
    m_uiDirty |= DirtyAnisotropy;
}

}  // namespace pellix
