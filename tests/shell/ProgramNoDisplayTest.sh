#!/usr/bin/env bash
# Runs the real program on a virtual X display until neither full screen nor a window can be built:
# F2 on the table, with both modes' set-up made to fail from a debugger as the display tests make
# them fail (a window system refuses only a change of mode: the mode that worked is always there to
# go back to). The game ends in order: one box says so once the game's window has gone, ErrLog.txt
# says why, the process ends with 1, and SET.ini keeps the window. Skips without gdb, where gdb may
# not run a program, or without the debugging information it needs in the executable.
# Usage: ProgramNoDisplayTest.sh <mahjong executable> <artefact folder> <LSan suppressions>
set -euo pipefail
exe=$1
artifacts=$2
supp=$3
if ! command -v gdb >/dev/null; then
  echo "SKIP: gdb is not installed"
  exit 77
fi
# Some containers forbid a debugger to run a program at all.
probe=$(gdb -batch -nx -ex run --args /bin/true 2>&1 || true)
if [[ $probe != *"exited normally"* ]]; then
  echo "SKIP: gdb cannot run a program here"
  exit 77
fi
if ! readelf -S "$exe" 2>/dev/null | grep -q '\.debug_info'; then
  echo "SKIP: the executable has no debugging information"
  exit 77
fi
# shellcheck source=XvfbProgram.sh
source "$(dirname "$0")/XvfbProgram.sh"

prog="$work/prog"
make_program_folder "$prog"
start_display 1024x768
printf '[Window]\r\nFullScreen=0\r\n' >"$prog/SET.ini"

# At F2's switch: full screen fails at its display mode, and the window that worked at its primary
# surface. The failures are written straight into the display's variable, since a call into the
# program is more than gdb can do on some processors. gdb ends with the program's exit status.
cat >"$work/no-display.gdb" <<'GDB'
set pagination off
set confirm off
set startup-with-shell off
handle SIGPIPE nostop noprint pass
break CMjDraw::SwitchScreenMode
commands
  silent
  set var 'pf::(anonymous namespace)::g_faults'.failDisplayMode = 1
  set var 'pf::(anonymous namespace)::g_faults'.failSurfaceAfter = 0
  continue
end
run
quit $_exitcode
GDB
# LeakSanitizer cannot run under a debugger.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  gdb -batch -nx -x "$work/no-display.gdb" --args "$prog/mahjong" >"$work/gdb.log" 2>&1 &
g=$!
pids+=("$g")
p=""  # the program: gdb's child
for _ in $(seq 100); do
  p=$(awk -v g="$g" '$4 == g { print $1 }' /proc/[0-9]*/stat 2>/dev/null | head -1) || true
  [ -n "$p" ] && break
  sleep 0.1
done
[ -n "$p" ] || fail "gdb did not start the program"
pids+=("$p")
win=$(wait_for_window_of "$p") || fail "no window"
settled_menu "$win" "$work/menu.png" >/dev/null || fail "the title menu did not settle"
open_table "$win"
press_key "$win" F2
expect_failure_box "$g" no-display
want=$(printf '初始化操作不成功.<CR>\nlpDD->CreateSurface( &ddsd, &lpDDSPrimary, NULL )<CR>\n全屏和窗口模式都无法建立，游戏无法继续。<CR>')
[ "$(errlog "$prog")" = "$want" ] || fail "ErrLog.txt has '$(errlog "$prog")'"
grep -q 'FullScreen=0' "$prog/SET.ini" || fail "SET.ini keeps $(cat "$prog/SET.ini")"
echo "PASS"
