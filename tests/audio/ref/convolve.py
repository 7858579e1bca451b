#!/usr/bin/env python3
"""The convolution reverb against float64 references: stereo noise through audio-fx --fx RIR1 with a 2 s stereo
irgen asset (P = 1024) equals, 1792 samples (2P - 256) later,
  - a numpy overlap-add of the asset's own dequantised partitions within -100 dB, and
  - scipy.signal.fftconvolve with irgen's unquantised response within -60 dB (what int16 bins cost).
Prints "failures 0" when both hold on both channels.

convolve.py [AUDIO-FX [IRGEN [WORK-DIR]]]"""
import os
import subprocess
import sys
import tempfile

import numpy as np
import scipy.io.wavfile
import scipy.signal

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
P = 1024
LATENCY = 2 * P - 256


def read_asset(path):
    raw = open(path, "rb").read()
    h = np.frombuffer(raw[:32], dtype=">i4")
    channels, length, p, s = int(h[2]), int(h[3]), int(h[5]), int(h[7])
    partitions = -(-length // p)
    blocks = np.frombuffer(raw[48:], dtype="<i2").reshape(partitions, channels, s + 8).astype(np.float64)
    bins = blocks[:, :, 8:] / blocks[:, :, 0:1]
    # Stored bins are half the partition's DFT (the engine's inverse transform doubles); bins past S/2 are zero.
    spectrum = np.zeros((partitions, channels, p + 1), dtype=np.complex128)
    spectrum[:, :, :s // 2] = 2.0 * (bins[:, :, 0::2] + 1j * bins[:, :, 1::2])
    return channels, length, p, spectrum


def overlap_add(x, spectrum, c, p):
    """Uniformly partitioned overlap-add in float64: each input block of p samples, zero-padded to 2p, is multiplied
    in the frequency domain with every partition's spectrum and the sums transformed back, hop p."""
    partitions = spectrum.shape[0]
    blocks = -(-len(x) // p) + partitions + 1
    padded = np.zeros(blocks * p)
    padded[:len(x)] = x
    inputs = np.fft.rfft(padded.reshape(blocks, p), n=2 * p, axis=1)
    y = np.zeros((blocks + 1) * p)
    for m in range(blocks):
        acc = np.zeros(p + 1, dtype=np.complex128)
        for k in range(min(partitions, m + 1)):
            acc += inputs[m - k] * spectrum[k, c]
        y[m * p:m * p + 2 * p] += np.fft.irfft(acc, n=2 * p)
    return y


def db(err, ref):
    return 10.0 * np.log10(np.sum(err ** 2) / np.sum(ref ** 2))


def main():
    tool = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin", "audio-fx")
    irgen = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "bin", "irgen")
    work = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp(prefix="convolve-")
    os.makedirs(work, exist_ok=True)
    rate = 22050
    asset = os.path.join(work, "ir.bin")
    response = os.path.join(work, "ir.f32")
    subprocess.run([irgen, "--out", asset, "--response", response, "--seconds", "2", "--channels", "2",
                    "--partition", str(P), "--rate", str(rate)], check=True)
    channels, length, p, spectrum = read_asset(asset)
    exact = np.fromfile(response, dtype="<f4").astype(np.float64).reshape(channels, length)

    rng = np.random.default_rng(93)
    n = rate  # one second of input
    x = rng.uniform(-0.5, 0.5, size=(2, n)).astype(np.float32)
    source = os.path.join(work, "noise.wav")
    scipy.io.wavfile.write(source, rate, x.T)
    out = os.path.join(work, "reverb.wav")
    total = n + length + LATENCY
    frames = -(-total // 256)
    subprocess.run([tool, "--in", source, "--out", out, "--frames", str(frames), "--fx", "RIR1", "--buffer", asset],
                   check=True)
    _, y = scipy.io.wavfile.read(out)
    y = y.T.astype(np.float64)

    failures = 0
    for c in range(2):
        got = y[c, LATENCY:LATENCY + n + length - 1]
        own = overlap_add(x[c].astype(np.float64), spectrum, c, p)[:len(got)]
        ref = scipy.signal.fftconvolve(x[c].astype(np.float64), exact[c])[:len(got)]
        head = np.max(np.abs(y[c, :LATENCY]))
        d_own, d_ref = db(got - own, own), db(got - ref, ref)
        ok = d_own <= -100.0 and d_ref <= -60.0 and head == 0.0
        print("channel %d: %.1f dB against the dequantised partitions, %.1f dB against fftconvolve, "
              "largest sample before %d: %g%s" % (c, d_own, d_ref, LATENCY, head, "" if ok else "  FAILED"))
        failures += 0 if ok else 1
    print("failures %d" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
