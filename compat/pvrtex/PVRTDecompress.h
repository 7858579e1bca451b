// Software decoding of PVRTC images, for GPUs that cannot sample them (Mesa among them).
//
// PVRTC stores an image as two low-resolution colour images, A and B, and a full-resolution modulation image
// that blends between them. Each 64-bit block carries one texel of A and one of B plus the modulation of the
// block's pixels: 4 x 4 pixels at 4 bits per pixel, 8 x 4 at 2 bits per pixel. A and B are upscaled bilinearly
// with their texels at the block centres, and the image wraps at its edges (the format is made for repeating
// textures). Blocks are stored in Morton order. The block grid is at least 2 x 2 blocks and covers the image
// rounded up to powers of two, so a small or odd-sized image still reads PVRTCCompressedSize bytes.
#pragma once

#include <cstddef>

// Bytes of compressed data the decoder reads for an image of xDim x yDim pixels (0 for an empty image).
size_t PVRTCCompressedSize(int do2bitMode, int xDim, int yDim);

// Decodes one PVRTC image, 2 bits per pixel when do2bitMode is 1 and 4 bits otherwise, into xDim x yDim pixels
// of 8-bit red, green, blue and alpha, rows in the order of the data. compressedData holds
// PVRTCCompressedSize(do2bitMode, xDim, yDim) bytes. An empty size writes nothing.
void PVRTCDecompress(const void* compressedData, int do2bitMode, int xDim, int yDim, unsigned char* resultImage);
