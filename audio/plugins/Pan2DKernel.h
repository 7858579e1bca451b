// The 2-D panner's maths: speakers on a ring around the listener (2, 4, 6 or 8), emitters (a source's channels)
// on the plane, and the level of each emitter on each speaker: an interior term for emitters inside the ring, a
// perimeter term between the two speakers whose arc holds the emitter, normalisation and the LFE routing. Angles are
// degrees at the interface, radians inside; 0 is straight ahead and positive angles are on the left; a positive
// azimuth moves the sound to the right.
#pragma once

namespace Qel::Audio::Core {

class Pan2DKernel {
public:
    static constexpr float CLOSE_ENOUGH_TO_1 = 0.999f;
    static constexpr float MAX_ANGLE_RADIANS = 1.308997f;

    struct Speaker {
        float x = 0.0f, y = 0.0f;
        void Set(float radians);
    };
    struct Emitter {
        float x = 0.0f, y = 0.0f;
        float radiusSquared = 0.0f;  // in [0, 1]
        float angle = 0.0f;
        // Positions past the ring are put on it; within 0.999 of it count as on it.
        void Set(float px, float py);
        void ComputeAngle();
    };
    using LevelMatrix = float[8][8];  // [input channel][output channel]

    void SpeakerConfig(int speakers, float frontDegrees, float rearDegrees, float farRearDegrees);
    void EmitterConfig(Emitter* emitters, int inputChannels, float azimuth, float distance, float spread,
                       float rotation, float frontDegrees, float rearDegrees, float backDegrees) const;
    void SingleEmitterConfig(Emitter* emitter, float azimuth, float distance) const;
    void ComputeLevels(const Emitter* emitters, int inputChannels, float gain, float centreWeight, float lfeSend,
                       float lfeLevel, float normalisation, LevelMatrix levels) const;
    void ComputeLevelsMultiChan(const Emitter& e, float gain, float centreWeight, float normalisation,
                                float* row) const;
    void ComputeInteriorTerm(const Emitter& e, float centreWeight, float* row) const;
    void ComputePerimeterTerm(const Emitter& e, float centreWeight, float* row) const;
    void ComputePerimeterTermStereo(const Emitter& e, float* row) const;
    void NormalizeLevels(float gain, float normalisation, float radiusSquared, float* row) const;
    void ComputeLfeLevels(int inputChannels, float lfeSend, float lfeLevel, float normalisation,
                          LevelMatrix levels) const;
    // The inverse 2 x 2 matrix [B.x, -B.y, -A.x, A.y] / (A.y B.x - A.x B.y) of a speaker pair.
    static void ComputeTransform(const Speaker& a, const Speaker& b, float m[4]);

    int GetSpeakerCount() const { return mSpeakers; }
    int GetLfeIndex() const { return mSpeakers == 6 ? 5 : mSpeakers == 8 ? 7 : -1; }

private:
    void AddPair(const float m[4], int a, int b, float s, float c, float centreWeight, bool front, float q,
                 float* row) const;

    int mSpeakers = 0;
    float mFront = 0.0f, mRear = 0.0f, mBack = 0.0f;
    Speaker mPositions[8];
    int mLeft = 0, mRight = 1, mLeftSurround = 2, mRightSurround = 3, mCentre = -1, mLeftBack = -1, mRightBack = -1;
    float mTwoCosFront = 0.0f;
    float mFrontPair[4] = {}, mLeftSide[4] = {}, mRightSide[4] = {}, mRearPair[4] = {};
    float mLeftBackPair[4] = {}, mBackPair[4] = {}, mRightBackPair[4] = {};
};

}  // namespace Qel::Audio::Core
