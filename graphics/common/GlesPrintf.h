// Formatted printing with directives for GL values, and the text of a GL call.
//
// A directive is "@", then optionally "*" or a decimal element count, then two code letters. Without "*" or a
// count it takes one value from the argument list; with them it takes a pointer to the first element: "*" prints
// only the address, a count N prints "{e0, e1, ...}". Codes, with the value each takes (as the argument list
// passes it) and the text of one value:
//
//   bi  unsigned        clear-mask bit names joined by "|", other bits as 32 binary digits and "b"
//   bo  int (low byte)  GL_TRUE or GL_FALSE
//   by  int             signed byte, "%d"
//   cf  double          "%gf"
//   ch  int             "'%c'"
//   cx  int (16.16)     as fx
//   ef  double          the constant name of the float truncated to an unsigned value, else "%gf"
//   ei  int             the constant name, else "%d"
//   en  unsigned        the constant name, else "(GLenum)0x%04X"
//   ex  int (16.16)     the constant name of the raw value, else as fx
//   fl  double          "%gf"
//   fx  int (16.16)     "FIXED(%g)=%d": the value and the raw value
//   in  int             "%d"
//   li  intptr_t        "%ld"
//   pt  pointer         "0x%lX" (the whole address)
//   sh  int             short, "%d"
//   si  int             "%d"
//   sz  const char*     the text in double quotes, cut to 32 characters and "..." when longer
//   ub  int             low byte, "%u"
//   ui  unsigned        "%u"
//   us  int             low 16 bits, "%u"
//
// Array elements have the type of the code: unsigned (bi, en, ui), unsigned char (bo, ub), signed char (by),
// float (cf, ef, fl), char (ch), int (cx, ei, ex, fx, in, si), intptr_t (li), void* (pt, and sz, whose elements
// print as addresses), short (sh), unsigned short (us). An unknown code is copied as written and takes no
// argument; an unfinished directive at the end of the format ends the text.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "graphics/common/GlesNames.h"

namespace Qel {
namespace Graphics {

// The room every value helper may need, terminator included.
inline constexpr int kGlesValueTextSize = 256;

// Each returns the length of the whole text (terminator not counted). The destination receives at most
// capacity - 1 characters and a terminator (nothing at capacity 0); a null destination only measures.
int Vsnprintf(char* dest, uint32_t capacity, const char* format, va_list args);
int Snprintf(char* dest, uint32_t capacity, const char* format, ...);
// Unbounded: the destination must hold the whole text.
int Vsprintf(char* dest, const char* format, va_list args);
int Sprintf(char* dest, const char* format, ...);
// Formats into a buffer of its own, for a debugger to look at; returns the length.
int glPrintf(const char* format, ...);

// One value's text into buffer (kGlesValueTextSize characters suffice), terminated; returns its length.
int QelmGLbitfieldToString(char* buffer, uint32_t value);
int QelmGLbooleanToString(char* buffer, unsigned char value);
int QelmGLbyteToString(char* buffer, signed char value);
int QelmGLclampfToString(char* buffer, float value);
int QelmGLcharToString(char* buffer, char value);
int QelmGLfloatAsEnumToString(char* buffer, float value);
int QelmGLintAsEnumToString(char* buffer, int value);
int QelmGLenumToString(char* buffer, uint32_t value);
int QelmGLfixedAsEnumToString(char* buffer, int value);
int QelmGLfloatToString(char* buffer, float value);
int QelmGLfixedToString(char* buffer, int value);
int QelmGLintToString(char* buffer, int value);
int QelmGLintptrToString(char* buffer, intptr_t value);
int QelmGLPointerToString(char* buffer, const void* value);
int QelmGLshortToString(char* buffer, short value);
int QelmGLsizeiToString(char* buffer, int value);
// A null text prints as (null).
int QelmGLStringToString(char* buffer, const char* value);
int QelmGLubyteToString(char* buffer, unsigned char value);
int QelmGLuintToString(char* buffer, uint32_t value);
int QelmGLushortToString(char* buffer, unsigned short value);

// The array text of count elements (-1: the address alone), each through the element helper. The buffer must
// hold the whole text. Made for char, unsigned char, signed char, short, unsigned short, int, unsigned, float,
// intptr_t and const void*.
template <typename T>
int QelmGLArrayToString(char* buffer, const T* array, int count, int (*helper)(char*, T));

// The text of one GL call, cut to size characters with the terminator. Level 1: the name alone; level 2: the
// name and the argument values, glBindBuffer(GL_ARRAY_BUFFER, 3); any other level: with the parameter names,
// glBindBuffer(target=GL_ARRAY_BUFFER, buffer=3). The arguments follow the function's descriptor.
int GetFunctionCall(char* dest, uint32_t size, int level, GlesFn fn, va_list args);

// Rewrites a descriptor in place so that only its directives remain: "target=@en, buffer=@ui" becomes
// "@en, @ui".
void RemoveParamsNames(char* descriptor);

}  // namespace Graphics
}  // namespace Qel
