#!/usr/bin/env bash
# Runs the real program in full screen from its start on desktops that no window manager runs: the
# window covers the screen by itself and the very first frame fills it, scaled and letterboxed; F2
# on the table goes to the window and back to the filled screen. On a desktop only 800 pixels wide
# the frame covers the screen unscaled.
# Usage: FullScreenTest.sh <mahjong executable> <artefact folder> <LSan suppressions>
set -euo pipefail
exe=$1
artifacts=$2
supp=$3
# shellcheck source=XvfbProgram.sh
source "$(dirname "$0")/XvfbProgram.sh"

prog="$work/prog"
make_program_folder "$prog"

# Starts the program in full screen and waits for its first frame; prints the window.
start_full_screen() {  # <name for the logs>
  printf '[Window]\r\nFullScreen=1\r\n' >"$prog/SET.ini"
  rm -f "$work/first-frame"
  MJ_FIRST_FRAME_LOG="$work/first-frame" "$prog/mahjong" >"$work/$1.log" 2>&1 &
  p=$!
  pids+=("$p")
  win=$(wait_for_window_of "$p") || fail "$1: no window"
  for _ in $(seq 300); do
    [ -s "$work/first-frame" ] && return 0
    kill -0 "$p" 2>/dev/null || fail "$1: the program ended"
    sleep 0.1
  done
  fail "$1: no frame was shown"
}

# F2, then the window in its new place (the switch redraws the frame before it returns).
switch_with_f2() {  # <window> <geometry expected>
  press_key "$1" F2
  for _ in $(seq 50); do
    [ "$(geometry "$1")" = "$2" ] && { sleep 0.5; return 0; }
    sleep 0.1
  done
  fail "F2: the window is at $(geometry "$1"), not $2"
}

# 1. 1280x1024: the frame scaled by 1.6 to 1280x960, with bars of 32 pixels above and below.
start_display 1280x1024
start_full_screen full
shot="$artifacts/mahjong-fullscreen-first-frame.png"
import -window root "$shot"
[ "$(geometry "$win")" = "0,0 1280x1024" ] ||
  fail "full screen at start: window at $(geometry "$win")"
wrong=$(shown_alone "$shot" 1280 1024 0 32 1280 960)
[ -z "$wrong" ] || fail "full screen at start, first frame: $wrong"

# The title menu, the save slots, a new game in the first slot, and its start: the table, where F2
# switches.
settled_menu "$win" "$work/menu.png" >/dev/null || fail "the title menu did not settle"
click_frame "$win" 696 410  # start
click_frame "$win" 516 249  # a new game in slot 1
click_frame "$win" 700 444  # begin
for _ in $(seq 50); do table_shown "$win" && break; sleep 0.2; done
table_shown "$win" || fail "the table did not come up"

switch_with_f2 "$win" "240,212 800x600"
shot="$artifacts/mahjong-fullscreen-f2-window.png"
import -window root "$shot"
wrong=$(shown_alone "$shot" 1280 1024 240 212 800 600)
[ -z "$wrong" ] || fail "F2 to the window: $wrong"

switch_with_f2 "$win" "0,0 1280x1024"
shot="$artifacts/mahjong-fullscreen-f2-back.png"
import -window root "$shot"
wrong=$(shown_alone "$shot" 1280 1024 0 32 1280 960)
[ -z "$wrong" ] || fail "F2 back to full screen: $wrong"

close_window "$win"
wait_exit "$p" 60
[ "$rc" = "0" ] || fail "full screen: closing ended with $rc"
grep -q 'FullScreen=1' "$prog/SET.ini" || fail "full screen: SET.ini keeps $(cat "$prog/SET.ini")"

# 2. A desktop exactly 800x600: full screen is the frame itself, unscaled, over the whole screen.
start_display 800x600
start_full_screen narrow
shot="$artifacts/mahjong-fullscreen-800x600.png"
import -window root "$shot"
[ "$(geometry "$win")" = "0,0 800x600" ] || fail "800x600 full screen: window at $(geometry "$win")"
wrong=$(shown_alone "$shot" 800 600 0 0 800 600)
[ -z "$wrong" ] || fail "800x600 full screen: $wrong"
close_window "$win"
wait_exit "$p" 60
[ "$rc" = "0" ] || fail "800x600 full screen: closing ended with $rc"
echo "PASS"
