#!/usr/bin/env bash
# Runs the real program in full screen from its start on desktops that no window manager runs: the
# window covers the screen by itself and the very first frame fills it, scaled and letterboxed; F2
# on the table goes to the window and back to the filled screen. On a desktop only 800 pixels wide
# the frame covers the screen unscaled. Where a window manager runs, the window waits for it.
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

# 1. 1280x1024: the frame scaled by 1.6 to 1280x960, with bars of 32 pixels above and below.
start_display 1280x1024
start_full_screen full
shot="$artifacts/mahjong-fullscreen-first-frame.png"
import -window root "$shot"
[ "$(geometry "$win")" = "0,0 1280x1024" ] ||
  fail "full screen at start: window at $(geometry "$win")"
wrong=$(shown_alone "$shot" 1280 1024 0 32 1280 960)
[ -z "$wrong" ] || fail "full screen at start, first frame: $wrong"

settled_menu "$win" "$work/menu.png" >/dev/null || fail "the title menu did not settle"
open_table "$win"

switch_with_f2 "$win" "240,212 800x600"
shot="$artifacts/mahjong-fullscreen-f2-window.png"
wrong=$(checked_shot "$shot" shown_alone 1280 1024 240 212 800 600)
[ -z "$wrong" ] || fail "F2 to the window: $wrong"

switch_with_f2 "$win" "0,0 1280x1024"
shot="$artifacts/mahjong-fullscreen-f2-back.png"
wrong=$(checked_shot "$shot" shown_alone 1280 1024 0 32 1280 960)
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

# 3. Under a window manager that has not answered the request yet the window is the manager's to
# place: it keeps its place and size, and the frame fills what it has. A stand-in claims the screen
# by its selection first, then by a check window that the root names. Once the stand-in is gone,
# leaving the root's property behind, the window covers the screen itself again.
cat >"$work/silent-wm.py" <<'EOF'
import ctypes, sys, time
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                              ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(d)
own = x.XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0)
if sys.argv[1] == "selection":
    x.XSetSelectionOwner(d, x.XInternAtom(d, b"WM_S0", 0), own, 0)
else:
    check, named = x.XInternAtom(d, b"_NET_SUPPORTING_WM_CHECK", 0), ctypes.c_ulong(own)
    for w in (own, root):
        x.XChangeProperty(d, w, check, 33, 32, 0, ctypes.byref(named), 1)  # XA_WINDOW, replace
x.XSync(d, 0)
print("ready", flush=True)
while True:
    time.sleep(60)
EOF
start_display 1024x768
for wm in selection check gone; do
  if [ "$wm" = gone ]; then
    want="0,0 1024x768"
  else
    python3 "$work/silent-wm.py" "$wm" >"$work/silent-wm.log" 2>&1 &
    silent=$!
    pids+=("$silent")
    for _ in $(seq 100); do grep -q ready "$work/silent-wm.log" && break; sleep 0.1; done
    grep -q ready "$work/silent-wm.log" || fail "the silent window manager did not start"
    want="112,84 800x600"
  fi
  start_full_screen "unanswered-$wm"
  shot="$artifacts/mahjong-fullscreen-unanswered-$wm.png"
  import -window root "$shot"
  [ "$(geometry "$win")" = "$want" ] || fail "unanswered full screen ($wm): window at $(geometry "$win")"
  read -r x y w h < <(echo "$want" | tr ',x' '  ')
  wrong=$(shown_alone "$shot" 1024 768 "$x" "$y" "$w" "$h")
  [ -z "$wrong" ] || fail "unanswered full screen ($wm): $wrong"
  close_window "$win"
  wait_exit "$p" 60
  [ "$rc" = "0" ] || fail "unanswered full screen ($wm): closing ended with $rc"
  if [ "$wm" != gone ]; then
    kill "$silent"
    wait "$silent" 2>/dev/null || true
  fi
done
echo "PASS"
