// 16.16 fixed-point arithmetic on raw 32-bit values (raw r stands for r / 65536). Intermediate results are
// 64-bit; results that do not fit in 32 bits wrap.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

namespace Qel::StdC {

template <typename T, int kIntBits, int kFracBits, int64_t kOne, int64_t kOneAgain>
class FPTemplate {
    static_assert(sizeof(T) == 4 && kIntBits + kFracBits == 32 && kOne == (int64_t(1) << kFracBits) &&
                  kOne == kOneAgain);
    static constexpr bool kSigned = std::is_signed_v<T>;
    using Wide = std::conditional_t<kSigned, int64_t, uint64_t>;
    static constexpr T kMax = std::numeric_limits<T>::max();

public:
    // Bits 16 to 47 of the 64-bit product: the signed form rounds toward minus infinity, the unsigned toward 0.
    static T FixedMul(T a, T b) { return static_cast<T>((static_cast<Wide>(a) * static_cast<Wide>(b)) >> kFracBits); }

    // (a << 16) / b in 64 bits, truncated toward zero. b must not be 0.
    static T FixedDiv(T a, T b) { return static_cast<T>(Shifted(a) / static_cast<Wide>(b)); }
    static T FixedDivSafe(T a, T b) { return b == 0 ? kMax : FixedDiv(a, b); }

    // a * b / c with a 64-bit product, truncated toward zero. c must not be 0.
    static T FixedMulDiv(T a, T b, T c) {
        return static_cast<T>((static_cast<Wide>(a) * static_cast<Wide>(b)) / static_cast<Wide>(c));
    }
    static T FixedMulDivSafe(T a, T b, T c) { return c == 0 ? kMax : FixedMulDiv(a, b, c); }

    // The fixed-point remainder of a / b, with the sign of a (as the C % operator). b must not be 0.
    static T FixedMod(T a, T b) { return static_cast<T>(static_cast<Wide>(a) % static_cast<Wide>(b)); }
    static T FixedModSafe(T a, T b) { return b == 0 ? kMax : FixedMod(a, b); }

private:
    // The widened dividend a * 65536 (a multiplication, so that negative values are well defined).
    static Wide Shifted(T a) { return static_cast<Wide>(a) * static_cast<Wide>(kOne); }
};

using FixedSigned16 = FPTemplate<int, 16, 16, 65536, 65536>;
using FixedUnsigned16 = FPTemplate<unsigned int, 16, 16, 65536, 65536>;

extern template class FPTemplate<int, 16, 16, 65536, 65536>;
extern template class FPTemplate<unsigned int, 16, 16, 65536, 65536>;

}  // namespace Qel::StdC
