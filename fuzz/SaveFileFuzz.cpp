// The save-file parser over any bytes, and over a sound save with bytes changed here and there:
// it accepts or refuses without touching memory outside its buffers, and whatever it accepts it
// writes back to a file that it accepts again, unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/SaveFile.h"

namespace {

// A hand in progress: seat 0 holds 13 tiles and a drawn one, a few discards lie on the desk.
std::string SoundSave() {
  tagSaveFile g{};
  g.bHandState = 1;
  g.bDingQue = g.bBrood = g.bRain = g.b19 = g.b258 = 1;
  for (int i = 0; i < MJ_WALL_SIZE; ++i) g.wall[i] = static_cast<uint8_t>(i);
  g.nDrawIndex = 60;
  for (int s = 0; s < 4; ++s) {
    tagSaveSeat& seat = g.seat[s];
    seat.szName[0] = static_cast<char>('a' + s);
    seat.nMjCount = 13;
    for (int i = 0; i < 13; ++i) seat.mjHand[i] = tagMj{static_cast<int8_t>(i % 9 + 1), static_cast<int8_t>(s % 3)};
    seat.nPaySeat = -1;
    seat.nCoins = 10000;
    seat.nOutCount = 2;
    seat.mjOut[0] = seat.mjOut[1] = tagMj{5, 1};
    seat.nDeskCol = 3 + s;
    seat.nDeskRow = s;
    seat.nCharacter = static_cast<uint32_t>(s);
    g.desk[DESK_GRID * (3 + s) + s] = 1;
    g.desk[DESK_GRID * DESK_GRID + 2 * (DESK_GRID * (3 + s) + s)] = 5;
    g.desk[DESK_GRID * DESK_GRID + 2 * (DESK_GRID * (3 + s) + s) + 1] = 1;
  }
  g.seat[0].bGot = 1;
  g.seat[0].mjGot = g.seat[0].mjHand[13] = tagMj{9, 2};
  g.seat[0].nMjCount = 13;
  g.seat[1].nMjCount = 10;
  g.seat[1].nMeldCount = 1;
  g.seat[1].meld[0] = {tagMj{2, 2}, 4};
  g.nSeen[1][5] = 4;
  return WriteSaveFile(g);
}

void Check(std::string_view bytes) {
  tagSaveFile g;
  if (!ParseSaveFile(bytes, g)) return;
  std::string again = WriteSaveFile(g);
  tagSaveFile h;
  if (again.size() != SAVE_FILE_SIZE || !ParseSaveFile(again, h) || WriteSaveFile(h) != again) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  Check(in);

  // The input as changes to a sound save: two bytes of offset, then the new byte.
  static const std::string base = [] {
    std::string b = SoundSave();
    tagSaveFile g;
    if (!ParseSaveFile(b, g)) __builtin_trap();  // the base must be a save the parser takes
    return b;
  }();
  std::string patched = base;
  for (size_t i = 0; i + 3 <= size; i += 3) {
    size_t at = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) % SAVE_FILE_SIZE;
    patched[at] = static_cast<char>(data[i + 2]);
  }
  Check(patched);
  return 0;
}
