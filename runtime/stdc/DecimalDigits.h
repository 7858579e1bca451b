#pragma once
// Decimal digits of a double taken from its exact binary value and rounded once, at the place asked for, with ties
// to even: the digits the C library's printf gives in its default rounding mode. Behind EcvtBuf and FcvtBuf.

#include <cstdint>

namespace Qel::StdC::DecimalDigits {

// The most integer digits a finite double has (1.8e308).
constexpr int32_t kMaxIntegerDigits = 309;

// Writes count significant digits of |value| (finite) into out, zero-terminated, and returns how many were written:
// count, or count + 1 when rounding carried past the first digit ("1" and count zeros). *position is where the
// decimal point falls relative to the first digit (0 or less below 1). Zero gives count zeros at position 0.
// out holds count + 2 characters.
int32_t Significant(double value, int32_t count, char* out, int32_t* position);

// Writes every integer digit of |value| (finite) followed by count fraction digits into out, zero-terminated, and
// returns how many were written (one more after a carry into a new integer digit). *position is the number of
// integer digits (0 below 1). out holds kMaxIntegerDigits + count + 2 characters.
int32_t Fixed(double value, int32_t count, char* out, int32_t* position);

}  // namespace Qel::StdC::DecimalDigits
