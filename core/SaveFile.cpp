#include "core/SaveFile.h"

#include <cstring>

const char SAVE_VERSION[] = "zaru1.2";

namespace {

constexpr int VERSION_SIZE = 10;
constexpr int DESK_CELLS = DESK_GRID * DESK_GRID;
const tagMj NO_MJ{0, 0};

// Appends little-endian fields.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Mj(tagMj mj) {
    U8(static_cast<uint8_t>(mj.rank));
    U8(static_cast<uint8_t>(mj.suit));
  }
  void Bytes(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
  void Zeros(size_t n) { out_.append(n, '\0'); }

 private:
  std::string& out_;
};

// Reads little-endian fields; past the end it gives zeros, so no read leaves the buffer.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  uint8_t U8() { return pos_ < in_.size() ? static_cast<uint8_t>(in_[pos_++]) : 0; }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
    return v;
  }
  tagMj Mj() {
    tagMj mj;
    mj.rank = static_cast<int8_t>(U8());
    mj.suit = static_cast<int8_t>(U8());
    return mj;
  }
  void Bytes(void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) static_cast<uint8_t*>(p)[i] = U8();
  }
  void Skip(size_t n) { pos_ += n; }

 private:
  std::string_view in_;
  size_t pos_ = 0;
};

void WriteSeat(Writer& w, const tagSaveSeat& s) {
  // The name up to its zero, then zeros: nothing stale after the name reaches the file.
  char name[SAVE_NAME_SIZE] = {};
  std::memcpy(name, s.szName, strnlen(s.szName, SAVE_NAME_SIZE));
  w.Bytes(name, SAVE_NAME_SIZE);
  w.I32(s.nMjCount);
  for (const tagMj& mj : s.mjHand) w.Mj(mj);
  w.I32(s.nMeldCount);
  for (const tagMeld& m : s.meld) {
    w.Mj(m.mj);
    w.Zeros(2);
    w.I32(m.nCount);
  }
  w.U8(s.bGot);
  w.Mj(s.mjGot);
  w.U8(s.bHu);
  w.Mj(s.mjHu);
  w.I32(s.nPaySeat);
  w.I32(0);  // reserved
  w.I32(s.nHandResult);
  w.I32(s.nCoins);
  w.I32(s.nDeskCol);
  w.I32(s.nDeskRow);
  w.I32(s.nOutCount);
  for (const tagMj& mj : s.mjOut) w.Mj(mj);
  w.U32(s.nCharacter);
  w.U8(s.bQue);
}

void ReadSeat(Reader& r, tagSaveSeat& s) {
  r.Bytes(s.szName, SAVE_NAME_SIZE);
  s.szName[SAVE_NAME_SIZE] = '\0';
  size_t len = strnlen(s.szName, SAVE_NAME_SIZE);
  std::memset(s.szName + len, 0, SAVE_NAME_SIZE - len);
  s.nMjCount = r.I32();
  for (tagMj& mj : s.mjHand) mj = r.Mj();
  s.nMeldCount = r.I32();
  for (tagMeld& m : s.meld) {
    m.mj = r.Mj();
    r.Skip(2);
    m.nCount = r.I32();
  }
  s.bGot = r.U8();
  s.mjGot = r.Mj();
  s.bHu = r.U8();
  s.mjHu = r.Mj();
  s.nPaySeat = r.I32();
  r.Skip(4);  // reserved
  s.nHandResult = r.I32();
  s.nCoins = r.I32();
  s.nDeskCol = r.I32();
  s.nDeskRow = r.I32();
  s.nOutCount = r.I32();
  for (tagMj& mj : s.mjOut) mj = r.Mj();
  s.nCharacter = r.U32();
  s.bQue = r.U8();
}

// Checks stop at the first failure and keep its text.
class Check {
 public:
  explicit Check(std::string* error) : error_(error) {}
  bool ok() const { return ok_; }
  // `seat` names the seat block the field belongs to, -1 for none.
  void operator()(bool cond, const char* what, int seat = -1) {
    if (cond || !ok_) return;
    ok_ = false;
    if (error_) *error_ = seat < 0 ? std::string(what) : "seat " + std::to_string(seat) + ": " + what;
  }

 private:
  std::string* error_;
  bool ok_ = true;
};

bool InRange(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }
bool IsFlag(uint8_t v) { return v <= 1; }
bool IsMjOrNone(tagMj mj) { return IsValidMj(mj) || mj == NO_MJ; }
bool InDesk(int32_t col, int32_t row) { return InRange(col, 0, DESK_COLS - 1) && InRange(row, 0, DESK_ROWS - 1); }

// Where each seat's desk cursor stands before its first discard: (2, 5), (13, 6), (11, 0), (0, -1).
void DeskStart(int seat, int32_t& col, int32_t& row) {
  static const int32_t start[4][2] = {
      {2, DESK_ROWS - 1}, {DESK_COLS - 1, DESK_ROWS}, {DESK_COLS - 3, 0}, {0, -1}};
  col = start[seat][0];
  row = start[seat][1];
}

void CheckSeat(Check& check, const tagSaveSeat& s, int seat) {
  check(InRange(s.nMjCount, 0, MJ_HAND_MAX), "hand count", seat);
  check(InRange(s.nMeldCount, 0, MJ_MELD_MAX - 1), "meld count", seat);
  if (!check.ok()) return;
  check(IsFlag(s.bGot) && IsFlag(s.bHu), "flag", seat);
  if (!check.ok()) return;
  // A seat holds 13 tiles, 14 on its turn (a kong's fourth tile not counted); seat 0 keeps a
  // copy of its drawn tile just past its hand, so the copy always has its slot.
  check(s.nMjCount + 3 * s.nMeldCount + s.bGot <= MJ_HAND_MAX, "too many tiles", seat);
  int handInUse = s.nMjCount + (seat == 0 ? s.bGot : 0);
  for (int i = 0; i < MJ_HAND_MAX; ++i)
    check(i < handInUse ? IsValidMj(s.mjHand[i]) : IsMjOrNone(s.mjHand[i]), "hand tile", seat);
  for (int i = 0; i < MJ_MELD_MAX; ++i) {
    const tagMeld& m = s.meld[i];
    bool used = i < s.nMeldCount;
    check(used ? IsValidMj(m.mj) : IsMjOrNone(m.mj), "meld tile", seat);
    check(m.nCount == 3 || m.nCount == 4 || (!used && m.nCount == 0), "meld size", seat);
  }
  check(s.bGot ? IsValidMj(s.mjGot) : IsMjOrNone(s.mjGot), "drawn tile", seat);
  check(s.bHu ? IsValidMj(s.mjHu) : IsMjOrNone(s.mjHu), "winning tile", seat);
  check(InRange(s.nPaySeat, -1, 3), "paying seat", seat);
  check(InRange(s.nHandResult, -SAVE_COINS_LIMIT, SAVE_COINS_LIMIT), "hand result", seat);
  check(InRange(s.nCoins, -SAVE_COINS_LIMIT, SAVE_COINS_LIMIT), "coins", seat);
  int32_t col, row;
  DeskStart(seat, col, row);
  check(InDesk(s.nDeskCol, s.nDeskRow) || (s.nDeskCol == col && s.nDeskRow == row), "desk cursor", seat);
  check(InRange(s.nOutCount, 0, MJ_OUT_MAX), "discard count", seat);
  for (int i = 0; i < MJ_OUT_MAX; ++i)
    check(i < s.nOutCount ? IsValidMj(s.mjOut[i]) : IsMjOrNone(s.mjOut[i]), "discard tile", seat);
  check(s.nCharacter <= 17, "character", seat);
  check(s.bQue <= 2, "void suit", seat);
}

void CheckDesk(Check& check, const tagSaveFile& g) {
  for (int c = 0; c < DESK_GRID; ++c)
    for (int r = 0; r < DESK_GRID; ++r) {
      int cell = DESK_GRID * c + r;
      bool inside = c < DESK_COLS && r < DESK_ROWS;
      uint8_t used = g.desk[cell];
      tagMj mj{static_cast<int8_t>(g.desk[DESK_CELLS + 2 * cell]),
               static_cast<int8_t>(g.desk[DESK_CELLS + 2 * cell + 1])};
      check(used == 0 || (used == 1 && inside), "desk cell");
      check(used ? IsValidMj(mj) : IsMjOrNone(mj), "desk tile");
      check(g.bDeskHidden[c][r] == 0 || (g.bDeskHidden[c][r] == 1 && inside), "hidden desk cell");
    }
}

bool CheckGame(const tagSaveFile& g, std::string* error) {
  Check check(error);
  check(InRange(g.bHandState, 0, 2), "hand state");
  check(IsFlag(g.bDingQue) && IsFlag(g.bQuePhase), "void-suit rule or phase");
  check(IsFlag(g.bBrood) && IsFlag(g.bRain) && IsFlag(g.b19) && IsFlag(g.b258), "rule");
  for (int seat = 0; seat < 4; ++seat) CheckSeat(check, g.seat[seat], seat);
  check(InRange(g.nDealer, 0, 3) && InRange(g.nHandDealer, 0, 3), "dealer");
  check(InRange(g.nWallStart, 0, MJ_WALL_SIZE / 2 - 1), "wall start");
  // The draw index passes the last tile only when the wall ran out, which ends the hand.
  check(InRange(g.nDrawIndex, -1, MJ_WALL_SIZE - (g.bHandState == 1 ? 1 : 0)), "draw index");
  // Not a permutation: an exchange item puts first copies of kinds back into the wall.
  for (uint8_t w : g.wall) check(w < MJ_WALL_SIZE, "wall");
  // A hand sees each tile once at most; its end adds every hand again, so a tile won on a
  // discard (one winner each, three at most) is counted twice.
  const uint32_t seenMax = g.bHandState == 1 ? 4 : 7;
  for (const auto& suit : g.nSeen) {
    check(suit[0] == 0, "seen tiles");
    for (uint32_t n : suit) check(n <= seenMax, "seen tiles");
  }
  CheckDesk(check, g);
  return check.ok();
}

}  // namespace

std::string WriteSaveFile(const tagSaveFile& g) {
  std::string out;
  out.reserve(SAVE_FILE_SIZE);
  Writer w(out);
  char version[VERSION_SIZE] = {};
  std::memcpy(version, SAVE_VERSION, sizeof SAVE_VERSION);
  w.Bytes(version, VERSION_SIZE);
  w.U8(g.bHandState);
  w.U8(g.bDingQue);
  w.U8(g.bQuePhase);
  w.Zeros(2);  // reserved
  for (const tagSaveSeat& s : g.seat) WriteSeat(w, s);
  w.I32(g.nDealer);
  w.I32(g.nHandDealer);
  w.I32(g.nWallStart);
  w.I32(g.nDrawIndex);
  w.Bytes(g.wall, sizeof g.wall);
  for (const auto& suit : g.nSeen)
    for (uint32_t n : suit) w.U32(n);
  w.Bytes(g.bDeskHidden, sizeof g.bDeskHidden);
  w.U8(g.bBrood);
  w.U8(g.bRain);
  w.U8(g.b19);
  w.U8(g.b258);
  w.Bytes(g.desk, sizeof g.desk);
  return out;
}

bool ParseSaveFile(std::string_view bytes, tagSaveFile& save, std::string* error) {
  if (bytes.size() != SAVE_FILE_SIZE) {
    if (error) *error = "size " + std::to_string(bytes.size());
    return false;
  }
  // The version text is compared as text: its zero ends it, whatever pads the field.
  if (std::memcmp(bytes.data(), SAVE_VERSION, sizeof SAVE_VERSION) != 0) {
    if (error) *error = "version";
    return false;
  }
  tagSaveFile g;
  Reader r(bytes);
  r.Skip(VERSION_SIZE);
  g.bHandState = r.U8();
  g.bDingQue = r.U8();
  g.bQuePhase = r.U8();
  r.Skip(2);  // reserved
  for (tagSaveSeat& s : g.seat) ReadSeat(r, s);
  g.nDealer = r.I32();
  g.nHandDealer = r.I32();
  g.nWallStart = r.I32();
  g.nDrawIndex = r.I32();
  r.Bytes(g.wall, sizeof g.wall);
  for (auto& suit : g.nSeen)
    for (uint32_t& n : suit) n = r.U32();
  r.Bytes(g.bDeskHidden, sizeof g.bDeskHidden);
  g.bBrood = r.U8();
  g.bRain = r.U8();
  g.b19 = r.U8();
  g.b258 = r.U8();
  r.Bytes(g.desk, sizeof g.desk);
  if (!CheckGame(g, error)) return false;
  save = g;
  return true;
}
