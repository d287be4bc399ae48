#!/usr/bin/env bash
# Runs the real program and closes it while SET.ini cannot simply be replaced: under a file size
# limit, as a symbolic link, and read-only while the program runs as root; with the argument
# full-disk, on a full disk instead. The
# exit ends with 0 and says what became of the settings in one line (of ErrLog.txt, or of standard
# error when the log cannot take it either); the old file stays as it was and no temporary file is
# left; a link is written through.
# Usage: ProgramSettingsTest.sh <mahjong executable> <artefact folder> <LSan suppressions> [full-disk]
set -euo pipefail
# The small full file system is mounted in a mount namespace of this test's own, so that it goes
# with the test whatever happens.
if [ -z "${MJ_OWN_MOUNTS:-}" ] && unshare -m --propagation private true 2>/dev/null; then
  MJ_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
exe=$1
artifacts=$2
supp=$3
# shellcheck source=XvfbProgram.sh
source "$(dirname "$0")/XvfbProgram.sh"

full="$work/full"
trap 'umount -l "$full" 2>/dev/null || true; cleanup' EXIT

seed=$'[Window]\r\nFullScreen=0\r\n[Rull]\r\nBrood=1\r\n'
printf '%s' "$seed" >"$work/seed.ini"

# Starts the program in <folder>, waits for its first frame and closes it as a player would; sets
# rc. Any further arguments go to ulimit first.
run_and_close() {  # <folder> <name for the logs> [ulimit arguments]
  local dir=$1 name=$2
  shift 2
  rm -f "$work/first-frame"
  (
    [ $# -gt 0 ] && ulimit "$@"
    MJ_FIRST_FRAME_LOG="$work/first-frame" exec "$dir/mahjong"
  ) >"$work/$name.log" 2>&1 &
  local p=$!
  pids+=("$p")
  local win
  win=$(wait_for_window_of "$p") || fail "$name: no window"
  for _ in $(seq 300); do
    [ -s "$work/first-frame" ] && break
    kill -0 "$p" 2>/dev/null || fail "$name: the program ended"
    sleep 0.1
  done
  close_window "$win"
  wait_exit "$p" 60
  [ "$rc" = 0 ] || fail "$name: the exit ended with $rc"
}

# The folder holds no temporary file of a write.
no_leftovers() {  # <name> <folder>...
  local name=$1 left
  shift
  left=$(find "$@" -maxdepth 1 -name '*.tmp-*' | head -1)
  [ -z "$left" ] || fail "$name: $left was left"
}

expect_line() {  # <name> <file> <line>
  [ "$(cat "$2" 2>/dev/null)" = "$3"$'\r' ] || fail "$1: $(basename "$2") holds '$(cat "$2" 2>/dev/null)', not '$3'"
}

# A full disk: the program folder on a small file system with no room left. The error log can take
# nothing either, so the line goes to standard error. A test of its own (the argument full-disk),
# skipped where no small file system can be mounted.
full_disk() {
  mkdir -p "$full"
  size=$(($(du -sbL "$exe" "$progdir/ViVev.dll" "$progdir/Cursor.cur" 2>/dev/null | awk '{s += $1} END {print s}') + 4 * 1024 * 1024))
  if ! mount -t tmpfs -o "size=$size" tmpfs "$full" 2>/dev/null; then
    echo "SKIP: no small file system can be mounted here"
    exit 77
  fi
  prog="$full/prog"
  make_program_folder "$prog"
  printf '%s' "$seed" >"$prog/SET.ini"
  dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null || true  # until the disk is full
  run_and_close "$prog" full
  { [ -f "$prog/ErrLog.txt" ] && [ ! -s "$prog/ErrLog.txt" ]; } || fail "full: ErrLog.txt is not there empty"
  grep -qxF "Settings not saved: cannot write SET.ini: No space left on device." "$work/full.log" ||
    fail "full: standard error lacks the line: $(cat "$work/full.log")"
  cmp -s "$prog/SET.ini" "$work/seed.ini" || fail "full: SET.ini changed"
  no_leftovers full "$prog"
}

start_display 1024x768
if [ "${4:-}" = full-disk ]; then
  full_disk
  echo "PASS"
  exit 0
fi

# 1. A file size limit (ulimit -f) smaller than the new SET.ini: the write fails as any other does
#    instead of the limit's signal killing the program.
prog="$work/limit"
make_program_folder "$prog"
pad=$(printf '%*s' 3000 '' | tr ' ' x)
printf '%s[Notes]\r\nPad=%s\r\n' "$seed" "$pad" >"$prog/SET.ini"  # grows past 2 KiB when written
cp "$prog/SET.ini" "$work/limit.before"
run_and_close "$prog" limit -f 2
expect_line limit "$prog/ErrLog.txt" "Settings not saved: cannot write SET.ini: File too large."
cmp -s "$prog/SET.ini" "$work/limit.before" || fail "limit: SET.ini changed"
no_leftovers limit "$prog"

# 2. SET.ini a symbolic link to a file in another folder: the link stays, its target takes the
#    settings (keeping what else it held), and the temporary file is made in the target's folder.
prog="$work/link"
make_program_folder "$prog"
mkdir -p "$work/profiles"
printf '%s[Mine]\r\nKept=1\r\n' "$seed" >"$work/profiles/mine.ini"
ln -s ../profiles/mine.ini "$prog/SET.ini"
run_and_close "$prog" link
[ "$(readlink "$prog/SET.ini")" = "../profiles/mine.ini" ] || fail "link: SET.ini is no longer the link"
for key in Brood=1 Kept=1 Animate=1; do
  grep -q "^$key" "$work/profiles/mine.ini" || fail "link: the target holds $(cat "$work/profiles/mine.ini")"
done
[ ! -e "$prog/ErrLog.txt" ] || fail "link: $(cat "$prog/ErrLog.txt")"
no_leftovers link "$prog" "$work/profiles"

# 3. SET.ini read-only by its mode bits (and another user's, when this runs as root, as root may
#    write anything): left exactly as it was, with the line.
prog="$work/readonly"
make_program_folder "$prog"
printf '%s' "$seed" >"$prog/SET.ini"
chmod 0444 "$prog/SET.ini"
[ "$(id -u)" = 0 ] && chown 65534:65534 "$prog/SET.ini"
before=$(stat -c '%i %a %u %g %Y' "$prog/SET.ini")
run_and_close "$prog" readonly
expect_line readonly "$prog/ErrLog.txt" "Settings not saved: cannot write SET.ini: Permission denied."
[ "$(stat -c '%i %a %u %g %Y' "$prog/SET.ini")" = "$before" ] || fail "readonly: SET.ini was touched"
cmp -s "$prog/SET.ini" "$work/seed.ini" || fail "readonly: SET.ini changed"
no_leftovers readonly "$prog"
echo "PASS"
