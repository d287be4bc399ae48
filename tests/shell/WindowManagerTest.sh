#!/usr/bin/env bash
# Runs the real program in a window on a desktop that openbox manages: F2 on the table asks the
# window manager for full screen and back, and every switch ends in a frame that fills the screen,
# letterboxed, or in the 800x600 window. Skips when openbox is not installed.
# Usage: WindowManagerTest.sh <mahjong executable> <artefact folder> <LSan suppressions>
set -euo pipefail
exe=$1
artifacts=$2
supp=$3
if ! command -v openbox >/dev/null; then
  echo "SKIP: openbox is not installed (scripts/setup installs it)"
  exit 77
fi
# shellcheck source=XvfbProgram.sh
source "$(dirname "$0")/XvfbProgram.sh"

prog="$work/prog"
make_program_folder "$prog"

start_display 1280x1024
# The window manager's own settings and cache stay in the test's folder.
XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=("$!")
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

printf '[Window]\r\nFullScreen=0\r\n' >"$prog/SET.ini"
"$prog/mahjong" >"$work/game.log" 2>&1 &
p=$!
pids+=("$p")
win=$(wait_for_window_of "$p") || fail "no window"
settled_menu "$win" "$work/menu.png" >/dev/null || fail "the title menu did not settle"
open_table "$win"

for i in 1 2 3 4 5 6; do
  if [ $((i % 2)) = 1 ]; then
    switch_with_f2 "$win" "0,0 1280x1024"
    shot="$artifacts/mahjong-openbox-full-screen.png"
    wrong=$(checked_shot "$shot" shown_alone 1280 1024 0 32 1280 960)
  else
    switch_with_f2 "$win" "* 800x600"
    shot="$artifacts/mahjong-openbox-window.png"
    read -r x y w h < <(geometry "$win" | tr ',x' '  ')
    wrong=$(checked_shot "$shot" edges_shown "$x" "$y" "$w" "$h")
  fi
  [ -z "$wrong" ] || fail "F2 number $i: $wrong"
  table_shown "$win" || fail "F2 number $i: the table is not shown"
done

close_window "$win"
wait_exit "$p" 60
[ "$rc" = "0" ] || fail "closing ended with $rc"
grep -q 'FullScreen=0' "$prog/SET.ini" || fail "SET.ini keeps $(cat "$prog/SET.ini")"
echo "PASS"
