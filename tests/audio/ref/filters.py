#!/usr/bin/env python3
"""The filter designs and outputs of audio-fx against scipy.

- The Butterworth designs (orders 1 to 4, low-pass and high-pass, cut-offs 0.005 to 0.45 of the rate at 22050 and
  48000 Hz) against scipy.signal.butter: b within 1e-5 relative to its largest value, a within 1e-5.
- The 65-tap FIR designs (low-pass and high-pass at w 0.1 to 3.0, band-passes, clipped bands) against
  scipy.signal.firwin(65, ..., window='hamming', scale=False) within 1e-6.
- Each filter plug-in's output on noise against scipy.signal.lfilter of the coefficients it prints, within 1e-3
  (the plug-ins recurse in float), for cut-offs from 0.02 of the rate up.

Prints "cases N, failures F" last; the exit status is 1 when any case failed.

filters.py [AUDIO-FX [WORK-DIR]]"""
import os
import subprocess
import sys
import tempfile

import numpy as np
import scipy.io.wavfile
import scipy.signal

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
TWO_PI = np.float32(6.2831855)


def run(tool, args):
    out = subprocess.run([tool] + args, check=True, capture_output=True, text=True).stdout
    designs = []
    for line in out.splitlines():
        words = line.split()
        if words[0] == "fx":
            designs.append({"id": words[2]})
        else:
            designs[-1][words[0]] = np.array([float(w) for w in words[1:]])
    return designs


def omega(hz, rate):
    """The normalised frequency as the plug-ins compute it (in float)."""
    return float(np.float32(np.float32(hz) * TWO_PI) / np.float32(rate))


class Checker:
    def __init__(self):
        self.cases = 0
        self.failures = 0

    def check(self, ok, what):
        self.cases += 1
        if not ok:
            self.failures += 1
            print("FAILED:", what)


def butterworth_designs(tool, checker):
    for rate in (22050, 48000):
        args, expected = ["--rate", str(rate), "--coefficients"], []
        for order in (1, 2, 3, 4):
            for kind, fx in (("lowpass", "LPB0"), ("highpass", "HPB0")):
                for fraction in (0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.3, 0.4, 0.45):
                    cutoff = fraction * rate
                    args += ["--fx", fx, "--attr", "0=%r" % cutoff, "--attr", "1=%d" % order]
                    expected.append((order, kind, cutoff, scipy.signal.butter(order, 2.0 * cutoff / rate, kind)))
        for design, (order, kind, cutoff, (b, a)) in zip(run(tool, args), expected):
            b_error = np.max(np.abs(design["b"] - b)) / np.max(np.abs(b))
            a_error = np.max(np.abs(design["a"] - a))
            checker.check(b_error <= 1e-5 and a_error <= 1e-5,
                          "butter %d %s %g Hz at %d: b %.3g a %.3g" % (order, kind, cutoff, rate, b_error, a_error))


def fir_designs(tool, checker):
    rate = 22050
    args, expected = ["--rate", str(rate), "--coefficients"], []
    for w in (0.1, 0.3, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0):
        hz = w * rate / (2 * np.pi)
        args += ["--fx", "LF60", "--attr", "0=%r" % hz, "--fx", "HF60", "--attr", "0=%r" % hz]
        cut = omega(hz, rate) / np.pi
        expected.append(("low %g" % w, scipy.signal.firwin(65, cut, window="hamming", scale=False)))
        expected.append(("high %g" % w, scipy.signal.firwin(65, cut, window="hamming", scale=False, pass_zero=False)))
    for centre, width in ((0.5, 0.2), (1.0, 0.6), (1.5, 1.0), (2.0, 0.4), (2.5, 0.3), (0.3, 1.0), (2.9, 0.8)):
        c_hz, w_hz = centre * rate / (2 * np.pi), width * rate / (2 * np.pi)
        args += ["--fx", "BF60", "--attr", "0=%r" % c_hz, "--attr", "1=%r" % w_hz]
        c, b = omega(c_hz, rate), omega(w_hz, rate)
        lo, hi = max(0.0, c - b / 2), min(np.pi, c + b / 2)
        if lo <= 0.0:
            h = scipy.signal.firwin(65, hi / np.pi, window="hamming", scale=False)
        elif hi >= np.pi:
            h = scipy.signal.firwin(65, lo / np.pi, window="hamming", scale=False, pass_zero=False)
        else:
            h = scipy.signal.firwin(65, [lo / np.pi, hi / np.pi], window="hamming", scale=False, pass_zero=False)
        expected.append(("band %g %g" % (centre, width), h))
    for design, (what, h) in zip(run(tool, args), expected):
        error = np.max(np.abs(design["h"] - h))
        checker.check(error <= 1e-6, "firwin %s: %.3g" % (what, error))


def outputs_on_noise(tool, work, checker):
    rate = 22050
    rng = np.random.default_rng(92)
    noise = (rng.random(256 * 40) - 0.5).astype(np.float32)
    source = os.path.join(work, "noise.wav")
    scipy.io.wavfile.write(source, rate, noise)
    cases = []
    for order in (1, 2, 3, 4):
        for fraction in (0.02, 0.1, 0.3):
            for fx in ("LPB0", "HPB0"):
                cases.append((fx, [fraction * rate, order]))
    for fraction in (0.02, 0.1, 0.3):
        cases += [("LF60", [fraction * rate]), ("HF60", [fraction * rate]), ("BF60", [fraction * rate, 2000.0])]
        cases += [("BI20", [fraction * rate, 800.0]), ("LS20", [fraction * rate, 3.0]),
                  ("HS20", [fraction * rate, 0.3]), ("PI20", [fraction * rate, 4.0, 2.0])]
    for fx, attrs in cases:
        out = os.path.join(work, "out-%s.wav" % fx)
        args = ["--rate", str(rate), "--in", source, "--out", out, "--coefficients", "--fx", fx]
        for i, v in enumerate(attrs):
            args += ["--attr", "%d=%r" % (i, v)]
        design = run(tool, args)[0]
        b, a = (design["h"], np.array([1.0])) if "h" in design else (design["b"], design["a"])
        model = scipy.signal.lfilter(b, a, noise.astype(np.float64))
        _, y = scipy.io.wavfile.read(out)
        error = np.max(np.abs(y[:len(noise)] - model))
        checker.check(error <= 1e-3, "lfilter %s %s: %.3g" % (fx, attrs, error))


def main():
    tool = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin", "audio-fx")
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="filters-")
    os.makedirs(work, exist_ok=True)
    checker = Checker()
    butterworth_designs(tool, checker)
    fir_designs(tool, checker)
    outputs_on_noise(tool, work, checker)
    print("cases %d, failures %d" % (checker.cases, checker.failures))
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main())
