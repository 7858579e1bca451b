#!/usr/bin/env python3
"""The frequency shifter moves a 1 kHz sine: through audio-fx --fx FSS0 --attr 0=+-200 the strongest peak lies at
1200 (800) Hz within 2 Hz and the next at the image, 30 dB down or more.

shift_check.py [AUDIO-FX [WORK-DIR]]"""
import os
import subprocess
import sys
import tempfile

import numpy as np
import scipy.io.wavfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peaks  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def main():
    tool = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin", "audio-fx")
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="shift-check-")
    os.makedirs(work, exist_ok=True)
    rate = 22050
    t = np.arange(rate * 2) / rate
    source = os.path.join(work, "sine1k.wav")
    scipy.io.wavfile.write(source, rate, (0.5 * np.sin(2 * np.pi * 1000 * t)).astype(np.float32))
    failures = 0
    for shift, wanted, image in ((200, 1200, 800), (-200, 800, 1200)):
        out = os.path.join(work, "shift%+d.wav" % shift)
        subprocess.run([tool, "--in", source, "--out", out, "--fx", "FSS0", "--attr", "0=%d" % shift], check=True)
        (f1, d1), (f2, d2) = peaks.peaks(out, 2)
        ok = abs(f1 - wanted) <= 2.0 and abs(f2 - image) <= 2.0 and d1 - d2 >= 30.0
        print("shift %+d: %.2f Hz %.1f dB, then %.2f Hz %.1f dB%s" % (shift, f1, d1, f2, d2, "" if ok else "  FAILED"))
        failures += 0 if ok else 1
    print("cases 2, failures %d" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
