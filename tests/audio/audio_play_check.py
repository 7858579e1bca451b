#!/usr/bin/python3
"""audio-play end to end: 1 kHz P6B0 tones at amplitude 0.5 written as sound assets here (an encoder of its own, so
that the engine's reader is checked against a second writer), each played alone at volume 0.5 through the facade to
a WAV capture, measured with sox stats and a numpy spectrum; and the delay from a play to its first sound.

    audio_play_check.py AUDIO_PLAY WORKDIR
"""
import os
import re
import shutil
import subprocess
import sys

import numpy as np


def bits(fields):
    value, count = 0, 0
    for v, n in fields:
        value = (value << n) | (v & ((1 << n) - 1))
        count += n
    return value.to_bytes(count // 8, "big")


def snr_p6b0(samples, rate, channels, block=2048):
    """A layout-0 asset: the 8-byte header (no loop, play type 0, codec index 2), then blocks of BE16 frames."""
    frames = len(samples) // channels
    out = bytearray(bits([(0, 4), (2, 4), (channels - 1, 6), (rate, 18), (0, 2), (0, 1), (frames, 29)]))
    pcm = np.asarray(samples, dtype=">i2").tobytes()
    step = block * channels * 2
    for at in range(0, len(pcm), step):
        payload = pcm[at:at + step]
        last = at + step >= len(pcm)
        out += ((len(payload) + 8) | (0x80000000 if last else 0)).to_bytes(4, "big")
        out += (len(payload) // (2 * channels)).to_bytes(4, "big")
        out += payload
    return bytes(out)


def tone(rate, seconds, channels, left_only=False):
    n = int(rate * seconds)
    x = np.round(0.5 * 32767 * np.sin(2 * np.pi * 1000.0 * np.arange(n) / rate)).astype(np.int64)
    if channels == 1:
        return x
    right = np.zeros(n, dtype=np.int64) if left_only else x
    return np.stack([x, right], axis=1).reshape(-1)


def run(command):
    r = subprocess.run(command, capture_output=True, text=True, timeout=120)
    return r.returncode, r.stdout + r.stderr


def read_wav(path):
    data = open(path, "rb").read()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE"
    return np.frombuffer(data[44:], dtype="<i2").reshape(-1, 2).astype(np.float64) / 32768.0


def main():
    play, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    failures = []
    cases = [("mono-11025", 11025, 1, False), ("mono-22050", 22050, 1, False), ("mono-32000", 32000, 1, False),
             ("mono-44100", 44100, 1, False), ("stereo-left", 22050, 2, True)]
    # Each sound plays alone in a capture of its own, at real-time pace (a faster clock underruns on a loaded
    # machine). A run that underran is played again, up to five times in all: the machine's load is not the
    # engine's to control (a run at two tests per core underran twice in a row), but five underruns fail.
    for name, rate, channels, left_only in cases:
        asset = os.path.join(work, name + ".snr")
        with open(asset, "wb") as f:
            f.write(snr_p6b0(tone(rate, 2.6, channels, left_only), rate, channels))
        capture = os.path.join(work, name + ".wav")
        for attempt in range(5):
            if os.path.exists(capture):
                os.remove(capture)
            code, out = run([play, "--device", f"wav:{capture}", asset + ":0.5"])
            if code == 0 and re.search(r"underruns 0", out):
                break
        print(name + ": " + out.strip())
        if code != 0 or not re.search(r"played 1, failed 0, underruns 0", out):
            failures.append(f"{name}: {out.strip()}")
            continue
        code, stats = run(["sox", capture, "-n", "trim", "1", "1", "stats"])
        rms = re.search(r"RMS lev dB\s+(\S+)\s+(\S+)\s+(\S+)", stats)
        left, right = (float(v) if v != "-inf" else -np.inf for v in rms.groups()[1:])
        print(f"  sox RMS left {left} dB, right {right} dB")
        if left_only:
            if right != -np.inf:
                failures.append(f"{name}: the right channel is not silent ({right} dB)")
        else:
            if abs(left - right) > 0.05:
                failures.append(f"{name}: channels differ ({left}, {right})")
        if name == "mono-22050" and abs(left + 18.1) > 0.2:
            failures.append(f"{name}: RMS {left} dB, not -18.1 +- 0.2")
        x = read_wav(capture)[48000:96000, 0]
        spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x)), 8 * len(x)))
        k = int(np.argmax(spectrum))
        # Parabolic interpolation of the peak bin.
        a, b, c = np.log(spectrum[k - 1:k + 2] + 1e-30)
        peak = (k + 0.5 * (a - c) / (a - 2 * b + c)) * 48000.0 / (8 * len(x))
        print(f"  spectral peak {peak:.3f} Hz")
        if abs(peak - 1000.0) > 1.0:
            failures.append(f"{name}: peak at {peak:.3f} Hz")

    # Delay from the play to the first sound, at real-time pace: the sound starts 0.5 s after the engine. A late
    # start is measured again, up to five times in all, as the underruns are (a run at eight tests per core started
    # late once).
    asset = os.path.join(work, "mono-22050.snr")
    capture = os.path.join(work, "latency.wav")
    for attempt in range(5):
        if os.path.exists(capture):
            os.remove(capture)
        code, out = run([play, "--device", f"wav:{capture}", asset + "@0.5:0.5"])
        x = read_wav(capture)[:, 0] if code == 0 else np.zeros(1)
        first = int(np.argmax(np.abs(x) > 0)) / 48000.0
        print(f"latency: first sound at {first:.3f} s, played at 0.500 s")
        if code == 0 and 0.5 <= first <= 0.65:
            break
    else:
        failures.append(f"the first sound comes at {first:.3f} s, not within 150 ms of 0.5 s")

    for f in failures:
        print("FAIL: " + f)
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
