#!/usr/bin/env bash
# Runs the real program on a virtual X display: the window's title, size and place, a second copy,
# closing the window, the clean-up of stale temporary files, a missing, damaged or oversized
# resource library, a missing or damaged picture, a desktop only 800 pixels wide, and full screen
# on desktops that no window manager runs.
# Usage: ProgramTest.sh <mahjong executable> <artefact folder> <LSan suppressions>
set -euo pipefail
exe=$1
artifacts=$2
supp=$3
progdir=$(dirname "$exe")
title='奎拉四川麻将单机版 v1.2'
mkdir -p "$artifacts"

work=$(mktemp -d)
xvfb_pid=""
pids=()
cleanup() {
  for p in "${pids[@]}" $xvfb_pid; do
    kill "$p" 2>/dev/null && wait "$p" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.log; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done >&2
  exit 1
}

# A program folder of its own: the executable beside its data (tiny stand-ins where the build has
# none yet), so that SET.ini and the one-copy lock belong to this test alone.
make_program_folder() {
  local dir=$1
  mkdir -p "$dir"
  cp "$exe" "$dir/"
  for d in Graphic Wave; do [ -d "$progdir/$d" ] && ln -s "$progdir/$d" "$dir/$d"; done
  if [ -f "$progdir/Cursor.cur" ]; then cp "$progdir/Cursor.cur" "$dir/"; fi
  if [ -f "$progdir/ViVev.dll" ]; then
    cp "$progdir/ViVev.dll" "$dir/"
  else
    printf 'VVRESLIB\0\0\0\0\x7c\x85\x1a\x43' >"$dir/ViVev.dll"  # an empty library and its checksum
  fi
}

start_display() {  # <width>x<height>
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -f "$work/display"
  exec {fd}>"$work/display"
  Xvfb -displayfd "$fd" -screen 0 "$1x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec {fd}>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$work/display")"
  # There is no window manager: make the Motif hints' atom exist, as a window manager would, so
  # that SDL states the window's frame in them.
  xprop -root -f _MOTIF_WM_HINTS 32i -set _MOTIF_WM_HINTS 0
}

export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR"
# No GPU here: keep SDL to its software renderer, and to no sound device.
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
export LC_ALL=C.UTF-8

# The top-level windows on the display, one "id name" a line.
windows() { xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "\(.*\)": .*/\1 \2/p'; }
game_windows() { windows | grep -cF "$title" || true; }

wait_for_window_of() {  # <pid>: prints the window id
  for _ in $(seq 300); do
    kill -0 "$1" 2>/dev/null || return 1
    local w
    w=$(xdotool search --pid "$1" 2>/dev/null | head -1 || true)
    if [ -n "$w" ] && xwininfo -id "$w" | grep -q 'IsViewable'; then echo "$w"; return 0; fi
    sleep 0.1
  done
  return 1
}

wait_exit() {  # <pid> <seconds>: sets rc to the exit code, or fails
  local n=$(($2 * 10))
  for _ in $(seq "$n"); do
    if ! kill -0 "$1" 2>/dev/null; then
      rc=0
      wait "$1" || rc=$?
      return 0
    fi
    sleep 0.1
  done
  fail "process $1 did not end"
}

geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x","y" "w"x"h}'; }
# 1 when the window asks for a frame, 0 for a borderless one.
# SDL writes the Motif hints when it takes the frame away (or gives it back).
decorated() {
  local d
  d=$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= [^,]*, [^,]*, \([^,]*\),.*/\1/p')
  echo $((${d:-1} != 0))
}

# Clicks a point of the 800x600 frame, wherever the window shows it: the frame is scaled to fit the
# window, keeping its shape, and centred.
click_frame() {  # <window> <x> <y>
  local wx wy ww wh fw fh
  read -r wx wy ww wh < <(geometry "$1" | tr ',x' '  ')
  if [ $((ww * 600)) -ge $((wh * 800)) ]; then fh=$wh; fw=$((wh * 800 / 600)); else fw=$ww; fh=$((ww * 600 / 800)); fi
  xdotool mousemove $((wx + (ww - fw) / 2 + $2 * fw / 800)) $((wy + (wh - fh) / 2 + $3 * fh / 600)) click 1
  sleep 1
}

# The pixels of the title menu's quit button, as a signature, cut from a screenshot of a window
# that shows the frame unscaled.
quit_button() {  # <screenshot> <window>
  local wx wy
  read -r wx wy _ < <(geometry "$2" | tr ',x' '  ')
  convert "$1" -crop "160x32+$((wx + 616))+$((wy + 545))" +repage -format '%#' info:
}

# Waits until the title menu has stood still for three seconds (the logo over, nothing redrawn
# under the quit button), keeping a screenshot; prints the quit button's signature.
settled_menu() {  # <window> <screenshot>
  local prev="" cur n=0
  for _ in $(seq 120); do
    import -window root "$2"
    cur=$(quit_button "$2" "$1")
    if [ "$cur" = "$prev" ]; then
      n=$((n + 1))
      [ "$n" -ge 6 ] && { echo "$cur"; return 0; }
    else
      n=0
      prev=$cur
    fi
    sleep 0.5
  done
  return 1
}

# A program that cannot start shows one box and ends with a failure once it is dismissed. The box
# is a dialog window; the game's own window must be gone by then.
dialogs() { windows | awk '{print $1}' | while read -r w; do
  xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && echo "$w"; done || true; }
# <pid> <tries> <command...>: the first line the command prints, tried every 0.1 s while the
# program runs.
poll_while_running() {
  local pid=$1 tries=$2 out=""
  shift 2
  for _ in $(seq "$tries"); do
    out=$("$@" | head -1 || true)
    [ -n "$out" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$out"
}
expect_failure_box() {  # <pid> <name for the artefacts>
  local box
  box=$(poll_while_running "$1" 600 dialogs)
  [ -n "$box" ] || fail "$2: no message box"
  sleep 0.3
  import -window root "$artifacts/mahjong-$2.png"
  [ "$(game_windows)" = "1" ] || fail "$2: the game's window is still there beside the box"
  xdotool key --window "$box" Return
  wait_exit "$1" 30
  [ "$rc" = "1" ] || fail "$2: a failure to start ended with $rc, not 1"
  [ "$(windows | wc -l)" = "0" ] || fail "$2: a window was left: $(windows)"
}

# ErrLog.txt, in UTF-8 with its line ends shown.
errlog() { iconv -f GBK -t UTF-8 "$1/ErrLog.txt" | sed 's/\r$/<CR>/'; }

close_window() {  # Alt+F4 on the focused window, as a player would
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  xdotool key --clearmodifiers alt+F4
}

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

# 3. Closing the window deletes the game object, which writes SET.ini; the exit code is 0.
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
  want=$(printf 'Graphic\\NewStyle\\mj.bmp<CR>\nGraphic\\NewStyle\\mj.bmp<CR>\n%s：Graphic\\NewStyle\\mj.bmp，游戏无法启动。<CR>' "$word")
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

# 7. Full screen with no window manager to honour it: the window keeps its size, and the frame is
#    letterboxed into what the window really shows. The title menu's quit button is seen where it
#    was in the window and answers a click there. Switching from the settings screen, and at start
#    on another desktop size.
start_display 1024x768
printf '[Window]\r\nFullScreen=0\r\n' >"$prog/SET.ini"
"$prog/mahjong" >"$work/switch.log" 2>&1 &
p=$!
pids+=("$p")
win=$(wait_for_window_of "$p") || fail "no window to switch"
windowed=$(settled_menu "$win" "$work/windowed.png") || fail "the title menu did not settle"
click_frame "$win" 696 447  # settings
click_frame "$win" 363 371  # full screen
click_frame "$win" 320 411  # apply
full=$(settled_menu "$win" "$artifacts/mahjong-fullscreen-switched.png") || fail "full screen did not settle"
[ "$full" = "$windowed" ] || fail "switched to full screen: the quit button is not shown as it was in the window"
click_frame "$win" 696 561  # quit
wait_exit "$p" 60
[ "$rc" = "0" ] || fail "switched to full screen: quitting ended with $rc"
grep -q 'FullScreen=1' "$prog/SET.ini" || fail "switched to full screen: SET.ini keeps $(cat "$prog/SET.ini")"

start_display 1280x1024
"$prog/mahjong" >"$work/full.log" 2>&1 &
p=$!
pids+=("$p")
win=$(wait_for_window_of "$p") || fail "no window in full screen"
full=$(settled_menu "$win" "$artifacts/mahjong-fullscreen-1280x1024.png") || fail "full screen at start did not settle"
[ "$full" = "$windowed" ] || fail "full screen at start: the quit button is not shown as it was in the window"
click_frame "$win" 696 561
wait_exit "$p" 60
[ "$rc" = "0" ] || fail "full screen at start: quitting ended with $rc"
echo "PASS"
