#!/usr/bin/env bash
# Writes the layer III test corpus into DIR: music-like signals from sox (chords, noise, drums, silence) encoded
# by lame without an info frame at every sample rate (MPEG-1, MPEG-2, MPEG 2.5), at constant and variable bit
# rates, mono, stereo and joint stereo, plus copies written without the bit reservoir (--nores), and copies of the
# joint-stereo MPEG-1 chord files with the intensity-stereo bit set in every frame. The same files on every run.
set -euo pipefail
dir=${1:?usage: make_mp3_corpus.sh DIR}
here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
mkdir -p "$dir"
cd "$dir"

signal() {  # name rate channels
    local name=$1 rate=$2 ch=$3 out="src-$1-$2-$3.wav"
    [[ -f $out ]] && return
    case $name in
        chords) sox -R -D -n -r "$rate" -c "$ch" "$out" synth 2.5 sine 220 sine 277.2 sine 329.6 sine 110 \
                    tremolo 3 30 fade 0.05 2.5 0.3 gain -9 ;;
        noise)  sox -R -D -n -r "$rate" -c "$ch" "$out" synth 2 pinknoise gain -14 ;;
        # Different noise on each channel, so a joint-stereo side channel is not empty.
        drums)  sox -R -D -n -r "$rate" -c "$ch" "$out" synth 0.12 whitenoise pinknoise fade 0 0.12 0.11 gain -6 \
                    pad 0 0.13 repeat 7 ;;
        silence) sox -R -D -n -r "$rate" -c "$ch" "$out" trim 0 1 ;;
    esac
}

encode() {  # out signal rate channels lame-args...
    local out=$1 sig=$2 rate=$3 ch=$4
    shift 4
    [[ -f $out ]] && return
    signal "$sig" "$rate" "$ch"
    # lame picks a lower rate for low bit rates unless told to keep the input's.
    local khz
    khz=$(/usr/bin/python3 -c "print($rate / 1000)")
    lame -t --quiet --resample "$khz" "$@" "src-$sig-$rate-$ch.wav" "$out"
}

# MPEG-1
encode m1-32k-chords-js-128.mp3 chords 32000 2 -b 128 -m j
encode m1-32k-noise-mono-32.mp3 noise 32000 1 -b 32 -m m
encode m1-44k-drums-js-128.mp3 drums 44100 2 -b 128 -m j
encode m1-44k-chords-st-320.mp3 chords 44100 2 -b 320 -m s
encode m1-44k-noise-js-v2.mp3 noise 44100 2 -V 2 -m j
encode m1-44k-silence-mono-128.mp3 silence 44100 1 -b 128 -m m
encode m1-48k-drums-mono-v2.mp3 drums 48000 1 -V 2 -m m
encode m1-48k-chords-js-32.mp3 chords 48000 2 -b 32 -m j
# MPEG-2
encode m2-16k-drums-js-48.mp3 drums 16000 2 -b 48 -m j
encode m2-22k-chords-st-64.mp3 chords 22050 2 -b 64 -m s
encode m2-24k-noise-mono-v2.mp3 noise 24000 1 -V 2 -m m
# MPEG 2.5
encode m25-8k-chords-mono-16.mp3 chords 8000 1 -b 16 -m m
encode m25-11k-drums-js-32.mp3 drums 11025 2 -b 32 -m j
encode m25-12k-noise-st-v2.mp3 noise 12000 2 -V 2 -m s
# Without the bit reservoir: granules the block decoders can take one by one.
encode nores-m1-44k-chords-js-128.mp3 chords 44100 2 -b 128 -m j --nores
encode nores-m1-44k-drums-mono-128.mp3 drums 44100 1 -b 128 -m m --nores
encode nores-m2-22k-chords-js-64.mp3 chords 22050 2 -b 64 -m j --nores
# Intensity stereo: lame writes none, so the bit is set afterwards. Not in the drums file: its side channel holds
# white noise up to the top short band, which libmpg123 reads as intensity-coded whatever the side channel holds
# there, where the standard keeps the coded lines.
for f in m1-32k-chords-js-128 m1-48k-chords-js-32; do
    [[ -f is-$f.mp3 ]] || /usr/bin/python3 "$here/set_intensity_bit.py" "$f.mp3" "is-$f.mp3"
done
rm -f src-*.wav
ls ./*.mp3 | wc -l
