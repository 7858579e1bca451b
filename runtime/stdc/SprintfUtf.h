#pragma once
// UTF conversions of string arguments in the printing and scanning engines. Same contract as the library's
// converting Strlcpy: whole sequences are stored only while they fit below the capacity, a non-null destination
// of non-zero capacity is terminated, and the result is the length the whole conversion needs. Characters above
// U+FFFF become surrogate pairs in 16-bit text; malformed UTF-8 and lone surrogates become U+FFFD.

#include <cstdint>

namespace Qel::StdC::SprintfLocal::Utf {

// Decodes one character from UTF-8 text of at most `left` units (stopping at a zero byte); returns the units
// consumed (at least 1) and stores the code point, U+FFFD for a malformed sequence.
inline uint32_t Decode8(const char* s, uint32_t left, uint32_t* codePoint) {
  const unsigned char b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) {
    *codePoint = b0;
    return 1;
  }
  uint32_t need, cp, minimum;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1; cp = b0 & 0x1F; minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2; cp = b0 & 0x0F; minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3; cp = b0 & 0x07; minimum = 0x10000;
  } else {
    *codePoint = 0xFFFD;
    return 1;
  }
  uint32_t i = 1;
  for (; i <= need; ++i) {
    if (i >= left) break;
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) break;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (i <= need || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    *codePoint = 0xFFFD;
    return i;
  }
  *codePoint = cp;
  return i;
}

inline uint32_t Encode8(uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

template <typename D>
struct Sink {
  D* dst;
  uint32_t capacity;
  uint32_t count = 0;    // units the whole conversion needs
  uint32_t written = 0;  // units stored
  bool stopped = false;  // once a sequence did not fit, no later one is stored
  void Put(const D* units, uint32_t n) {
    if (dst && !stopped) {
      if (count + n < capacity) {
        for (uint32_t i = 0; i < n; ++i) dst[written + i] = units[i];
        written += n;
      } else {
        stopped = true;
      }
    }
    count += n;
  }
  int32_t Finish() {
    if (dst && capacity) dst[written] = D(0);
    return static_cast<int32_t>(count);
  }
};

// 16-bit -> UTF-8.
inline int32_t Convert(char* dst, const char16_t* src, uint32_t capacity, uint32_t limit) {
  Sink<char> sink{dst, capacity};
  for (uint32_t i = 0; i < limit && src[i];) {
    uint32_t cp = src[i++];
    if (cp >= 0xD800 && cp <= 0xDBFF && i < limit && src[i] >= 0xDC00 && src[i] <= 0xDFFF)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (src[i++] - 0xDC00);
    char out[4];
    sink.Put(out, Encode8(cp, out));
  }
  return sink.Finish();
}

// 32-bit -> UTF-8.
inline int32_t Convert(char* dst, const unsigned int* src, uint32_t capacity, uint32_t limit) {
  Sink<char> sink{dst, capacity};
  for (uint32_t i = 0; i < limit && src[i]; ++i) {
    char out[4];
    sink.Put(out, Encode8(src[i], out));
  }
  return sink.Finish();
}

// UTF-8 -> 16-bit.
inline int32_t Convert(char16_t* dst, const char* src, uint32_t capacity, uint32_t limit) {
  Sink<char16_t> sink{dst, capacity};
  for (uint32_t i = 0; i < limit && src[i];) {
    uint32_t cp;
    i += Decode8(src + i, limit - i, &cp);
    if (cp >= 0x10000) {
      const char16_t pair[2] = {static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
                                static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
      sink.Put(pair, 2);
    } else {
      const char16_t unit = static_cast<char16_t>(cp);
      sink.Put(&unit, 1);
    }
  }
  return sink.Finish();
}

// UTF-8 -> 32-bit.
inline int32_t Convert(unsigned int* dst, const char* src, uint32_t capacity, uint32_t limit) {
  Sink<unsigned int> sink{dst, capacity};
  for (uint32_t i = 0; i < limit && src[i];) {
    uint32_t cp;
    i += Decode8(src + i, limit - i, &cp);
    const unsigned int unit = cp;
    sink.Put(&unit, 1);
  }
  return sink.Finish();
}

}  // namespace Qel::StdC::SprintfLocal::Utf
