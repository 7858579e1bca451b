#!/usr/bin/python3
"""The game's sound check on made-up captures: a sound heard at its frame passes; one heard half a second late
fails, unless the log notes the half second of silence the output wrote after it was asked for (an underrun)."""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 48000
HERE = os.path.dirname(os.path.abspath(__file__))


def capture(path, beeps):
    frames = np.zeros((3 * RATE, 2), dtype="<i2")
    for at in beeps:
        frames[at:at + 2400] = 12000
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames.tobytes())


def check(folder, beeps, log):
    wav, txt = os.path.join(folder, "c.wav"), os.path.join(folder, "c.log")
    capture(wav, beeps)
    with open(txt, "w") as f:
        f.write(log)
    return subprocess.run([sys.executable, os.path.join(HERE, "check_game_audio.py"), wav, txt],
                          capture_output=True, text=True)


def main():
    cases = [
        ("heard at its frame", [RATE], "48000 4 snd_sys_dice_1.snr\n", 0, "asked 1, silent 0"),
        ("late behind silence not noted", [RATE + RATE // 2], "48000 4 snd_sys_dice_1.snr\n", 1, "asked 1, silent 1"),
        ("late behind a noted underrun", [RATE + RATE // 2],
         "48000 4 snd_sys_dice_1.snr\n74000 underrun 24576\n", 0, "asked 1, silent 0"),
        ("an underrun before the sound moves nothing", [RATE + RATE // 2],
         "40000 underrun 24576\n48000 4 snd_sys_dice_1.snr\n", 1, "asked 1, silent 1"),
    ]
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, beeps, log, status, line in cases:
            result = check(folder, beeps, log)
            ok = result.returncode == status and line in result.stdout
            failed += not ok
            print(f"{'ok' if ok else 'FAILED'}: {name}: status {result.returncode}, {result.stdout.strip()}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
