#!/usr/bin/env python3
"""Checks the interpolators, the fade curves and the biquad against numpy and scipy models written from their
definitions: 16.16 stepping with the weight 1.5258e-5 in float32, the three fade curves, and the RBJ cookbook
low-, high- and band-pass filters run by scipy.signal.lfilter, with the filter's measured response (the FFT of its
impulse response) against freqz.

usage: primitives_reference.py TOOL WORKDIR
"""
import os
import subprocess
import sys

import numpy as np
from scipy import signal

TOOL, WORK = sys.argv[1], sys.argv[2]
os.makedirs(WORK, exist_ok=True)
rng = np.random.default_rng(86)
failures = []
W = np.float32(1.5258e-5)


def run(*args):
    subprocess.run([TOOL] + [str(a) for a in args], check=True)


def fail(msg):
    failures.append(msg)


def model_interp(kind, x, count, index, frac, inc):
    out = np.empty(count, np.float32)
    i, f = index, frac
    for k in range(count):
        t = np.float32(f) * W
        if kind == "linear":
            a, b = x[i], x[i + 1]
            out[k] = a + (b - a) * t
        else:
            xm, x0, x1, x2 = x[i - 1], x[i], x[i + 1], x[i + 2]
            h = np.float32(0.5)
            out[k] = ((((x0 - x1) * np.float32(3) - xm + x2) * h * t +
                       (np.float32(2) * xm - np.float32(5) * x0 + np.float32(4) * x1 - x2) * h) * t +
                      (x1 - xm) * h) * t + x0
        n = f + inc
        i += n >> 16
        f = n & 0xFFFF
    return out, i, f << 16


for kind in ("linear", "cubic"):
    for case in range(24):
        count = int(rng.integers(1, 300))
        inc = int(rng.integers(0, 0x40001))
        frac = int(rng.integers(0, 65536))
        index = int(rng.integers(1, 8))
        need = index + ((count * inc + frac) >> 16) + 4
        x = rng.uniform(-1, 1, need).astype(np.float32)
        path_in, path_out = os.path.join(WORK, "in.f32"), os.path.join(WORK, "out.bin")
        x.tofile(path_in)
        run("interp", kind, path_in, path_out, count, index, frac, inc)
        raw = np.fromfile(path_out, np.uint8)
        got = raw[:count * 4].view(np.float32)
        got_index, got_position = raw[count * 4:].view(np.uint32)
        want, want_index, want_position = model_interp(kind, x, count, index, frac, inc)
        if got_index != want_index or got_position != want_position:
            fail(f"{kind} case {case}: index/position {got_index}/{got_position} != {want_index}/{want_position}")
        err = np.max(np.abs(got - want)) if count else 0.0
        if err > 1e-6:
            fail(f"{kind} case {case}: samples differ by {err}")


def model_fade(kind, count, s, t, position, length):
    out = np.empty(count)
    for i in range(count):
        p = position + i
        if p < 0:
            out[i] = s
        elif p <= length - 1:
            k = p + 1
            if kind == "amp":
                out[i] = s + k * (t - s) / length
            elif kind == "power":
                out[i] = (s + np.sqrt(k) * (t - s) / np.sqrt(length) if t >= s
                          else t - np.sqrt(length - k) * (t - s) / np.sqrt(length))
            else:
                w = np.pi / (2 * length)
                out[i] = s + np.sin(k * w) * (t - s) if t >= s else t - np.sin((length - k) * w) * (t - s)
        else:
            out[i] = t
    return out


for kind in ("amp", "power", "sine"):
    for case in range(12):
        count, length = int(rng.integers(1, 400)), int(rng.integers(1, 600))
        position = int(rng.integers(-300, 700))
        s, t = float(np.float32(rng.uniform(0, 2))), float(np.float32(rng.uniform(0, 2)))
        path = os.path.join(WORK, "fade.f32")
        run("fade", kind, path, count, repr(s), repr(t), position, length)
        got = np.fromfile(path, np.float32)
        err = np.max(np.abs(got - model_fade(kind, count, s, t, position, length)))
        if err > 1e-6:
            fail(f"fade {kind} case {case}: differs by {err}")


def rbj(kind, w0, bw):
    c, s = np.cos(w0), np.sin(w0)
    if kind == "bp":
        q = min(w0 / bw, 20.0)
        alpha = s / (2 * q)
        b = [alpha, 0.0, -alpha]
    else:
        alpha = s / 2
        b = [(1 - c) / 2, 1 - c, (1 - c) / 2] if kind == "lp" else [(1 + c) / 2, -(1 + c), (1 + c) / 2]
    a = [1 + alpha, -2 * c, 1 - alpha]
    return np.array(b) / a[0], np.array(a) / a[0]


rate = 22050.0
x = rng.uniform(-1, 1, 10000).astype(np.float32)
x.tofile(os.path.join(WORK, "noise.f32"))
impulse = np.zeros(8192, np.float32)
impulse[0] = 1
impulse.tofile(os.path.join(WORK, "impulse.f32"))
for kind in ("lp", "hp", "bp"):
    for hz in np.geomspace(400, 9000, 10):
        w0 = float(np.float32(hz * 6.2831855 / rate))
        bw = w0 / 2
        out = os.path.join(WORK, "iir.bin")
        run("iir", kind, repr(w0), repr(bw), os.path.join(WORK, "noise.f32"), out)
        raw = np.fromfile(out, np.float32)
        a1, a2, b0, b1, b2 = raw[:5].astype(np.float64)
        b_exact, a_exact = rbj(kind, w0, bw)
        coeff_err = np.max(np.abs(np.array([b0, b1, b2, a1, a2]) - np.concatenate([b_exact, a_exact[1:]])))
        if coeff_err > 1e-6:
            fail(f"iir {kind} {hz:.0f} Hz: coefficients differ by {coeff_err}")
        want = signal.lfilter([b0, b1, b2], [1.0, a1, a2], x.astype(np.float64))
        err = np.max(np.abs(raw[5:] - want))
        if err > 1e-5:
            fail(f"iir {kind} {hz:.0f} Hz: filtered samples differ from lfilter by {err}")
        run("iir", kind, repr(w0), repr(bw), os.path.join(WORK, "impulse.f32"), out)
        h = np.fromfile(out, np.float32)[5:].astype(np.float64)
        measured = np.fft.rfft(h)
        freqs = np.linspace(0, np.pi, len(measured))
        # The measured response against freqz of the coefficients the filter runs with (float32, checked against
        # the exact ones above), where the response is above -40 dB (below, float32 noise in the impulse response
        # is a large share of it).
        _, exact = signal.freqz([b0, b1, b2], [1.0, a1, a2], worN=freqs)
        keep = np.abs(exact) > 1e-2
        db = np.abs(20 * np.log10(np.abs(measured[keep])) - 20 * np.log10(np.abs(exact[keep])))
        if np.max(db) > 0.01:
            fail(f"iir {kind} {hz:.0f} Hz: response differs from freqz by {np.max(db):.4f} dB")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("interpolators, fades and biquads match their models")
