// Loading PowerVR texture files into engine textures.
//
// Every loader checks the file first (PVRTReadTextureLayout): a file it refuses answers 0 with an "ERROR:  "
// line and leaves the texture untouched (not initialised). Otherwise the texture is initialised with the
// file's size, level count and the given sampling state, and every level of every surface is uploaded; PVRTC
// goes to GL as it is when the GPU samples it, and is decoded to RGBA 8888 level by level otherwise. A GL error
// after an upload is logged; one after a level-0 upload makes the answer 0. Success answers the header's flags
// with bit 31 set.
//
// The pointer forms take the size of the buffer they read. Header out, when not null, receives the 52-byte
// header with the identifier "PVR!" and the surface count used.
#pragma once

#include <cstddef>

#include "engine/render/PVRTTextureHeader.h"
#include "engine/render/PxTexture.h"

namespace pellix {

// The file at pointer; pixel data from data (dataSize bytes) when data is not null. Levels below firstLevel are
// stepped over and the texture's level 0 is the file's level firstLevel.
[[nodiscard]] unsigned int PVRTLoadPartialTextureFromPointer(const void* pointer, size_t size, const void* data,
                                                             size_t dataSize, unsigned int firstLevel,
                                                             PxTexture* texture, const PxTexture::TextureState& state,
                                                             void* headerOut);
[[nodiscard]] unsigned int PVRTLoadTextureFromPointer(const void* pointer, size_t size, PxTexture* texture,
                                                      const PxTexture::TextureState& state, void* headerOut);
// The whole file named by path, read with CPVRTResourceFile (below its read path); 0 when it cannot be read.
[[nodiscard]] unsigned int PVRTLoadPartialTextureFromPVR(const char* path, const void* data, size_t dataSize,
                                                         unsigned int firstLevel, PxTexture* texture,
                                                         const PxTexture::TextureState& state, void* headerOut);
[[nodiscard]] unsigned int PVRTLoadTextureFromPVR(const char* path, PxTexture* texture,
                                                  const PxTexture::TextureState& state, void* headerOut);

// As above, but PVRTC is always decoded, from the file's level 1 down: half the width and height and one level
// fewer than the file, RGBA 8888. A PVRTC file without mip levels or with more than one surface has no such
// form and is refused. The first-level argument is not used. Other types load as by the loaders above.
[[nodiscard]] unsigned int PVRTLoadDecompressedPartialTextureFromPointer(const void* pointer, size_t size,
                                                                         unsigned int firstLevel, PxTexture* texture,
                                                                         const PxTexture::TextureState& state,
                                                                         void* headerOut);
[[nodiscard]] unsigned int PVRTLoadDecompressedTextureFromPointer(const void* pointer, size_t size, PxTexture* texture,
                                                                  const PxTexture::TextureState& state,
                                                                  void* headerOut);
[[nodiscard]] unsigned int PVRTLoadDecompressedPartialTextureFromPVR(const char* path, unsigned int firstLevel,
                                                                     PxTexture* texture,
                                                                     const PxTexture::TextureState& state,
                                                                     void* headerOut);
[[nodiscard]] unsigned int PVRTLoadDecompressedTextureFromPVR(const char* path, PxTexture* texture,
                                                              const PxTexture::TextureState& state, void* headerOut);

}  // namespace pellix
