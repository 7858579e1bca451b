#!/usr/bin/env bash
# in_run_dir.sh FOLDER COMMAND [ARGUMENT...]: runs a test's command in a folder of this run's own, so that two runs
# of one build at the same time never share files. Every argument that is FOLDER, or starts with FOLDER/, names a
# new folder beside it instead (FOLDER.run-XXXXXX). When the command succeeds, that folder takes FOLDER's place, so
# the last good run's files stay where the tests say; when it fails, the folder is kept and named. The exit status
# is the command's.
set -u
base=${1%/}
shift
mkdir -p "$(dirname "$base")" || exit 1
run=$(mktemp -d "$base.run-XXXXXX") || exit 1
args=()
for a in "$@"; do
  case $a in
    "$base") args+=("$run") ;;
    "$base"/*) args+=("$run/${a#"$base"/}") ;;
    *) args+=("$a") ;;
  esac
done
"${args[@]}"
status=$?
if ((status == 0)); then
  # Another run may take the place between the two moves; then its files stay and this run's go.
  old=$(mktemp -d "$base.old-XXXXXX") && { [[ ! -e $base ]] || mv -T "$base" "$old/last" 2>/dev/null; }
  mv -T "$run" "$base" 2>/dev/null || rm -rf "$run"
  [[ -z ${old:-} ]] || rm -rf "$old"
else
  echo "in_run_dir: this run's files are in $run" >&2
fi
exit $status
