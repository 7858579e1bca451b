#!/usr/bin/env python3
"""The players and recorders of audio-fx against independent readers and decoders.

usage: players_check.py CHECK AUDIO_FX WORK_DIR [MP3_CORPUS_SCRIPT]
  gapless  two sox-made AIFF files played back to back equal sox's own float conversion of both, sample for
           sample, with no gap
  aiff     the AIFF writer's file as soxi and Python's aifc read it: rate, channels, 16 bits, 256 n frames in
           82 + 1024 n bytes, each sample v of the source as trunc(v / 32768 x 32767), then zeros
  capture  a captured 1000 Hz sine: soxi's rate and channels, and its spectral peak at 1000 +- 2 Hz (peaks.py)
  mp3      every file of the layer III corpus played through the generic player with MP3 registered reaches
           30 dB SNR against libmpg123 (the mpg123 program, float output, no gapless trim)
"""
import math
import os
import subprocess
import sys
import warnings

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
warnings.filterwarnings('ignore', category=DeprecationWarning)


def run(*args, **kw):
    return subprocess.run(list(args), check=True, **kw)


def sox_pair(work):
    a, b = os.path.join(work, 'a.aiff'), os.path.join(work, 'b.aiff')
    run('sox', '-n', '-r', '22050', '-b', '16', '-c', '2', a, 'synth', '1.3', 'sine', '440', 'gain', '-3')
    run('sox', '-n', '-r', '22050', '-b', '16', '-c', '2', b, 'synth', '0.7', 'whitenoise', 'gain', '-6')
    return a, b


def soxi(flag, path):
    return subprocess.run(['soxi', flag, path], check=True, stdout=subprocess.PIPE, text=True).stdout.strip()


def gapless(tool, work):
    a, b = sox_pair(work)
    ref, out = os.path.join(work, 'ref.f32'), os.path.join(work, 'o.f32')
    run('sox', a, b, '-t', 'raw', '-e', 'floating-point', '-b', '32', ref)
    run(tool, '--play', a, '--play', b, '--raw', out)
    want, got = open(ref, 'rb').read(), open(out, 'rb').read()
    if len(got) < len(want) or got[:len(want)] != want:
        print('gapless: %d bytes against %d, first difference at %s' %
              (len(got), len(want), next((i for i in range(min(len(got), len(want))) if got[i] != want[i]), '-')))
        return False
    print('gapless: %d samples equal' % (len(want) // 4))
    return True


def aiff(tool, work):
    import aifc
    a, _ = sox_pair(work)
    w = os.path.join(work, 'w.aiff')
    run(tool, '--play', a, '--aiff', w)
    ok = True
    facts = {'-r': '22050', '-c': '2', '-b': '16'}
    for flag, want in facts.items():
        got = soxi(flag, w)
        if got != want:
            print('aiff: soxi %s gives %s, not %s' % (flag, got, want))
            ok = False
    frames = int(soxi('-s', w))
    n = frames // 256
    size = os.path.getsize(w)
    if frames != 256 * n or size != 82 + 1024 * n:
        print('aiff: %d frames in %d bytes' % (frames, size))
        ok = False
    with aifc.open(w) as f:
        params = (f.getnchannels(), f.getsampwidth(), f.getframerate(), f.getnframes())
        data = np.frombuffer(f.readframes(f.getnframes()), dtype='>i2').astype(np.int64)
    with aifc.open(a) as f:
        src = np.frombuffer(f.readframes(f.getnframes()), dtype='>i2').astype(np.int64)
    if params != (2, 2, 22050, frames):
        print('aiff: aifc reads %s' % (params,))
        ok = False
    want = np.trunc(src / 32768.0 * 32767.0).astype(np.int64)
    if len(data) < len(want) or not (data[:len(want)] == want).all() or not (data[len(want):] == 0).all() or \
            len(data) - len(want) >= 512:
        print('aiff: the samples differ from trunc(v / 32768 x 32767) or the padding is not one frame of zeros')
        ok = False
    print('aiff: %d frames, %d bytes%s' % (frames, size, '' if ok else ' FAILED'))
    return ok


def capture(tool, work):
    c = os.path.join(work, 'c.wav')
    run(tool, '--sine', '1000', '--seconds', '2', '--capture', '48000:1:' + c)
    ok = soxi('-r', c) == '48000' and soxi('-c', c) == '1'
    peak = subprocess.run([sys.executable, os.path.join(HERE, '..', 'ref', 'peaks.py'), c, '1'], check=True,
                          stdout=subprocess.PIPE, text=True).stdout.split()
    hz = float(peak[0])
    ok = ok and abs(hz - 1000.0) <= 2.0
    print('capture: %s Hz, %s channel, peak %.2f Hz%s' % (soxi('-r', c), soxi('-c', c), hz, '' if ok else ' FAILED'))
    return ok


def mp3(tool, work, corpus_script):
    import glob
    corpus = os.path.join(work, 'corpus')
    run('bash', corpus_script, corpus, stdout=subprocess.DEVNULL)
    files = sorted(glob.glob(os.path.join(corpus, '*.mp3')))
    failed = 0
    out = os.path.join(work, 'o.f32')
    for path in files:
        ref = np.frombuffer(run('mpg123', '-q', '-e', 'f32', '--no-gapless', '-s', path,
                                stdout=subprocess.PIPE).stdout, dtype=np.float32)
        r = subprocess.run([tool, '--mp3', '--play', path, '--raw', out], stderr=subprocess.PIPE, text=True)
        got = np.fromfile(out, dtype=np.float32) if r.returncode == 0 else np.zeros(0, np.float32)
        n = min(len(ref), len(got))
        if n == 0 or abs(len(ref) - len(got)) > 1152 * 2:
            what, good = 'lengths %d and %d' % (len(ref), len(got)), False
        else:
            d = ref[:n].astype(np.float64) - got[:n]
            rms = math.sqrt(np.mean(d * d))
            signal = math.sqrt(np.mean(ref[:n].astype(np.float64) ** 2))
            snr = 200.0 if rms == 0 or (signal == 0 and rms < 2.0 ** -15) else \
                (20 * math.log10(signal / rms) if signal > 0 else -200.0)
            what, good = 'snr %.1f dB' % snr, snr >= 30.0
        print('%-34s %s%s' % (os.path.basename(path), what, '' if good else ' FAILED'))
        failed += 0 if good else 1
    print('files %d, failed %d' % (len(files), failed))
    return failed == 0 and len(files) > 0


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    check, tool, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    if check == 'mp3':
        return 0 if mp3(tool, work, sys.argv[4]) else 1
    return 0 if {'gapless': gapless, 'aiff': aiff, 'capture': capture}[check](tool, work) else 1


if __name__ == '__main__':
    sys.exit(main())
