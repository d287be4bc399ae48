# shellcheck shell=bash disable=SC2154,SC2034  # the caller sets exe, artifacts and supp, and reads rc
# What the tests that run the real program on a virtual X display share; sourced, not run.
# The caller sets exe (the mahjong executable), artifacts (where screenshots are kept) and supp
# (the LSan suppressions) first.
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

# Where the 800x600 frame shows on the screen, "x y width height": scaled to fit the window,
# keeping its shape, and centred.
frame_rect() {  # <window>
  local wx wy ww wh fw fh
  read -r wx wy ww wh < <(geometry "$1" | tr ',x' '  ')
  if [ $((ww * 600)) -ge $((wh * 800)) ]; then fh=$wh; fw=$((wh * 800 / 600)); else fw=$ww; fh=$((ww * 600 / 800)); fi
  echo "$((wx + (ww - fw) / 2)) $((wy + (wh - fh) / 2)) $fw $fh"
}

# Clicks a point of the 800x600 frame, wherever the window shows it.
click_frame() {  # <window> <x> <y>
  local fx fy fw fh
  read -r fx fy fw fh < <(frame_rect "$1")
  xdotool mousemove $((fx + $2 * fw / 800)) $((fy + $3 * fh / 600)) click 1
  sleep 1
}

# A key pressed in the game's window, which has the focus first: there is no window manager to
# give it.
press_key() {  # <window> <key>
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  xdotool key --clearmodifiers "$2"
}

# The pixels of a rectangle of the frame (frame coordinates) as the window shows it, as a
# signature, cut from a screenshot.
frame_signature() {  # <screenshot> <window> <x> <y> <width> <height>
  local fx fy fw fh
  read -r fx fy fw fh < <(frame_rect "$2")
  local size="$(($5 * fw / 800))x$(($6 * fh / 600))" at="+$((fx + $3 * fw / 800))+$((fy + $4 * fh / 600))"
  convert "$1" -crop "$size$at" +repage -format '%#' info:
}
quit_button() { frame_signature "$1" "$2" 616 545 160 32; }  # the title menu's quit button

# The frame as the window shows it, brought back to 800x600.
frame_of() {  # <screenshot> <window> <out>
  local fx fy fw fh
  read -r fx fy fw fh < <(frame_rect "$2")
  convert "$1" -crop "${fw}x${fh}+${fx}+${fy}" +repage -resize '800x600!' "$3"
}
# Two frames show the same picture in a rectangle, allowing for what scaling blurs: they are
# compared at a quarter of their size.
same_picture() {  # <a> <b> <rectangle of the frame>
  local rmse
  convert "$1" -crop "$3" +repage -resize 25% "$work/same-a.png"
  convert "$2" -crop "$3" +repage -resize 25% "$work/same-b.png"
  rmse=$(compare -metric RMSE "$work/same-a.png" "$work/same-b.png" null: 2>&1 |
    sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
  awk -v e="${rmse:-1}" 'BEGIN { exit !(e < 0.05) }'
}

# The brightest channel of a rectangle of a screenshot (0 to 255): 0 when all of it is black.
brightest() { convert "$1" -crop "$2" +repage -format '%[fx:int(255*maxima)]' info:; }
# The mean of a rectangle of a screenshot (0 to 255).
mean_of() { convert "$1" -crop "$2" +repage -format '%[fx:int(255*mean)]' info:; }

# The screenshot shows a picture exactly in the rectangle and nothing around it: all the screen
# outside it is black, and its outermost rows and columns are not. Prints what is wrong.
shown_alone() {  # <screenshot> <screen width> <screen height> <x> <y> <width> <height>
  local png=$1 sw=$2 sh=$3 x=$4 y=$5 w=$6 h=$7 g
  local -a outside=()
  [ "$y" -gt 0 ] && outside+=("${sw}x$y+0+0")
  [ $((y + h)) -lt "$sh" ] && outside+=("${sw}x$((sh - y - h))+0+$((y + h))")
  [ "$x" -gt 0 ] && outside+=("${x}x$h+0+$y")
  [ $((x + w)) -lt "$sw" ] && outside+=("$((sw - x - w))x$h+$((x + w))+$y")
  for g in "${outside[@]}"; do
    [ "$(brightest "$png" "$g")" = 0 ] || echo "not black outside the picture at $g"
  done
  edges_shown "$png" "$x" "$y" "$w" "$h"
}
# The outermost rows and columns of a rectangle of the screenshot are not black: a picture fills
# it. Prints what is wrong.
edges_shown() {  # <screenshot> <x> <y> <width> <height>
  local png=$1 x=$2 y=$3 w=$4 h=$5 g
  for g in "${w}x2+$x+$y" "${w}x2+$x+$((y + h - 2))" "2x$h+$x+$y" "2x$h+$((x + w - 2))+$y"; do
    [ "$(mean_of "$png" "$g")" -gt 8 ] || echo "the picture's edge at $g is black"
  done
}

# Takes screenshots until a check of them prints nothing, for up to ten seconds: on a busy machine
# the frame can come a little after the window's new place. Keeps the last screenshot and prints
# what was still wrong with it.
checked_shot() {  # <screenshot> <check> <the check's arguments after the screenshot>...
  local png=$1 check=$2 wrong
  shift 2
  for _ in $(seq 40); do
    import -window root "$png"
    wrong=$("$check" "$png" "$@")
    [ -z "$wrong" ] && return 0
    sleep 0.25
  done
  echo "$wrong"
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

# The frame's felt green at its middle: the table is up.
table_shown() {  # <window>
  local fx fy fw fh at
  read -r fx fy fw fh < <(frame_rect "$1")
  at="p{$((fx + 400 * fw / 800)),$((fy + 330 * fh / 600))}"
  import -window root "$work/table.png"
  convert "$work/table.png" -format "%[fx:int(255*$at.r)] %[fx:int(255*$at.g)] %[fx:int(255*$at.b)]" \
    info: | awk '{ exit !($2 > $1 + 40 && $2 > $3 + 20) }'
}

# From the settled title menu: the save slots, a new game in the first slot, and its start: the
# table, where F2 switches.
open_table() {  # <window>
  click_frame "$1" 696 410  # start
  click_frame "$1" 516 249  # a new game in slot 1
  click_frame "$1" 700 444  # begin
  for _ in $(seq 50); do table_shown "$1" && break; sleep 0.2; done
  table_shown "$1" || fail "the table did not come up"
}

# F2, then the window in its new place (the switch redraws the frame before it returns).
switch_with_f2() {  # <window> <geometry expected, a pattern>
  press_key "$1" F2
  for _ in $(seq 50); do
    # shellcheck disable=SC2053  # the geometry is a pattern
    [[ "$(geometry "$1")" == $2 ]] && { sleep 0.5; return 0; }
    sleep 0.1
  done
  fail "F2: the window is at $(geometry "$1"), not $2"
}

close_window() {  # Alt+F4 on the focused window, as a player would
  press_key "$1" alt+F4
}

# A program that cannot start, or cannot go on, shows one box and ends with a failure once it is
# dismissed. The box is a dialog window with the game's title; the game's own window must be gone
# by then.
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
  [ "$rc" = "1" ] || fail "$2: the failure ended with $rc, not 1"
  [ "$(windows | wc -l)" = "0" ] || fail "$2: a window was left: $(windows)"
}

# ErrLog.txt, in UTF-8 with its line ends shown.
errlog() { iconv -f GBK -t UTF-8 "$1/ErrLog.txt" | sed 's/\r$/<CR>/'; }
