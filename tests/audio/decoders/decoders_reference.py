#!/usr/bin/python3
"""The PCM and float decoders on files sox writes in all nine layouts, against numpy's reading of the same bytes
with each layout's scale (exact); and random QAS blocks against a float32 numpy model of the ADPCM recursion.

    decoders_reference.py TOOL WORKDIR
"""
import os
import shutil
import subprocess
import sys

import numpy as np


def decode(tool, work, codec, channels, frames, data):
    src = os.path.join(work, codec + ".in")
    dst = os.path.join(work, codec + ".out")
    with open(src, "wb") as f:
        f.write(data)
    subprocess.run([tool, codec, str(channels), str(frames), src, dst], check=True, timeout=60)
    return np.fromfile(dst, dtype="<f4").reshape(channels, -1)


def sox_raw(work, name, args, channels):
    path = os.path.join(work, name + ".raw")
    # Two channels of different tones with some noise, past full scale in places so that clipping shows.
    subprocess.run(["sox", "-n", "-r", "22050", "-c", str(channels)] + args + [path, "synth", "0.25", "sine", "440",
                    "sine", "1250", "gain", "-1", "dither"], check=True, timeout=60)
    return open(path, "rb").read()


def main():
    tool, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    failures = []
    p6l0 = np.frombuffer(np.uint32(0x38000100).tobytes(), dtype=np.float32)[0]
    layouts = [
        ("P8S0", ["-e", "signed", "-b", "8"], lambda b: np.frombuffer(b, "i1").astype(np.float32) * np.float32(2**-7)),
        ("P8U0", ["-e", "unsigned", "-b", "8"],
         lambda b: (np.frombuffer(b, "u1").astype(np.int32) - 128).astype(np.float32) * np.float32(2**-7)),
        ("P6B0", ["-e", "signed", "-b", "16", "-B"],
         lambda b: np.frombuffer(b, ">i2").astype(np.float32) * np.float32(2**-15)),
        ("P6L0", ["-e", "signed", "-b", "16", "-L"], lambda b: np.frombuffer(b, "<i2").astype(np.float32) * p6l0),
        ("P2B0", ["-e", "signed", "-b", "24", "-B"], None),
        ("P2L0", ["-e", "signed", "-b", "24", "-L"], None),
        ("F3B0", ["-e", "floating-point", "-b", "32", "-B"], lambda b: np.frombuffer(b, ">f4").astype(np.float32)),
        ("F3L0", ["-e", "floating-point", "-b", "32", "-L"], lambda b: np.frombuffer(b, "<f4").astype(np.float32)),
        ("PFN0", ["-e", "floating-point", "-b", "32"], lambda b: np.frombuffer(b, "=f4").astype(np.float32)),
    ]
    for codec, args, model in layouts:
        data = sox_raw(work, codec, args, 2)
        if model is None:
            raw = np.frombuffer(data, "u1").reshape(-1, 3).astype(np.uint32)
            if codec == "P2B0":
                word = (raw[:, 0] << 24) | (raw[:, 1] << 16) | (raw[:, 2] << 8)
            else:
                word = (raw[:, 2] << 24) | (raw[:, 1] << 16) | (raw[:, 0] << 8)
            expected = word.astype(np.uint32).view(np.int32).astype(np.float32) * np.float32(2**-31)
        else:
            expected = model(data)
        expected = expected.reshape(-1, 2).T
        frames = expected.shape[1]
        got = decode(tool, work, codec, 2, frames, data)
        same = got.shape == expected.shape and np.array_equal(got.view(np.uint32), expected.view(np.uint32))
        print(f"{codec}: {frames} frames, {'equal' if same else 'DIFFERENT'}")
        if not same:
            failures.append(codec)

    # QAS: random valid blocks (filters 0 to 3, shifts 0 to 12), two channels.
    rng = np.random.default_rng(86)
    filters = np.array([[0.0, 0.0], [0.9375, 0.0], [1.796875, -0.8125], [1.53125, -0.859375]], dtype=np.float32)
    blocks, channels = 40, 2
    data = bytearray(rng.integers(0, 256, blocks * channels * 76, dtype=np.uint8).tobytes())
    for blk in range(blocks * channels):
        for j in range(4):
            h = blk * 76 + 4 * j
            data[h] = (data[h] & 0xF0) | int(rng.integers(0, 4))
            data[h + 2] = (data[h + 2] & 0xF0) | int(rng.integers(0, 13))
    expected = np.zeros((channels, blocks * 128), dtype=np.float32)
    for b in range(blocks):
        for c in range(channels):
            blk = data[(b * channels + c) * 76:(b * channels + c + 1) * 76]
            out = np.zeros(128, dtype=np.float32)
            for j in range(4):
                h0, h1, h2, h3 = blk[4 * j:4 * j + 4]
                first, second = filters[h0 & 15]
                mul = np.float32(2.0 ** -(31 + (h2 & 15)))
                out[32 * j] = np.float32(np.int16(np.uint16((h1 << 8) | (h0 & 0xF0)).astype(np.int16))) * np.float32(2**-15)
                out[32 * j + 1] = np.float32(np.uint16((h3 << 8) | (h2 & 0xF0)).astype(np.int16)) * np.float32(2**-15)
                for r in range(15):
                    byte = blk[16 + 4 * r + j]
                    for k, nib in enumerate((byte >> 4, byte & 15)):
                        n = 32 * j + 2 + 2 * r + k
                        word = np.float32(np.int32(np.uint32(nib << 28).astype(np.int32)))
                        out[n] = np.float32(np.float32(first * out[n - 1]) + np.float32(word * mul)) + \
                            np.float32(second * out[n - 2])
            expected[c, b * 128:(b + 1) * 128] = out
    got = decode(tool, work, "Qas1", channels, blocks * 128, bytes(data))
    worst = float(np.max(np.abs(got - expected))) if got.shape == expected.shape else float("inf")
    print(f"Qas1: {blocks} blocks x {channels} channels, largest difference {worst:.3g}")
    if not worst <= 1e-6:
        failures.append("Qas1")

    for f in failures:
        print("FAIL: " + f)
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
