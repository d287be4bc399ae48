#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/MjPlayer.h"
#include "core/Tiles.h"

// The bytes of a save file (Save\n.cmj): every saved field in the order of the file, apart from
// the game object. The file is 2819 bytes, little-endian, fields one after another.

constexpr size_t SAVE_FILE_SIZE = 2819;
constexpr int SAVE_SEAT_SIZE = 239;
constexpr int SAVE_DESK_SIZE = 1200;  // the renderer's desk grids
constexpr int DESK_GRID = 20;         // the desk grids are 20 x 20, indexed [column][row]
constexpr int DESK_COLS = 14, DESK_ROWS = 6;  // the part of the grids in use
constexpr int SAVE_NAME_SIZE = 20;
constexpr int32_t SAVE_COINS_LIMIT = 1000000000;  // far beyond play, so no payment overflows
extern const char SAVE_VERSION[];                 // "zaru1.2"

// One seat's saved fields.
struct tagSaveSeat {
  char szName[SAVE_NAME_SIZE + 1];  // the file keeps 20 bytes; the zero at 20 is always there
  int32_t nMjCount;
  tagMj mjHand[MJ_HAND_MAX];  // seat 0: the drawn tile's copy stands at nMjCount while bGot
  int32_t nMeldCount;
  tagMeld meld[MJ_MELD_MAX];
  uint8_t bGot;
  tagMj mjGot;
  uint8_t bHu;
  tagMj mjHu;
  int32_t nPaySeat;
  int32_t nHandResult;
  int32_t nCoins;
  int32_t nDeskCol, nDeskRow;
  int32_t nOutCount;
  tagMj mjOut[MJ_OUT_MAX];
  uint32_t nCharacter;
  uint8_t bQue;
};

struct tagSaveFile {
  uint8_t bHandState;  // 0 no hand yet, 1 running, 2 over
  uint8_t bDingQue;
  uint8_t bQuePhase;  // the void-suit choice is pending
  tagSaveSeat seat[4];
  int32_t nDealer;      // of the next hand
  int32_t nHandDealer;  // of this hand
  int32_t nWallStart;   // stack 0 to 53
  int32_t nDrawIndex;   // -1 to 107; 108 once the wall ran out
  uint8_t wall[MJ_WALL_SIZE];
  uint32_t nSeen[3][10];  // by suit and rank; index 0 unused
  uint8_t bDeskHidden[DESK_GRID][DESK_GRID];
  uint8_t bBrood, bRain, b19, b258;
  uint8_t desk[SAVE_DESK_SIZE];  // the renderer's block, as it writes and reads it
};

// The file's bytes; always SAVE_FILE_SIZE of them. Reserved bytes are written as zeros.
std::string WriteSaveFile(const tagSaveFile& save);

// Accepts only a whole file whose every field holds a value the game can use: exactly
// SAVE_FILE_SIZE bytes, the version text, and each count, index, tile, seat and flag in its range.
// Then fills `save` and returns true. Otherwise `save` is left alone, `error` (when given) says
// what is wrong, and the result is false.
bool ParseSaveFile(std::string_view bytes, tagSaveFile& save, std::string* error = nullptr);
