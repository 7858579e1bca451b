#!/usr/bin/env bash
# Installs the Debian packages the build, the content tool and the tests need, when any is missing.
# Quiet and quick when everything is there.
set -euo pipefail

packages=(
  # One line per addition keeps merges of parallel work apart.
  g++ cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libx11-dev
  libfreetype-dev libpng-dev zlib1g-dev
  libode-dev libspeex-dev libsquish-dev
  xvfb xauth xdotool x11-utils imagemagick
  unicode-data fonts-dejavu-core fonts-dejavu-extra fonts-droid-fallback fonts-nanum fontconfig
  python3 valgrind clang clang-format libclang-rt-14-dev
  python3-pil
  python3-numpy
  python3-fonttools
  libjemalloc-dev libmimalloc-dev libfmt-dev libglm-dev
  libxml2-dev libexpat1-dev libxml2-utils
  libfribidi-bin icu-devtools
  libharfbuzz-bin
  fonts-tlwg-garuda-ttf
  libharfbuzz-dev
  libicu-dev
  libtbb-dev
  python3-numpy
  python3-scipy
  python3-freetype
  libasound2-dev
  libsamplerate0-dev
  sox
  lame
  ffmpeg
  id3v2
  mpg123
  libmpg123-dev
  libmp3lame-dev
  pngcheck
  lld
  libfftw3-dev
  rubberband-cli
  aubio-tools
  libsoundtouch-dev
  tesseract-ocr tesseract-ocr-eng tesseract-ocr-deu tesseract-ocr-fra
  xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
