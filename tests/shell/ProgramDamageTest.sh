#!/usr/bin/env bash
# Runs the real program on a virtual X display with files that go bad after start: a picture whose
# body is damaged past a sound header (first decoded at the table), a resource library damaged
# while the game runs (found out by F2's switch of mode), and a library entry that passes the
# checksum but does not decode (at start, and on a switch). Each time the player gets a box naming
# the file once the game's window is gone, ErrLog.txt says the same, the process ends with 1, and
# SET.ini keeps the mode that worked.
# Usage: ProgramDamageTest.sh <mahjong executable> <artefact folder> <LSan suppressions>
set -euo pipefail
exe=$1
artifacts=$2
supp=$3
# shellcheck source=XvfbProgram.sh
source "$(dirname "$0")/XvfbProgram.sh"

[ -d "$progdir/Graphic" ] || { echo "SKIP: the build has no pictures"; exit 77; }

# Starts the program in its folder with the mode given; prints nothing, sets p and win.
start_game() {  # <folder> <FullScreen value> <name for the logs>
  printf '[Window]\r\nFullScreen=%s\r\n' "$2" >"$1/SET.ini"
  "$1/mahjong" >"$work/$3.log" 2>&1 &
  p=$!
  pids+=("$p")
  win=$(wait_for_window_of "$p") || fail "$3: no window"
}

# The title menu, the save slots, a new game in the first slot, and its start: the table.
to_table() {  # <window> <name>
  settled_menu "$1" "$work/menu.png" >/dev/null || fail "$2: the title menu did not settle"
  click_frame "$1" 696 410  # start
  click_frame "$1" 516 249  # a new game in slot 1
  click_frame "$1" 700 444  # begin
}

# One of the library's entries changed: its bitmap replaced by an 8-bit RLE picture whose headers
# are sound but whose codes run past its end, and the checksum made right again.
undecodable_entry() {  # <library> <entry name>
  python3 - "$1" "$2" <<'EOF'
import struct, sys, zlib
path, want = sys.argv[1], sys.argv[2].encode()
b = open(path, "rb").read()
body = b[:-4]
count = struct.unpack_from("<I", body, 8)[0]
out, at = bytearray(body[:12]), 12
bad = bytearray(b"BM" + struct.pack("<IHHI", 68, 0, 0, 62))
bad += struct.pack("<IiiHHIIiiII", 40, 7, 2, 1, 8, 1, 6, 0, 0, 2, 0)
bad += bytes([0, 0, 255, 0, 255, 0, 0, 0])  # red, blue
bad += bytes([3, 1, 0, 4, 0, 1])  # a run of three, then four literal pixels of which two are there
assert len(bad) == 68
found = False
for _ in range(count):
    n = struct.unpack_from("<H", body, at)[0]
    name = body[at + 2:at + 2 + n]
    size = struct.unpack_from("<I", body, at + 2 + n)[0]
    data = body[at + 6 + n:at + 6 + n + size]
    if name == want:
        data, found = bytes(bad), True
    out += struct.pack("<H", n) + name + struct.pack("<I", len(data)) + data
    at += 6 + n + size
assert found and at == len(body), (found, at, len(body))
out += struct.pack("<I", zlib.crc32(bytes(out)) & 0xFFFFFFFF)
open(path, "wb").write(out)
EOF
}

start_display 1024x768

# 1. Graphic\mj.bmp, the tiles of the discards, cut in half: its header reads well at start, and
#    the first discard on the table decodes it. The game ends: the box names the picture, the log
#    holds the path and the same text, and the settings are written as at any end.
pics="$work/pics"
make_program_folder "$pics"
rm "$pics/Graphic"
cp -rs "$(cd "$progdir/Graphic" && pwd)" "$pics/Graphic"
rm "$pics/Graphic/mj.bmp"
head -c "$(($(stat -c %s "$progdir/Graphic/mj.bmp") / 2))" "$progdir/Graphic/mj.bmp" >"$pics/Graphic/mj.bmp"
start_game "$pics" 0 mj-cut
to_table "$win" mj-cut
expect_failure_box "$p" picture-damaged-at-table
want=$(printf 'Graphic\\mj.bmp<CR>\n文件已损坏：Graphic/mj.bmp，游戏无法继续。<CR>')
[ "$(errlog "$pics")" = "$want" ] || fail "mj.bmp cut: ErrLog.txt has '$(errlog "$pics")'"
grep -q 'FullScreen=0' "$pics/SET.ini" || fail "mj.bmp cut: SET.ini keeps $(cat "$pics/SET.ini")"
grep -q 'Brood=' "$pics/SET.ini" || fail "mj.bmp cut: the settings were not written"

# 2. The library damaged while the game runs (one byte, or an entry that no longer decodes), then
#    F2 on the table, from a window and from full screen: the switch cannot rebuild the pictures.
#    The box names the library, and SET.ini keeps the mode the game was in, not the one it failed
#    to reach.
for case in byte-window byte-full entry-window; do
  lib="$work/lib-$case"
  make_program_folder "$lib"
  from=0
  [ "$case" = byte-full ] && from=1
  start_game "$lib" "$from" "lib-$case"
  to_table "$win" "lib-$case"
  for _ in $(seq 50); do table_shown "$win" && break; sleep 0.2; done
  table_shown "$win" || fail "$case: the table did not come up"
  if [ "${case%%-*}" = byte ]; then
    python3 -c 'import sys; p = sys.argv[1]; b = bytearray(open(p, "rb").read()); b[len(b) // 2] ^= 0x10; open(p, "wb").write(b)' "$lib/ViVev.dll"
  else
    undecodable_entry "$lib/ViVev.dll" IDB_BUTTON
  fi
  press_key "$win" F2
  expect_failure_box "$p" "dll-$case-f2"
  log=$(errlog "$lib")
  [ "${log%%<CR>*}" = "IDB_BUTTON" ] || fail "$case: ErrLog.txt has '$log'"
  [ "$(printf '%s\n' "$log" | tail -1)" = "文件已损坏：ViVev.dll，游戏无法继续。<CR>" ] ||
    fail "$case: ErrLog.txt has '$log'"
  grep -q "FullScreen=$from" "$lib/SET.ini" || fail "$case: SET.ini keeps $(cat "$lib/SET.ini")"
done

# 3. The button picture in the library passes the checksum and does not decode: at start that is a
#    damaged library, as any other damage of it is.
lib="$work/lib-entry-start"
make_program_folder "$lib"
undecodable_entry "$lib/ViVev.dll" IDB_BUTTON
printf '[Window]\r\nFullScreen=0\r\n' >"$lib/SET.ini"
"$lib/mahjong" >"$work/lib-entry-start.log" 2>&1 &
p=$!
pids+=("$p")
expect_failure_box "$p" dll-entry-start
log=$(errlog "$lib")
[ "${log%%<CR>*}" = "IDB_BUTTON" ] || fail "entry at start: ErrLog.txt has '$log'"
[ "$(printf '%s\n' "$log" | tail -1)" = "文件已损坏：ViVev.dll，游戏无法启动。<CR>" ] ||
  fail "entry at start: ErrLog.txt has '$log'"
grep -q 'FullScreen=0' "$lib/SET.ini" || fail "entry at start: SET.ini keeps $(cat "$lib/SET.ini")"
echo "PASS"
