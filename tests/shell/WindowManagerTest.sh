#!/usr/bin/env bash
# Runs the real program in a window on a desktop that openbox manages: F2 on the table asks the
# window manager for full screen and back, and every switch ends in a frame that fills the screen,
# letterboxed, or in the 800x600 window with its client area centred, where it stood at start. Then
# again with full screen refused (the library given, loaded ahead of SDL): the window is built
# again right where it stood, and the log says why. Skips when openbox is not installed.
# Usage: WindowManagerTest.sh <mahjong executable> <artefact folder> <LSan suppressions> <library>
set -euo pipefail
exe=$1
artifacts=$2
supp=$3
refusing=$4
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

# The window's client area, centred on the screen: the place the game gives the window.
centred="240,212 800x600"

# The window's place once it has stayed the same for a second (up to ten): a window manager moves
# it when it gets to it.
settled_geometry() {  # <window>
  local last="" now n=0
  for _ in $(seq 50); do
    now=$(geometry "$1")
    if [ "$now" = "$last" ]; then
      n=$((n + 1))
      [ "$n" -ge 5 ] && break
    else
      n=0
      last=$now
    fi
    sleep 0.2
  done
  echo "$now"
}

printf '[Window]\r\nFullScreen=0\r\n' >"$prog/SET.ini"
"$prog/mahjong" >"$work/game.log" 2>&1 &
p=$!
pids+=("$p")
win=$(wait_for_window_of "$p") || fail "no window"
at=$(settled_geometry "$win")
[ "$at" = "$centred" ] || fail "at start the window is at $at, not $centred"
settled_menu "$win" "$work/menu.png" >/dev/null || fail "the title menu did not settle"
open_table "$win"

for i in 1 2 3 4 5 6; do
  if [ $((i % 2)) = 1 ]; then
    switch_with_f2 "$win" "0,0 1280x1024"
    shot="$artifacts/mahjong-openbox-full-screen.png"
    wrong=$(checked_shot "$shot" shown_alone 1280 1024 0 32 1280 960)
  else
    switch_with_f2 "$win" "$centred"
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

# Full screen refused, twice: each time the window is taken down to a borderless one for full
# screen and built again with its frame, and it must end where it stood, not a title bar off.
refusals() {
  local n
  n=$(grep -c 'The window system refused' "$prog/ErrLog.txt" 2>/dev/null) || true
  echo "${n:-0}"
}
asan=$(ldd "$exe" | awk '/libasan/ { print $3 }')  # first, ahead of the library, under ASan
rm -f "$prog/ErrLog.txt"
LD_PRELOAD="${asan:+$asan }$refusing" "$prog/mahjong" >"$work/refused.log" 2>&1 &
p=$!
pids+=("$p")
win=$(wait_for_window_of "$p") || fail "refused: no window"
settled_menu "$win" "$work/menu.png" >/dev/null || fail "refused: the title menu did not settle"
open_table "$win"
before=$(settled_geometry "$win")
for i in 1 2; do
  press_key "$win" F2
  for _ in $(seq 100); do [ "$(refusals)" -ge "$i" ] && break; sleep 0.1; done
  [ "$(refusals)" -ge "$i" ] || fail "refused F2 number $i: nothing was logged"
  at=$(settled_geometry "$win")
  [ "$at" = "$before" ] || fail "refused F2 number $i: the window is at $at, not at $before"
  read -r x y w h < <(echo "$at" | tr ',x' '  ')
  wrong=$(checked_shot "$artifacts/mahjong-openbox-refused.png" edges_shown "$x" "$y" "$w" "$h")
  [ -z "$wrong" ] || fail "refused F2 number $i: $wrong"
done
line="初始化操作不成功. The window system refused: full screen is refused here<CR>"
[ "$(errlog "$prog")" = "$line"$'\n'"$line" ] || fail "refused: ErrLog.txt has '$(errlog "$prog")'"
close_window "$win"
wait_exit "$p" 60
[ "$rc" = "0" ] || fail "refused: closing ended with $rc"
grep -q 'FullScreen=0' "$prog/SET.ini" || fail "refused: SET.ini keeps $(cat "$prog/SET.ini")"
echo "PASS"
