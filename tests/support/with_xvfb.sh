#!/usr/bin/env bash
# Runs a command under an X server of its own (1280x1024, 24 bits) and ends the server after it. Xvfb chooses a
# free display number itself and hands it over a pipe (-displayfd), so tests that start at the same moment never
# both take one number, as two `xvfb-run -a` can (the second game then meets the first server without its key).
set -uo pipefail
[[ $# -gt 0 ]] || { echo "usage: with_xvfb.sh COMMAND [ARGS...]" >&2; exit 2; }
dir=$(mktemp -d)
# The file is there before the server starts: the loop below reads it while the shell may not have opened it yet.
: >"$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
# The number comes with a newline once the server takes connections; a server that dies first is reported.
for ((i = 0; i < 600; ++i)); do
  [[ $(wc -l <"$dir/display") -ge 1 ]] && break
  kill -0 "$server" 2>/dev/null || { echo "with_xvfb.sh: Xvfb ended before it took connections" >&2; exit 1; }
  sleep 0.1
done
number=$(head -n1 "$dir/display")
[[ -n $number ]] || { echo "with_xvfb.sh: Xvfb gave no display number within 60 s" >&2; exit 1; }
DISPLAY=":$number" "$@"
