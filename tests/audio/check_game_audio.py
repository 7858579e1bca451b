#!/usr/bin/python3
"""Checks the game program's mixed output against its sound log.

usage: check_game_audio.py CAPTURE.wav SOUND.log

CAPTURE is the WAV the game's output device wrote (48000 Hz, 16-bit, stereo); SOUND.log has one line per sound the
game played, "FRAME SLOT FILE" (FRAME the output frame its first samples are mixed at, SLOT the sound bank's slot:
0 to 33 effects, 34 to 36 music; a line ending in "stop" marks a sound stopped; a line "FRAME underrun SILENT" the
silence the output wrote when it ran dry, noted by the frame FRAME). Prints "asked N, silent S": N the effects played
at least 150 ms before the capture ends, S those whose capture shows no peak above -40 dBFS within 150 ms of their
frame, or that much later by the silence written after it. When music plays to the end of the capture (started and not stopped), also "music yes" when
every whole 5 s after that music starts is above -35 dBFS RMS, else "music no". Exits 0 when nothing is silent (and
the music, if any, is heard) and at least one effect was asked for.
"""
import sys
import wave

import numpy as np

RATE = 48000
WINDOW = int(0.150 * RATE)
PEAK_DB = -40.0
MUSIC_DB = -35.0
MUSIC_STEP = 5 * RATE
NOTE_DELAY = RATE


def read_capture(path):
    with wave.open(path, "rb") as w:
        if w.getframerate() != RATE or w.getsampwidth() != 2:
            raise SystemExit(f"{path}: not 48000 Hz 16-bit")
        channels = w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
    return data.reshape(-1, channels)


def db(x):
    return 20.0 * np.log10(max(x, 1e-12))


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    frames = read_capture(argv[1])
    level = np.abs(frames).max(axis=1)
    sounds = []
    underruns = []  # (frame noted, silent frames)
    with open(argv[2]) as log:
        for line in log:
            parts = line.split()
            if len(parts) == 3 and parts[1] == "underrun":
                underruns.append((int(parts[0]), int(parts[2])))
            elif len(parts) >= 3:
                sounds.append((int(parts[0]), int(parts[1]), parts[2], len(parts) > 3 and parts[3] == "stop"))
    # A sound asked for in the game's last 150 ms has no whole window of capture left to be heard in (the game
    # stops it as it quits).
    effects = [s[:3] for s in sounds if 0 <= s[1] < 34 and not s[3] and s[0] + WINDOW <= len(frames)]
    silent = 0
    for frame, slot, name in effects:
        # Silence written after the sound was asked for puts it later: an underrun is noted at the game's next frame,
        # so one noted up to a second after the window still counts.
        late = 0
        for noted, frames_silent in underruns:
            if frame < noted <= frame + WINDOW + late + NOTE_DELAY:
                late += frames_silent
        window = level[frame:frame + WINDOW + late]
        peak = db(window.max()) if len(window) else -999.0
        if peak <= PEAK_DB:
            silent += 1
            print(f"silent: {name} (slot {slot}) at frame {frame}: peak {peak:.1f} dBFS", file=sys.stderr)
    print(f"asked {len(effects)}, silent {silent}")
    ok = silent == 0 and len(effects) > 0
    # The music heard to the end: from the first play after the last stop of a music slot.
    music = []
    for s in sounds:
        if s[1] >= 34:
            music = [] if s[3] else music + [s]
    if music:
        start = music[0][0]
        heard = True
        quiet = []
        for at in range(start, len(frames) - MUSIC_STEP + 1, MUSIC_STEP):
            rms = db(float(np.sqrt(np.mean(frames[at:at + MUSIC_STEP] ** 2))))
            if rms <= MUSIC_DB:
                heard = False
                quiet.append(f"{at / RATE:.1f} s: {rms:.1f} dBFS")
        if len(frames) - start < MUSIC_STEP:
            heard = False
            quiet.append("less than 5 s of capture after the music starts")
        if not heard:
            print("quiet music: " + "; ".join(quiet), file=sys.stderr)
        print(f"music {'yes' if heard else 'no'}")
        ok = ok and heard
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
