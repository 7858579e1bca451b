#!/usr/bin/env python3
"""The time stretcher, the beat detector and the VU meter of audio-fx against sox, rubberband and aubio.

rate_analysis.py stretch|beat|vu AUDIO-FX WORK-DIR

stretch: a 4 s chord (sox synth: 220, 330 and 440 Hz) through --fx TSt0 --attr 0=1.5 and through rubberband -t 1.5;
         both are 6 s long within 1 % (soxi -D), and the three strongest peaks of each (peaks.py) are the chord's
         tones within 2 Hz.
beat:    a 20 s click track at 120 beats per minute (sox synth: 10 ms noise bursts over a pink floor 40 dB down) at
         22050 Hz through --fx Bea0 --print-attr 0,1: the tempo reads 120 +- 2 from 10 s on, `aubio tempo` (with
         the detector's 11.6 ms hop) says 120 +- 2, and every beat the time-to-next attribute foretells falls within
         23 ms of a click of the output, which is the input delayed by 260 blocks of 256 samples.
vu:      a -6 dBFS 1 kHz sine and a full-scale square wave through --fx VuM0 --print-attr 1,13: the windowed RMS
         from 0.2 s on and the held peak equal sox stats' "RMS lev dB" and "Pk lev dB" within 0.1 dB."""
import math
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peaks  # noqa: E402

RATE = 22050


def run(*args):
    return subprocess.run(list(args), check=True, capture_output=True, text=True).stdout


def duration(path):
    return float(run("soxi", "-D", path))


def fail(message):
    print("FAIL " + message)
    return 1


def stretch(tool, work):
    chord = os.path.join(work, "chord.wav")
    run("sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", chord, "synth", "4", "sine", "220", "sine", "330",
        "sine", "440", "remix", "1-3", "gain", "-n", "-3")
    ours, theirs = os.path.join(work, "ours.wav"), os.path.join(work, "rubberband.wav")
    run(tool, "--rate", str(RATE), "--in", chord, "--out", ours, "--fx", "TSt0", "--attr", "0=1.5")
    run("rubberband", "-t", "1.5", chord, theirs)
    failures = 0
    for name, path in (("audio-fx", ours), ("rubberband", theirs)):
        d = duration(path)
        found = sorted(hz for hz, _ in peaks.peaks(path, 3))
        print("%s: %.4f s, peaks %s" % (name, d, " ".join("%.2f" % hz for hz in found)))
        if abs(d - 6.0) > 0.06:
            failures += fail("%s lasts %.4f s, not 6 s within 1 %%" % (name, d))
        for want, got in zip((220.0, 330.0, 440.0), found):
            if abs(want - got) > 2.0:
                failures += fail("%s: peak %.2f Hz for %.0f Hz" % (name, got, want))
    return failures


def beat(tool, work):
    clicks, floor, track = (os.path.join(work, n) for n in ("clicks.wav", "floor.wav", "track.wav"))
    run("sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", clicks, "synth", "0.01", "whitenoise", "fade", "0",
        "0.01", "0.009", "gain", "-3", "pad", "0", "0.49", "repeat", "39")
    run("sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", floor, "synth", "20", "pinknoise", "gain", "-40")
    run("sox", "-R", "-m", clicks, floor, track)
    lines = run(tool, "--rate", str(RATE), "--in", track, "--fx", "Bea0", "--print-attr", "0,1").split("\n")
    rows = [tuple(map(float, line.split())) for line in lines if line.strip()]
    failures = 0
    late = [r for r in rows if r[0] >= 10.0]
    if not late:
        return fail("no output from 10 s on")
    tempi = [r[1] for r in late]
    print("audio-fx tempo from 10 s on: %.3f .. %.3f BPM" % (min(tempi), max(tempi)))
    if min(tempi) < 118.0 or max(tempi) > 122.0:
        failures += fail("tempo outside 120 +- 2")
    text = run("aubio", "tempo", "-B", "512", "-H", "256", track)
    m = re.search(r"([0-9.]+)\s*bpm", text)
    print("aubio tempo: %s" % text.strip().split("\n")[-1])
    if not m or abs(float(m.group(1)) - 120.0) > 2.0:
        failures += fail("aubio says %s" % text.strip())
    # A line's time is the end of its frame; the clicks are heard 260 x 256 samples after they went in.
    delay = 260 * 256 / RATE
    errors = []
    for t, _, ahead in late:
        at = t + ahead
        k = round((at - delay) / 0.5)
        errors.append(at - (k * 0.5 + delay))
    worst = max(abs(e) for e in errors)
    print("foretold beats against the delayed clicks: %.1f .. %.1f ms" % (1000 * min(errors), 1000 * max(errors)))
    if worst > 0.023:
        failures += fail("a foretold beat lies %.1f ms from its click" % (1000 * worst))
    return failures


def sox_levels(path):
    text = subprocess.run(["sox", path, "-n", "stats"], check=True, capture_output=True, text=True).stderr
    rms = float(re.search(r"RMS lev dB\s+(-?[0-9.]+)", text).group(1))
    peak = float(re.search(r"Pk lev dB\s+(-?[0-9.]+)", text).group(1))
    return rms, peak


def vu(tool, work):
    sine, square = os.path.join(work, "sine.wav"), os.path.join(work, "square.wav")
    float32 = ["-r", str(RATE), "-c", "1", "-b", "32", "-e", "floating-point"]
    run("sox", "-R", "-n", *float32, sine, "synth", "2", "sine", "1000", "gain", "-n", "-6")
    # Overdriven into the float range's clip: every sample at +-1 but the few at the edges.
    run("sox", "-R", "-V1", "-n", *float32, square, "synth", "2", "square", "1000", "gain", "40")
    failures = 0
    for path in (sine, square):
        rms, peak = sox_levels(path)
        lines = run(tool, "--rate", str(RATE), "--in", path, "--fx", "VuM0", "--print-attr", "1,13").split("\n")
        rows = [tuple(map(float, line.split())) for line in lines if line.strip()]
        window = [20.0 * math.log10(r[1]) for r in rows if 0.2 <= r[0] <= 1.9]
        held = 20.0 * math.log10(rows[-1][2])
        print("%s: sox RMS %.2f dB, peak %.2f dB; VuM0 RMS %.3f .. %.3f dB, held peak %.3f dB" %
              (os.path.basename(path), rms, peak, min(window), max(window), held))
        if max(abs(v - rms) for v in window) > 0.1:
            failures += fail("windowed RMS differs from sox by more than 0.1 dB")
        if abs(held - peak) > 0.1:
            failures += fail("held peak differs from sox by more than 0.1 dB")
    return failures


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("stretch", "beat", "vu"):
        print(__doc__, file=sys.stderr)
        return 2
    os.makedirs(sys.argv[3], exist_ok=True)
    failures = {"stretch": stretch, "beat": beat, "vu": vu}[sys.argv[1]](sys.argv[2], sys.argv[3])
    print("1 passed, 0 failed" if failures == 0 else "0 passed, 1 failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
