#!/usr/bin/env python3
"""peaks.py WAV N: prints the N strongest spectral peaks of the file's first channel, one a line: Hz and dB
(relative to a full-scale sine), strongest first.

The spectrum is taken over the whole file with a Blackman-Harris window, whose side lobes lie more than 90 dB
down, so that a weak second tone is not hidden behind the first one's skirt; each peak's frequency is refined by
a parabola through the log magnitudes of its bin and its neighbours."""
import sys

import numpy as np
import scipy.io.wavfile
import scipy.signal


def peaks(path, count):
    rate, data = scipy.io.wavfile.read(path)
    x = np.asarray(data, dtype=np.float64)
    if x.ndim > 1:
        x = x[:, 0]
    if np.issubdtype(data.dtype, np.integer):
        x = x / float(np.iinfo(data.dtype).max + 1)
    window = scipy.signal.get_window("blackmanharris", len(x))
    spectrum = np.abs(np.fft.rfft(x * window)) * 2.0 / window.sum()
    level = 20.0 * np.log10(np.maximum(spectrum, 1e-12))
    found = []
    for i in range(1, len(spectrum) - 1):
        if spectrum[i] > spectrum[i - 1] and spectrum[i] >= spectrum[i + 1]:
            a, b, c = level[i - 1], level[i], level[i + 1]
            denominator = a - 2.0 * b + c
            shift = 0.5 * (a - c) / denominator if denominator != 0.0 else 0.0
            found.append((b - 0.25 * (a - c) * shift, (i + shift) * rate / len(x)))
    found.sort(reverse=True)
    return [(hz, db) for db, hz in found[:count]]


def main():
    if len(sys.argv) != 3:
        print("usage: peaks.py WAV N", file=sys.stderr)
        return 2
    for hz, db in peaks(sys.argv[1], int(sys.argv[2])):
        print("%.2f Hz %.1f dB" % (hz, db))
    return 0


if __name__ == "__main__":
    sys.exit(main())
