#!/usr/bin/python3
"""audio-dac-demo end to end: a 2-second 1 kHz capture measured with soxi, sox stats and measure_wav.py, and the
null device's pace.

    dac_demo_check.py DEMO WORKDIR
"""
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run(command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=120)
    return result.returncode, result.stdout + result.stderr


def capture_checks(demo, capture):
    """One real-time capture of the tone and its checks: the failures (none: passed), or None when the demo did not
    report its frames."""
    if os.path.exists(capture):
        os.remove(capture)
    failures = []
    code, out = run([demo, "--device", f"wav:{capture}", "--tone", "1000", "--amplitude", "0.5",
                     "--seconds", "2"])
    print(out, end="")
    match = re.search(r"frames (\d+), underruns (\d+)", out)
    if code != 0 or not match:
        print("FAIL: the demo did not report its frames")
        return None
    if int(match.group(1)) < 96000:
        failures.append("fewer than 96000 frames reported")

    if shutil.which("soxi"):
        _, info = run(["soxi", capture])
        print(info, end="")
        frames = int(run(["soxi", "-s", capture])[1].strip())
        if "Sample Rate    : 48000" not in info or "Channels       : 2" not in info or "16-bit" not in info:
            failures.append("soxi does not see 48000 Hz 16-bit stereo")
        if not 96000 <= frames <= 100096:
            failures.append(f"{frames} frames, not 96000 to 100096")
    if shutil.which("sox"):
        _, stats = run(["sox", capture, "-n", "trim", "0.5", "1", "stats"])
        print(stats, end="")
        rms = re.search(r"RMS lev dB\s+(\S+)\s+(\S+)\s+(\S+)", stats)
        if not rms or any(abs(float(v) + 9.1) > 0.2 for v in rms.groups()[1:]):
            failures.append("the RMS level is not -9.1 +- 0.2 dB on both channels")

    code, out = run(["/usr/bin/python3", os.path.join(HERE, "measure_wav.py"), capture, "--tone", "1000",
                     "--amplitude", "0.5"])
    print(out, end="")
    if code != 0:
        failures.append("measure_wav.py")
    return failures


def main():
    demo, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    capture = os.path.join(work, "s.wav")

    # At real-time pace: a faster clock can underrun on a loaded machine, and a silent block would lower the level.
    # A mix the machine's load made late leaves a gap the model cannot follow: a capture that fails is made again,
    # up to five times in all (the load is not the engine's to control; a run at two tests per core failed once).
    for attempt in range(5):
        failures = capture_checks(demo, capture)
        if failures is None:
            return 1
        if not failures:
            break
        print(f"attempt {attempt + 1}: " + "; ".join(failures))
    else:
        print("FAIL: five captures in a row failed")
        return 1

    # The null device at eight times real time: 10 s of audio in about 1.25 s (a loaded machine may be slower).
    start = time.monotonic()
    failures = []
    code, out = run([demo, "--device", "null,speed=8", "--seconds", "10", "--silent"])
    wall = time.monotonic() - start
    print(out, end="")
    print(f"null,speed=8: {wall:.3f} s")
    if code != 0 or wall < 1.15:
        failures.append(f"the null device at speed 8 took {wall:.3f} s")

    for f in failures:
        print("FAIL: " + f)
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
