#!/usr/bin/env python3
"""Decodes every file of the layer III corpus with build/bin/l3-decode and with libmpg123 (the mpg123 program:
float output, no gapless trim) and compares them.

With the decoder's own |x|^(4/3) table each file must reach an SNR of 30 dB against libmpg123; with the exact
power (--exact-power) the difference must stay within the accuracy bounds of ISO/IEC 11172-4: RMS <= 2^-15/sqrt(12)
and maximum <= 2^-14 of full scale. Files written without the bit reservoir are also cut into the engine's block
formats: EL31 output is compared with libmpg123's from sample 1105 on, L32P and L32S output as it is.

usage: compare_mpg123.py L3DECODE CORPUS_DIR [WORK_DIR] [--variants]   (prints "files N, failed M")
The block formats are compared only with --variants.
"""
import glob
import math
import os
import subprocess
import sys
import tempfile

import numpy as np

RMS_BOUND = 2.0 ** -15 / math.sqrt(12.0)
MAX_BOUND = 2.0 ** -14


def channels_of(path):
    with open(path, 'rb') as f:
        h = int.from_bytes(f.read(4), 'big')
    return 1 if (h >> 6) & 3 == 3 else 2


def mpg123(path):
    out = subprocess.run(['mpg123', '-q', '-e', 'f32', '--no-gapless', '-s', path], check=True,
                         stdout=subprocess.PIPE).stdout
    return np.frombuffer(out, dtype=np.float32)


def ours(tool, path, work, *args):
    out = os.path.join(work, 'out.f32')
    r = subprocess.run([tool, path, '-o', out] + list(args), stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        return None, r.stderr.strip()
    return np.fromfile(out, dtype=np.float32), ''


def compare(ref, got, exact):
    if got is None or len(got) == 0:
        return False, 'no output'
    n = min(len(ref), len(got))
    if n == 0 or abs(len(ref) - len(got)) > 1152 * 2:
        return False, 'lengths %d and %d' % (len(ref), len(got))
    d = ref[:n].astype(np.float64) - got[:n]
    rms, peak = math.sqrt(np.mean(d * d)), float(np.max(np.abs(d)))
    if exact:
        ok = rms <= RMS_BOUND and peak <= MAX_BOUND
        return ok, 'rms %.3g max %.3g' % (rms, peak)
    signal = math.sqrt(np.mean(ref[:n].astype(np.float64) ** 2))
    snr = 200.0 if rms == 0 else (200.0 if signal == 0 and rms < RMS_BOUND else
                                  20 * math.log10(signal / rms) if signal > 0 else -200.0)
    return snr >= 30.0, 'snr %.1f dB' % snr


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    args = [a for a in sys.argv[1:] if a != '--variants']
    variants = '--variants' in sys.argv
    tool, corpus = args[0], args[1]
    work = args[2] if len(args) > 2 else tempfile.mkdtemp()
    os.makedirs(work, exist_ok=True)
    files = sorted(glob.glob(os.path.join(corpus, '*.mp3')))
    failed = 0
    for path in files:
        name = os.path.basename(path)
        ref = mpg123(path)
        ch = channels_of(path)
        checks = [('MP30 table', [], ref, False), ('MP30 exact', ['--exact-power'], ref, True)]
        if variants and name.startswith('nores-'):
            cut = ref[1105 * ch:]
            checks += [('EL31 exact', ['--variant', 'EL31', '--exact-power'], cut, True),
                       ('L32P exact', ['--variant', 'L32P', '--exact-power'], ref, True),
                       ('L32S exact', ['--variant', 'L32S', '--exact-power'], ref, True),
                       ('EL31 table', ['--variant', 'EL31'], cut, False)]
        results = []
        file_ok = True
        for label, args, want, exact in checks:
            got, err = ours(tool, path, work, *args)
            ok, what = compare(want, got, exact) if got is not None else (False, err)
            file_ok &= ok
            results.append('%s %s%s' % (label, what, '' if ok else ' FAILED'))
        print('%-34s %s' % (name, '; '.join(results)))
        failed += 0 if file_ok else 1
    print('files %d, failed %d' % (len(files), failed))
    return 0 if failed == 0 and files else 1


if __name__ == '__main__':
    sys.exit(main())
