#pragma once
// Class-level utilities of the engine: random numbers, the engine's running time and time-acceleration factor,
// interpolation curves, the CRC-32 that keys files, packages and shader uniforms and guards saved games,
// index-based quicksort and binary search, the current language, the application version, screen-orientation
// transforms and geometry tests. Main thread only.

#include <cstdint>

#include "engine/core/PxMatrix44.h"
#include "engine/core/PxRect.h"
#include "engine/core/PxString.h"
#include "engine/core/PxVector.h"

namespace pellix {

class PxByteStream;

enum InterpolationTp : int32_t {
    InterpolationLinear = 0,
    InterpolationEaseIn = 1,   // slow start, five times the linear speed at the end
    InterpolationEaseOut = 2,  // five times the linear speed at the start
    InterpolationOvershootEaseIn = 3,
    InterpolationOvershootEaseOut = 4,
};

// Which corner coordinates are measured from.
enum ScreenOrigin : int32_t {
    ScreenOriginNone = 0,
    ScreenOriginMirrorX = 1,
    ScreenOriginMirrorXY = 2,
    ScreenOriginMirrorY = 3,
};

class PxUtil {
public:
    // CRC-32 with the reflected polynomial 0xEDB88320, bits least significant first. The register starts at the
    // seed and is neither inverted before nor after, so callers chain blocks by passing the last result back in.
    // Seeds by kind of key: 0 package check values and shader component names, 1 saved games, preference
    // records and shader uniform names, 2 package locations, 3 folder paths and file names.
    static uint32_t crc32(uint32_t seed, const unsigned char* data, unsigned long length);
    // Over the string's characters; 0 for an empty string whatever the seed.
    static uint32_t crc32(PxString text, uint32_t seed);

    // The engine has one generator of 15-bit draws (0 to 32767, what the engine's ranges assume), seeded once
    // per process. Reseeding from the wall clock after every roll would repeat the same faces for two rolls
    // within one second, so genRandomSeed only answers the seed in force (seeding the generator from the clock
    // on its first use) and never rewinds the sequence.
    static int32_t genRandomSeed();
    // A draw modulo n: 0 .. n-1 for a positive n, 0 .. |n|-1 for a negative one, 0 for 0 (without seeding).
    static int getRandom(int n);
    // 0 .. x: a draw times x / 32767. It does not seed: before the first getRandom it follows the generator's
    // default sequence.
    static float getRandomf(float x);

    // Tests replace the sequence: a fixed seed restarts the generator deterministically, and a source function
    // (null to remove) answers every getRandom call itself, and every getRandomf call as a draw modulo 32768.
    using RandomSource = int (*)(int n, void* context);
    static void seedRandom(uint32_t seed);
    static void setRandomSource(RandomSource source, void* context);

    static void updateTime(float seconds) { m_fTotalTime += seconds; }
    static float getTotalTime() { return m_fTotalTime; }
    static void setTimeAccel(float factor) { m_fTimeAccel = factor; }
    static float getTimeAccel() { return m_fTimeAccel; }

    // The value between a (t = 0) and b (t = d) at t, on the curve of the type; t is not clamped. The integer
    // form truncates at every division; a division by zero (d = 0, or a piece of an overshoot curve too short
    // to have a length) gives that piece's end.
    static int interpolate(int a, int b, int t, int d, InterpolationTp type);
    static float interpolateF(float a, float b, float t, float d, InterpolationTp type);

    // Hoare partition over caller-owned data addressed by index; swap must really exchange the two elements,
    // since the pivot is followed by its index.
    using CompareFunction = long (*)(void* data, long i, long j);
    using SwapFunction = void (*)(void* data, long i, long j);
    using CompareUserFunction = long (*)(void* data, long i, long j, void* user);
    using SwapUserFunction = void (*)(void* data, long i, long j, void* user);
    static void quicksort(void* data, long left, long right, CompareFunction compare, SwapFunction swap);
    static void quicksort_userdata(void* data, long left, long right, CompareUserFunction compare,
                                   SwapUserFunction swap, void* user);
    // compare(data, index, key) is positive when the element sorts after the key. The index found, or -1.
    using SearchFunction = long (*)(void* data, unsigned long index, const void* key);
    static long binarySearch(void* data, unsigned long count, const void* key, SearchFunction compare);

    // Cuts the name at the last '.' before its last character, in place.
    static void stripFileExtension(char* name);

    // One bit per language: 1 English (US), 2 English (UK), 4 French, 8 German, 0x10 Spanish, 0x20 Italian,
    // 0x40 Japanese, 0x80 Korean, 0x100 Portuguese, 0x200 Chinese.
    static uint32_t getLanguage();
    // The first language of the table whose bit the mask allows and whose code matches exactly; else British
    // English when isRestOfTheWorld is set or the region is "en_GB" (and allowed), else American English.
    static void setLanguage(const char* language, const char* region, unsigned long allowed);
    // Sets the language value directly.
    static void setLanguage(uint32_t language);
    static bool isRestOfTheWorld;

    static void setAppVersion(const char* version);
    static const char16_t* getAppVersion() { return m_szAppVersion; }

    // Platform hooks with fixed answers: this machine is not asked for its memory, its version or its errors,
    // prints no diagnostics and has no vibration motor.
    static float getFreeMemory() { return 0.0f; }
    static bool verifyOSVersion() { return true; }
    static const char* getErrorString() { return ""; }
    static void printMemoryInfo() {}
    static void printProcessorInfo() {}
    static void vibrate() {}

    // Mirrors the point by the origin within the current screen, then turns it into the native orientation.
    static void transformCoordinateWithOrientation(float& x, float& y, ScreenOrigin origin);
    static void transformRectWithOrientation(PxRectF& rect, ScreenOrigin origin);
    static void transformRectWithOrientation(PxRect& rect, ScreenOrigin origin);

    static void getForwardFromRotation(PxVector3& out, const PxMatrix44& m) { m.getColumn(2, out); }
    static void getUpFromRotation(PxVector3& out, const PxMatrix44& m) { m.getColumn(1, out); }
    static void getRotationFromForward(PxMatrix44& out, const PxVector3& forward);
    // gravity is the signed acceleration along y (negative downwards).
    static void getVelocityForProjectileGivenTime(PxVector3& velocity, const PxVector3& from, const PxVector3& to,
                                                  float time, float gravity);
    static void getVelocityForProjectileGivenSpeed(PxVector3& velocity, const PxVector3& from, const PxVector3& to,
                                                   float speed, float gravity);
    static void getVelocityForProjectileGivenHeight(PxVector3& velocity, const PxVector3& from, const PxVector3& to,
                                                    float height, float gravity);
    // The direction is expected to be of unit length; answers the parameter along the line.
    static float calcClosestPointOnLine(const PxVector3& point, const PxVector3& linePoint,
                                        const PxVector3& lineDirection, PxVector3& closest);
    static void closestPtPointTriangle(const PxVector3& p, const PxVector3& a, const PxVector3& b, const PxVector3& c,
                                       PxVector3& closest);
    // Answers the squared distance of the two closest points.
    static float closestPtSegmentSegment(const PxVector3& p1, const PxVector3& q1, const PxVector3& p2,
                                         const PxVector3& q2, PxVector3& c1, PxVector3& c2);
    // Touching spheres do not overlap.
    static bool testSphereSphere(const PxVector3& c1, const PxVector3& c2, float r1, float r2);
    // Touching counts.
    static bool testSphereTriangle(const PxVector3& centre, float radius, const PxVector3& a, const PxVector3& b,
                                   const PxVector3& c, PxVector3& closest);
    static bool testCapsuleCapsule(const PxVector3& p1, const PxVector3& q1, const PxVector3& p2, const PxVector3& q2,
                                   PxVector3& c1, PxVector3& c2, float r1, float r2);
    static float modulus(float a, float b);

    // Write the bytes into the stream scrambled, or unscrambled again: a fixed byte table keyed by position,
    // its own inverse. It hides nothing from anyone who looks; it only keeps text out of plain sight.
    static void makeObfuscatedStream(PxByteStream& stream, const uint8_t* data, uint32_t length);
    static void makeUnobfuscatedStream(PxByteStream& stream, const uint8_t* data, uint32_t length);

private:
    static int32_t m_iRndSeed;
    static float m_fTotalTime;
    static float m_fTimeAccel;
    static uint32_t m_eLang;
    static char16_t m_szAppVersion[64];
};

}  // namespace pellix
