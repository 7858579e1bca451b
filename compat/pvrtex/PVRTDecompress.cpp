#include "compat/pvrtex/PVRTDecompress.h"

#include <cstdint>
#include <vector>

namespace {

// One colour at the format's working precision: red, green and blue of 5 bits, alpha of 4.
struct Colour5554 {
    int r, g, b, a;
};

struct Block {
    uint32_t modulation;
    bool mode;  // the modulation mode flag of the block's colour word
    Colour5554 a, b;
};

uint32_t Load32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int Widen4To5(int v) {
    return (v << 1) | (v >> 3);
}
int Widen3To5(int v) {
    return (v << 2) | (v >> 1);
}

// Colour B: the upper half of the colour word. Opaque (bit 15 set): RGB 555; else ARGB 3444.
Colour5554 UnpackB(uint32_t v) {
    if (v & 0x8000) return {int((v >> 10) & 31), int((v >> 5) & 31), int(v & 31), 15};
    return {Widen4To5(int((v >> 8) & 15)), Widen4To5(int((v >> 4) & 15)), Widen4To5(int(v & 15)),
            int((v >> 12) & 7) << 1};
}

// Colour A: the lower half, whose bit 0 is the mode flag, so its blue has one bit less: RGB 554 or ARGB 3443.
Colour5554 UnpackA(uint32_t v) {
    if (v & 0x8000) return {int((v >> 10) & 31), int((v >> 5) & 31), Widen4To5(int((v >> 1) & 15)), 15};
    return {Widen4To5(int((v >> 8) & 15)), Widen4To5(int((v >> 4) & 15)), Widen3To5(int((v >> 1) & 7)),
            int((v >> 12) & 7) << 1};
}

unsigned RoundUpToPowerOfTwo(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}

unsigned Log2(unsigned powerOfTwo) {
    unsigned n = 0;
    while ((1u << n) < powerOfTwo) ++n;
    return n;
}

struct Grid {
    unsigned blockWidth;     // pixels of a block across: 8 at 2 bits per pixel, 4 at 4
    unsigned width, height;  // blocks, powers of two, at least 2 each
};

Grid GridOf(bool twoBit, int xDim, int yDim) {
    Grid g;
    g.blockWidth = twoBit ? 8 : 4;
    g.width = RoundUpToPowerOfTwo(unsigned(xDim)) / g.blockWidth;
    g.height = RoundUpToPowerOfTwo(unsigned(yDim)) / 4;
    if (g.width < 2) g.width = 2;
    if (g.height < 2) g.height = 2;
    return g;
}

// Morton order over the square part of the grid, y in the lower bit of each pair; what is left of the longer
// side's coordinate goes above.
size_t BlockIndex(unsigned x, unsigned y, const Grid& g) {
    const unsigned side = g.width < g.height ? g.width : g.height;
    size_t index = 0;
    unsigned shift = 0;
    for (unsigned bit = 1; bit < side; bit <<= 1, shift += 2) {
        if (y & bit) index |= size_t(1) << shift;
        if (x & bit) index |= size_t(1) << (shift + 1);
    }
    const unsigned rest = g.width > g.height ? x >> Log2(side) : y >> Log2(side);
    return index | (size_t(rest) << shift);
}

class Decoder {
public:
    Decoder(const unsigned char* data, bool twoBit, int xDim, int yDim)
        : m_twoBit(twoBit), m_grid(GridOf(twoBit, xDim, yDim)), m_blocks(size_t(m_grid.width) * m_grid.height) {
        for (unsigned by = 0; by < m_grid.height; ++by)
            for (unsigned bx = 0; bx < m_grid.width; ++bx) {
                const unsigned char* p = data + BlockIndex(bx, by, m_grid) * 8;
                const uint32_t colours = Load32(p + 4);
                Block& b = m_blocks[size_t(by) * m_grid.width + bx];
                b.modulation = Load32(p);
                b.mode = colours & 1;
                b.a = UnpackA(colours & 0xFFFF);
                b.b = UnpackB(colours >> 16);
            }
    }

    void Decode(int xDim, int yDim, unsigned char* out) const {
        if (m_twoBit)
            DecodeAs<true>(xDim, yDim, out);
        else
            DecodeAs<false>(xDim, yDim, out);
    }

private:
    // The block width and so the weights' sum are constants here, which makes the divisions cheap.
    template <bool TwoBit>
    void DecodeAs(int xDim, int yDim, unsigned char* out) const {
        constexpr unsigned bw = TwoBit ? 8 : 4;
        constexpr int scale = int(bw) * 4;  // the bilinear weights sum to this
        const unsigned widthPx = m_grid.width * bw, heightPx = m_grid.height * 4;
        // Block texels sit at the block centres: each pixel column lies between two block columns (offset by
        // half a block, wrapping), the same for every row.
        std::vector<unsigned> left(static_cast<size_t>(xDim)), right(static_cast<size_t>(xDim));
        std::vector<int> fraction(static_cast<size_t>(xDim));
        for (int px = 0; px < xDim; ++px) {
            const unsigned sx = (unsigned(px) + widthPx - bw / 2) % widthPx;
            left[size_t(px)] = sx / bw;
            right[size_t(px)] = (sx / bw + 1) % m_grid.width;
            fraction[size_t(px)] = int(sx % bw);
        }
        for (int py = 0; py < yDim; ++py) {
            const unsigned sy = (unsigned(py) + heightPx - 2) % heightPx;
            const unsigned by0 = sy / 4, by1 = (by0 + 1) % m_grid.height;
            const int fy = int(sy % 4);
            const Block* row0 = &m_blocks[size_t(by0) * m_grid.width];
            const Block* row1 = &m_blocks[size_t(by1) * m_grid.width];
            unsigned char* o = out + size_t(py) * unsigned(xDim) * 4;
            for (int px = 0; px < xDim; ++px, o += 4) {
                const Block& b00 = row0[left[size_t(px)]];
                const Block& b10 = row0[right[size_t(px)]];
                const Block& b01 = row1[left[size_t(px)]];
                const Block& b11 = row1[right[size_t(px)]];
                const int fx = fraction[size_t(px)];
                const int w00 = (int(bw) - fx) * (4 - fy), w10 = fx * (4 - fy), w01 = (int(bw) - fx) * fy,
                          w11 = fx * fy;
                bool punchThrough = false;
                const int m = Modulation32(unsigned(px), unsigned(py), punchThrough);
                const int ra = w00 * b00.a.r + w10 * b10.a.r + w01 * b01.a.r + w11 * b11.a.r;
                const int ga = w00 * b00.a.g + w10 * b10.a.g + w01 * b01.a.g + w11 * b11.a.g;
                const int ba = w00 * b00.a.b + w10 * b10.a.b + w01 * b01.a.b + w11 * b11.a.b;
                const int aa = w00 * b00.a.a + w10 * b10.a.a + w01 * b01.a.a + w11 * b11.a.a;
                const int rb = w00 * b00.b.r + w10 * b10.b.r + w01 * b01.b.r + w11 * b11.b.r;
                const int gb = w00 * b00.b.g + w10 * b10.b.g + w01 * b01.b.g + w11 * b11.b.g;
                const int bb = w00 * b00.b.b + w10 * b10.b.b + w01 * b01.b.b + w11 * b11.b.b;
                const int ab = w00 * b00.b.a + w10 * b10.b.a + w01 * b01.b.a + w11 * b11.b.a;
                o[0] = Final<scale, 31>(ra, rb, m);
                o[1] = Final<scale, 31>(ga, gb, m);
                o[2] = Final<scale, 31>(ba, bb, m);
                o[3] = punchThrough ? 0 : Final<scale, 15>(aa, ab, m);
            }
        }
    }

    const Block& At(unsigned bx, unsigned by) const { return m_blocks[size_t(by) * m_grid.width + bx]; }

    // a and b are the upscaled colours (weights summing to Scale), m the share of b in 32nds; the result is
    // rounded to 8 bits from a channel of Top steps.
    template <int Scale, int Top>
    static unsigned char Final(int a, int b, int m) {
        // At most 31 x 32 x 32 x 255: well inside 32 bits.
        const int q = a * (32 - m) + b * m;
        constexpr int d = Scale * 32 * Top;
        return static_cast<unsigned char>((q * 255 + d / 2) / d);
    }

    // The share of colour B at pixel (x, y) of the padded image, in 32nds.
    int Modulation32(unsigned x, unsigned y, bool& punchThrough) const {
        const unsigned bw = m_grid.blockWidth;
        const Block& b = At(x / bw, y / 4);
        const unsigned lx = x % bw, ly = y % 4;
        static const int kFourLevels[4] = {0, 3, 5, 8};  // eighths
        if (!m_twoBit) {
            const unsigned v = (b.modulation >> (2 * (ly * 4 + lx))) & 3;
            if (!b.mode) return kFourLevels[v] * 4;
            // Punch-through mode: half-way twice, the second one transparent.
            static const int kPunchLevels[4] = {0, 4, 4, 8};
            punchThrough = v == 2;
            return kPunchLevels[v] * 4;
        }
        if (!b.mode || ((lx + ly) & 1) == 0) return Stored8(x, y) * 4;
        // A pixel between the stored ones of the chequerboard: from its neighbours, which may lie in the blocks
        // around. Bit 0 of the block's modulation chooses all four; otherwise bit 20 chooses the vertical pair
        // (set) or the horizontal pair.
        const unsigned widthPx = m_grid.width * bw, heightPx = m_grid.height * 4;
        const unsigned left = (x + widthPx - 1) % widthPx, right = (x + 1) % widthPx;
        const unsigned up = (y + heightPx - 1) % heightPx, down = (y + 1) % heightPx;
        if ((b.modulation & 1) == 0) return Stored8(left, y) + Stored8(right, y) + Stored8(x, up) + Stored8(x, down);
        if (b.modulation & (1u << 20)) return (Stored8(x, up) + Stored8(x, down)) * 2;
        return (Stored8(left, y) + Stored8(right, y)) * 2;
    }

    // The stored modulation of a pixel at 2 bits per pixel, in eighths: one bit per pixel in a block of mode 0,
    // two bits per chequerboard pixel (x + y even) in a block of mode 1, in raster order.
    int Stored8(unsigned x, unsigned y) const {
        const Block& b = At(x / 8, y / 4);
        const unsigned lx = x % 8, ly = y % 4;
        if (!b.mode) return ((b.modulation >> (ly * 8 + lx)) & 1) ? 8 : 0;
        static const int kFourLevels[4] = {0, 3, 5, 8};
        return kFourLevels[(b.modulation >> (2 * (ly * 4 + lx / 2))) & 3];
    }

    bool m_twoBit;
    Grid m_grid;
    std::vector<Block> m_blocks;
};

}  // namespace

size_t PVRTCCompressedSize(int do2bitMode, int xDim, int yDim) {
    if (xDim <= 0 || yDim <= 0) return 0;
    const Grid g = GridOf(do2bitMode == 1, xDim, yDim);
    return size_t(g.width) * g.height * 8;
}

void PVRTCDecompress(const void* compressedData, int do2bitMode, int xDim, int yDim, unsigned char* resultImage) {
    if (xDim <= 0 || yDim <= 0 || !compressedData || !resultImage) return;
    const Decoder decoder(static_cast<const unsigned char*>(compressedData), do2bitMode == 1, xDim, yDim);
    decoder.Decode(xDim, yDim, resultImage);
}
