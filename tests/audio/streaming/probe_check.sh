#!/bin/sh
# audio-probe against soxi on sox-made AIFF files (8, 16 and 24 bits, 8000 to 96000 Hz, mono and stereo) and against
# ffprobe's frame count on lame-made MP3 files (mono, stereo, CBR, VBR, MPEG-1, 2 and 2.5, with and without an ID3v2
# tag; -t: no Info frame). Usage: probe_check.sh AUDIO_PROBE WORK_FOLDER
set -eu
tool=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cd "$work"
for bits in 8 16 24; do
  case $bits in 8) decoder=P8S0 ;; 16) decoder=P6B0 ;; 24) decoder=P2B0 ;; esac
  for rate in 8000 22050 44100 96000; do
    for channels in 1 2; do
      f=t$bits-$rate-$channels.aiff
      sox -n -r $rate -c $channels -b $bits "$f" synth 0.37 sine 440
      want="format AIFF rate $(soxi -r "$f") channels $(soxi -c "$f") frames $(soxi -s "$f") decoder $decoder"
      got=$("$tool" "$f")
      [ "$got" = "$want" ] || { echo "$f: '$got', want '$want'"; exit 1; }
    done
  done
done

sox -n -r 44100 -c 2 -b 16 st.wav synth 2.3 sine 300 sine 500
sox -n -r 44100 -c 1 -b 16 mo.wav synth 1.7 sine 300
n=0
check() {
  f=$1
  frames=$(ffprobe -v error -count_frames -select_streams a:0 -show_entries stream=nb_read_frames -of csv=p=0 "$f")
  want="format MP3 frames $frames decoder MP30"
  got=$("$tool" "$f" --mp3)
  [ "$got" = "$want" ] || { echo "$f: '$got', want '$want'"; exit 1; }
  n=$((n + 1))
}
lame -t --quiet -b 128 st.wav cbr.mp3 && check cbr.mp3
lame -t --quiet -m m -b 64 mo.wav mono.mp3 && check mono.mp3
lame -t --quiet -V 4 st.wav vbr.mp3 && check vbr.mp3
lame -t --quiet --resample 22.05 -b 64 st.wav mpeg2.mp3 && check mpeg2.mp3
lame -t --quiet --resample 11.025 -b 32 mo.wav mpeg25.mp3 && check mpeg25.mp3
lame -t --quiet -b 128 --id3v2-only --tt "A title" --ta "An artist" st.wav id3.mp3 && check id3.mp3
cp vbr.mp3 tagged.mp3 && id3v2 -t "Tagged afterwards" -a "Someone" tagged.mp3 >/dev/null && check tagged.mp3
# Without MP3 in the registry (start-up's registry), an MP3 file is not recognised.
[ "$("$tool" cbr.mp3 || true)" = "format none" ] || { echo "cbr.mp3 recognised with AIFF alone"; exit 1; }
echo "audio-probe: 24 AIFF files match soxi, $n MP3 files match ffprobe"
