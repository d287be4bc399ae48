#!/usr/bin/env bash
# Runs the real program on a virtual X display: the window's title, size and place, a second copy,
# the way to a new game's name screen, closing the window, the clean-up of stale temporary files, a
# missing, damaged or oversized resource library, a missing or damaged picture, a desktop only 800
# pixels wide, and switching to full screen on a desktop that no window manager runs.
# Usage: ProgramTest.sh <mahjong executable> <artefact folder> <LSan suppressions>
set -euo pipefail
exe=$1
artifacts=$2
supp=$3
# shellcheck source=XvfbProgram.sh
source "$(dirname "$0")/XvfbProgram.sh"

# 1. A 1024x768 desktop, FullScreen=0: a captioned 800x600 window, centred by its client area.
start_display 1024x768
prog="$work/prog"
make_program_folder "$prog"
printf '[Window]\r\nFullScreen=0\r\n' >"$prog/SET.ini"
seed=$(cat "$prog/SET.ini")
"$prog/mahjong" >"$work/first.log" 2>&1 &
first=$!
pids+=("$first")
win=$(wait_for_window_of "$first") || fail "no window from the first copy"
name=$(xprop -id "$win" -notype _NET_WM_NAME | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p')
[ "$name" = "$title" ] || fail "title is '$name'"
[ "$(geometry "$win")" = "112,84 800x600" ] || fail "window at $(geometry "$win")"
[ "$(decorated "$win")" = "1" ] || fail "the window has no caption"
sleep 0.5  # let the first frames arrive
import -window root "$artifacts/mahjong-window.png"
[ -s "$artifacts/mahjong-window.png" ] || fail "no screenshot"

# 2. A second copy shows the warning and ends with 0; the first goes on, still one game window.
"$prog/mahjong" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
other_windows() { windows | grep -vF "$title" | awk '{print $1}' || true; }
box=$(poll_while_running "$second" 300 other_windows)
[ -n "$box" ] || fail "the second copy showed no warning"
sleep 0.3
[ "$(game_windows)" = "1" ] || fail "a second game window opened"
import -window root "$artifacts/mahjong-second-copy.png"
xdotool key --window "$box" Return
wait_exit "$second" 30
[ "$rc" = "0" ] || fail "the second copy ended with $rc"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"
[ "$(geometry "$win")" = "112,84 800x600" ] || fail "the first window moved"

# 3. A new game in the first save slot opens the name screen, kept as it first shows (your portrait
#    being edited) and with 下家's portrait clicked. Closing the window there deletes the game
#    object, which writes SET.ini; the exit code is 0.
settled_menu "$win" "$work/menu.png" >/dev/null || fail "the title menu did not settle"
click_frame "$win" 696 410  # start
click_frame "$win" 516 249  # a new game in slot 1
# A loaded machine may show the screen late: up to ten seconds.
shot="$artifacts/mahjong-name-screen.png"
named=""
for _ in $(seq 20); do
  import -window root "$shot"
  frame_of "$shot" "$win" "$work/name-frame.png"
  same_picture "$work/name-frame.png" "$progdir/Graphic/InputName/background.jpg" 480x100+20+10 &&
    { named=1; break; }
  sleep 0.5
done
[ -n "$named" ] || fail "a new game did not open the name screen"
click_frame "$win" 700 300  # 下家's portrait
import -window root "$artifacts/mahjong-name-screen-right.png"
close_window "$win"
wait_exit "$first" 60
[ "$rc" = "0" ] || fail "closing ended with $rc"
[ -f "$prog/SET.ini" ] || fail "no SET.ini after closing"
[ "$(cat "$prog/SET.ini")" != "$seed" ] || fail "SET.ini was not written at exit"

# 4. Other FullScreen values than 1 mean a window, as 0 does. Files that a killed copy left
# half-written are gone once the program runs; names that only look like them stay.
printf '[Window]\r\nFullScreen=2\r\n' >"$prog/SET.ini"
dead=$(bash -c 'echo $$')  # a process that has ended
mkdir -p "$prog/Save"
stale=("$prog/SET.ini.tmp-$dead-1" "$prog/Save/2.cmj.tmp-$dead-3")
alike=("$prog/Save/2.cmj.tmp-$dead" "$prog/Save/2.cmj.tmp-$$-1" "$prog/Save/2.cmj.tmp-$dead-3.bak")
for f in "${stale[@]}" "${alike[@]}"; do echo half >"$f"; done
"$prog/mahjong" >"$work/two.log" 2>&1 &
p=$!
pids+=("$p")
win=$(wait_for_window_of "$p") || fail "no window with FullScreen=2"
for f in "${stale[@]}"; do [ ! -e "$f" ] || fail "$f survived the start"; done
for f in "${alike[@]}"; do [ -e "$f" ] || fail "the start removed $f"; done
[ "$(geometry "$win")" = "112,84 800x600" ] || fail "FullScreen=2: window at $(geometry "$win")"
[ "$(decorated "$win")" = "1" ] || fail "FullScreen=2: no caption"
close_window "$win"
wait_exit "$p" 60
[ "$rc" = "0" ] || fail "FullScreen=2: closing ended with $rc"

# 5. Without the resource library, or with a damaged one, the program names it in a box and in
#    ErrLog.txt, writes no settings, and ends with a failure.
for case in missing damaged; do
  bare="$work/bare-$case"
  make_program_folder "$bare"
  if [ "$case" = missing ]; then rm "$bare/ViVev.dll"; else printf 'not a library' >"$bare/ViVev.dll"; fi
  "$bare/mahjong" >"$work/bare-$case.log" 2>&1 &
  p=$!
  pids+=("$p")
  expect_failure_box "$p" "dll-$case"
  want="找不到文件：ViVev.dll，游戏无法启动。<CR>"
  [ "$case" = damaged ] && want="文件已损坏：ViVev.dll，游戏无法启动。<CR>"
  [ "$(errlog "$bare")" = "$want" ] || fail "ViVev.dll $case: ErrLog.txt has '$(errlog "$bare")'"
  [ ! -e "$bare/SET.ini" ] || fail "ViVev.dll $case: SET.ini was written"
done

# 5a. One byte of the library's first entry (IDB_BUTTON) changed, in its name, its bitmap's bit
#     depth or its pixel offset, each to a value that still looks sound; or a library far larger
#     than any the game ships: the library is damaged, and the program ends as above, leaving
#     SET.ini as it was.
change_entry() {  # <library> <name|depth|offset>
  python3 - "$1" "$2" <<'EOF'
import struct, sys
path, what = sys.argv[1:]
b = bytearray(open(path, "rb").read())
n = struct.unpack_from("<H", b, 12)[0]
assert b[14:14 + n] == b"IDB_BUTTON", b[14:14 + n]
bmp = 14 + n + 4
at, flip = {"name": (14 + n - 1, 0x01), "depth": (bmp + 28, 0x08), "offset": (bmp + 10, 0x01)}[what]
b[at] ^= flip  # IDB_BUTTO, 16 bits a pixel, one byte further on
open(path, "wb").write(b)
EOF
}
for case in name depth offset huge; do
  lib="$work/lib-$case"
  make_program_folder "$lib"
  if [ "$case" = huge ]; then truncate -s 1G "$lib/ViVev.dll"; else change_entry "$lib/ViVev.dll" "$case"; fi
  printf '[Window]\r\nFullScreen=0\r\n' >"$lib/SET.ini"
  "$lib/mahjong" >"$work/lib-$case.log" 2>&1 &
  p=$!
  pids+=("$p")
  expect_failure_box "$p" "dll-$case"
  want="文件已损坏：ViVev.dll，游戏无法启动。<CR>"
  [ "$(errlog "$lib")" = "$want" ] || fail "ViVev.dll $case: ErrLog.txt has '$(errlog "$lib")'"
  [ "$(cat "$lib/SET.ini")" = "$(printf '[Window]\r\nFullScreen=0\r\n')" ] || fail "ViVev.dll $case: SET.ini was written"
  rm -f "$lib/ViVev.dll"
done

# 5b. A picture missing or damaged at start-up: each load that fails logs the path on a line of its
#     own, and the box names the first. The pictures are a tree of links with one of them replaced.
for case in missing damaged; do
  pics="$work/pics-$case"
  make_program_folder "$pics"
  rm "$pics/Graphic"
  cp -rs "$(cd "$progdir/Graphic" && pwd)" "$pics/Graphic"
  rm "$pics/Graphic/NewStyle/mj.bmp"
  [ "$case" = damaged ] && printf 'BMnot a picture' >"$pics/Graphic/NewStyle/mj.bmp"
  "$pics/mahjong" >"$work/pics-$case.log" 2>&1 &
  p=$!
  pids+=("$p")
  expect_failure_box "$p" "picture-$case"
  word="找不到文件"
  [ "$case" = damaged ] && word="文件已损坏"
  want=$(printf 'Graphic\\NewStyle\\mj.bmp<CR>\nGraphic\\NewStyle\\mj.bmp<CR>\n%s：Graphic/NewStyle/mj.bmp，游戏无法启动。<CR>' "$word")
  [ "$(errlog "$pics")" = "$want" ] || fail "picture $case: ErrLog.txt has '$(errlog "$pics")'"
done

# 6. A desktop exactly 800 wide: a borderless window over the whole screen, still windowed.
start_display 800x600
printf '[Window]\r\nFullScreen=0\r\n' >"$prog/SET.ini"
"$prog/mahjong" >"$work/narrow.log" 2>&1 &
p=$!
pids+=("$p")
win=$(wait_for_window_of "$p") || fail "no window on an 800-wide desktop"
[ "$(geometry "$win")" = "0,0 800x600" ] || fail "800-wide desktop: window at $(geometry "$win")"
[ "$(decorated "$win")" = "0" ] || fail "800-wide desktop: the window has a caption"
close_window "$win"
wait_exit "$p" 60
[ "$rc" = "0" ] || fail "800-wide desktop: closing ended with $rc"

# 7. Full screen, switched on from the settings screen, on a desktop that no window manager runs:
#    the window covers the screen by itself and the frame fills it, scaled (1024x768 has the
#    frame's shape: no bars). The title menu's buttons show as they did in the window, and its
#    quit button answers a click where it shows now. Full screen at start is FullScreenTest.sh's.
start_display 1024x768
printf '[Window]\r\nFullScreen=0\r\n' >"$prog/SET.ini"
"$prog/mahjong" >"$work/switch.log" 2>&1 &
p=$!
pids+=("$p")
win=$(wait_for_window_of "$p") || fail "no window to switch"
settled_menu "$win" "$work/windowed.png" >/dev/null || fail "the title menu did not settle"
frame_of "$work/windowed.png" "$win" "$work/windowed-frame.png"
click_frame "$win" 696 447  # settings
click_frame "$win" 363 371  # full screen
click_frame "$win" 320 411  # apply
shot="$artifacts/mahjong-fullscreen-switched.png"
settled_menu "$win" "$shot" >/dev/null || fail "full screen did not settle"
[ "$(geometry "$win")" = "0,0 1024x768" ] ||
  fail "switched to full screen: window at $(geometry "$win")"
wrong=$(shown_alone "$shot" 1024 768 0 0 1024 768)
[ -z "$wrong" ] || fail "switched to full screen: $wrong"
frame_of "$shot" "$win" "$work/full-frame.png"
same_picture "$work/full-frame.png" "$work/windowed-frame.png" 180x130+610+470 ||
  fail "switched to full screen: the title menu's buttons are not shown as they were in the window"
click_frame "$win" 696 561  # quit
wait_exit "$p" 60
[ "$rc" = "0" ] || fail "switched to full screen: quitting ended with $rc"
grep -q 'FullScreen=1' "$prog/SET.ini" || fail "switched to full screen: SET.ini keeps $(cat "$prog/SET.ini")"
echo "PASS"
