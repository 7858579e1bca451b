#!/usr/bin/python3
"""Measures a capture of audio-dac-demo's test tone against a numpy model of the output stage.

    measure_wav.py FILE [--tone HZ] [--amplitude A]

The model: the tone's samples at the mixer rate (22050 Hz), x[n] = float32(A sin(2 pi f n / 22050)); the Dac's
16.16 linear interpolation at output frame k (position k x 30106, weight fraction x 1.5258e-5, in float32); the clamp
to [-1, 1]; the conversion (x 32767, truncated toward zero); and the fade-in the submit thread puts on the first 64
samples after the device opens. Blocks of 2048 silent frames (before the start, or an underrun) are skipped.

Checks: 48000 Hz, 2 channels, 16-bit; the spectral peak of the tone within 0.5 Hz of HZ; every sample within 1 LSB of
the model. Prints the figures; exits 1 when a check fails.
"""
import argparse
import sys
import wave

import numpy as np

MIXER_RATE = 22050.0
OUTPUT_RATE = 48000
INCREMENT = 30106
FRACTION_WEIGHT = np.float32(1.5258e-5)
BLOCK_FRAMES = 2048


def model(frequency, amplitude, frames):
    """The Dac's output for output frames 0 .. frames-1 (one channel; both carry the same)."""
    k = np.arange(frames, dtype=np.uint64)
    position = k * np.uint64(INCREMENT)
    i = (position >> np.uint64(16)).astype(np.int64)
    f = (position & np.uint64(0xFFFF)).astype(np.float32)
    n = np.arange(int(i[-1]) + 2, dtype=np.float64)
    if frequency == 0.0:
        x = np.full(n.shape, amplitude, dtype=np.float32)
    else:
        x = (amplitude * np.sin(2.0 * np.pi * frequency * n / MIXER_RATE)).astype(np.float32)
    a = x[i]
    b = x[i + 1]
    y = a + (b - a) * (f * FRACTION_WEIGHT)
    y = np.clip(y, np.float32(-1.0), np.float32(1.0))
    return np.trunc(y * np.float32(32767.0)).astype(np.int16)


def fade_in(samples):
    """The 16-bit gain ramp over the first 64 interleaved samples: gain j/63 accumulated in float32."""
    out = samples.copy()
    g = np.float32(0.0)
    step = np.float32(1.0) / np.float32(63.0)
    for j in range(min(64, len(out))):
        out[j] = np.int16(np.trunc(np.float32(samples[j]) * g))
        g = np.float32(g + step)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file")
    parser.add_argument("--tone", type=float, default=1000.0)
    parser.add_argument("--amplitude", type=float, default=0.5)
    args = parser.parse_args()

    with wave.open(args.file, "rb") as w:
        rate, channels, width, count = w.getframerate(), w.getnchannels(), w.getsampwidth(), w.getnframes()
        raw = w.readframes(count)
    failures = []
    print(f"format: {rate} Hz, {channels} channels, {8 * width}-bit, {count} frames")
    if (rate, channels, width) != (OUTPUT_RATE, 2, 2):
        print("FAIL: not 48000 Hz 16-bit stereo")
        return 1
    data = np.frombuffer(raw, dtype="<i2").reshape(-1, 2)

    # The tone's stream: the blocks that are not silent, in order.
    blocks = [data[s:s + BLOCK_FRAMES] for s in range(0, len(data), BLOCK_FRAMES)]
    sound = [b for b in blocks if np.any(b != 0)]
    if not sound:
        print("FAIL: the capture is silent")
        return 1
    stream = np.concatenate(sound)
    print(f"tone: {len(stream)} frames in {len(sound)} blocks, {len(blocks) - len(sound)} silent blocks")

    expected = model(args.tone, args.amplitude, len(stream))
    expected_interleaved = np.repeat(expected, 2)
    expected_interleaved[:64] = fade_in(expected_interleaved[:64])
    difference = np.abs(stream.reshape(-1).astype(np.int32) - expected_interleaved.astype(np.int32))
    worst = int(difference.max())
    print(f"model: largest difference {worst} LSB over {difference.size} samples")
    if worst > 1:
        at = int(np.argmax(difference))
        failures.append(f"sample {at} differs by {worst} LSB from the model")

    # The spectral peak: a Hann window over the tone (up to 2 s), zero-padded to 2^21 points (0.023 Hz bins), with a
    # parabolic fit around the largest bin.
    left = stream[:2 * OUTPUT_RATE, 0].astype(np.float64)
    spectrum = np.abs(np.fft.rfft(left * np.hanning(len(left)), 1 << 21))
    peak = int(np.argmax(spectrum[1:])) + 1
    a, b, c = np.log(spectrum[peak - 1:peak + 2] + 1e-300)
    offset = 0.5 * (a - c) / (a - 2 * b + c)
    frequency = (peak + offset) * OUTPUT_RATE / (1 << 21)
    print(f"peak: {frequency:.3f} Hz")
    if args.tone > 0 and abs(frequency - args.tone) > 0.5:
        failures.append(f"the peak is at {frequency:.3f} Hz, not {args.tone} +- 0.5 Hz")

    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
