/*
 * Tests the save-file writer and parser as a pair. WriteSaveFile turns a tagSaveFile into a byte
 * string of SAVE_FILE_SIZE bytes, and ParseSaveFile reads one back, filling a reason into an
 * optional error string when it refuses. MidHand builds one mid-hand game in which every field is
 * nonzero somewhere. The tests write that game, change chosen bytes at offsets fixed by the
 * constants here, and parse it again. They check byte positions and order, the edges the parser
 * accepts, and that a refusal names its field and leaves the destination as it was.
 */
#include "core/SaveFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Offsets of the file format, written out here rather than taken from the code under test.
constexpr size_t kSeats = 15, kSeat = 239, kDealer = 971, kHandDealer = 975, kWallStart = 979,
                 kDrawIndex = 983, kWall = 987, kSeen = 1095, kHidden = 1215, kRules = 1615, kDesk = 1619;
// Within a seat block.
constexpr size_t kName = 0, kMjCount = 20, kHand = 24, kMeldCount = 52, kMeld = 56, kGot = 96, kMjGot = 97,
                 kHu = 99, kMjHu = 100, kPaySeat = 102, kHandResult = 110, kCoins = 114, kDeskCol = 118,
                 kDeskRow = 122, kOutCount = 126, kOut = 130, kCharacter = 234, kQue = 238;

// Seat blocks follow the 15-byte header back to back. For example, seat 2's coins sit at 15 + 239
// * 2 + 114 = 607, and the four blocks end at 15 + 956 = 971, which is kDealer.
size_t SeatAt(int seat, size_t field) { return kSeats + kSeat * seat + field; }

// Writes low byte first; the cast to uint32_t keeps the two's-complement pattern, so -1 becomes
// four 0xFF bytes.
void PutI32(std::string& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}
int32_t GetI32(const std::string& b, size_t at) {
  uint32_t v = 0;
  // Each char goes through uint8_t before widening, so a byte such as 0xFF adds only its own eight
  // bits instead of sign-extending over the higher ones.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}
// A tile is stored as its rank byte and then its suit byte; the layout test checks this order.
void PutMj(std::string& b, size_t at, int rank, int suit) {
  b[at] = static_cast<char>(rank);
  b[at + 1] = static_cast<char>(suit);
}

tagMj Mj(int rank, int suit) { return tagMj{static_cast<int8_t>(rank), static_cast<int8_t>(suit)}; }

// strncpy copies at most sizeof - 1 bytes and zero-fills the rest of those, but it never touches
// the last byte; the name stays terminated only because the structs here start zeroed.
void SetName(tagSaveSeat& s, const char* name) { std::strncpy(s.szName, name, sizeof s.szName - 1); }

// A game in the middle of a hand, seat 0 about to discard; every field holds something other
// than zero somewhere, so a field lost on the way shows.
tagSaveFile MidHand() {
  // Value-initialization zeroes every field that is not set below.
  tagSaveFile g{};
  g.bHandState = 1;
  g.bDingQue = 1;
  g.bBrood = 1;
  g.bRain = 1;
  g.b19 = 1;
  g.b258 = 1;
  // 37 and 108 share no factor, so i * 37 mod 108 visits each index once. For example, i = 1 gives
  // 37 and i = 3 gives 111 - 108 = 3.
  for (int i = 0; i < MJ_WALL_SIZE; ++i) g.wall[i] = static_cast<uint8_t>((i * 37) % MJ_WALL_SIZE);
  g.nDealer = 2;
  g.nHandDealer = 1;
  g.nWallStart = 53;
  g.nDrawIndex = 60;

  tagSaveSeat& s0 = g.seat[0];  // 10 tiles, a pung, a drawn tile (its copy after the hand)
  SetName(s0, "\xCD\xE6\xBC\xD2");
  s0.nMjCount = 10;
  // Ranks run 1..9 in suit 0, and then i = 9 wraps to rank 1 of suit 1.
  for (int i = 0; i < 10; ++i) s0.mjHand[i] = Mj(i % 9 + 1, i / 9);
  // The drawn tile is also copied into the slot after the 10 held tiles, at hand offset 20; a
  // damage case breaks this copy.
  s0.mjHand[10] = s0.mjGot = Mj(7, 2);
  s0.mjHand[13] = Mj(4, 1);  // a stale tile past the hand
  s0.nMeldCount = 1;
  // The 10 held tiles, the pung's three and the drawn tile make 14; one more held tile gives 15,
  // which the parser refuses.
  s0.meld[0] = {Mj(5, 1), 3};
  s0.bGot = 1;
  s0.nHandResult = -400;
  s0.nCoins = 9600;
  s0.nDeskCol = 7;
  s0.nDeskRow = 5;
  s0.nOutCount = 5;
  for (int i = 0; i < 5; ++i) s0.mjOut[i] = Mj(i + 1, 2);
  // -1 is the lowest paying seat accepted; -2 and 4 are refused below.
  s0.nPaySeat = -1;
  s0.bQue = 2;

  tagSaveSeat& s1 = g.seat[1];  // has won on seat 0's discard; no discards yet
  SetName(s1, "east");
  // With no melds, 13 tiles pass, but 13 plus a three-tile meld is refused.
  s1.nMjCount = 13;
  for (int i = 0; i < 13; ++i) s1.mjHand[i] = Mj(i % 9 + 1, 1);
  s1.bHu = 1;
  s1.mjHu = Mj(9, 1);
  s1.nPaySeat = 0;
  s1.nHandResult = 400;
  s1.nCoins = 10400;
  s1.nDeskCol = 13;  // its start, outside the desk
  s1.nDeskRow = 6;
  // 17 is the highest character accepted; 18 is refused below.
  s1.nCharacter = 17;

  tagSaveSeat& s2 = g.seat[2];  // a kong
  SetName(s2, "north");
  s2.nMjCount = 10;
  for (int i = 0; i < 10; ++i) s2.mjHand[i] = Mj(i % 9 + 1, 2);
  s2.nMeldCount = 1;
  // The kong counts four tiles, so seat 2 holds 10 + 4 = 14 with no drawn tile. The stale meld
  // after it is still checked: its size turned to 7 is refused.
  s2.meld[0] = {Mj(3, 0), 4};
  s2.meld[1] = {Mj(6, 0), 3};  // a stale meld past the count
  s2.nCoins = 10000;
  s2.nDeskCol = 10;
  s2.nDeskRow = 0;
  s2.nOutCount = 1;
  s2.mjOut[0] = Mj(1, 0);
  s2.nPaySeat = -1;
  s2.nCharacter = 3;
  s2.bQue = 1;

  tagSaveSeat& s3 = g.seat[3];
  SetName(s3, "west");
  s3.nMjCount = 13;
  for (int i = 0; i < 13; ++i) s3.mjHand[i] = Mj(i % 9 + 1, 0);
  s3.nCoins = 10000;
  s3.nDeskCol = 0;  // its start, above the desk
  // Row -1 is accepted as this start; -2 is refused below.
  s3.nDeskRow = -1;
  s3.nPaySeat = -1;
  s3.nCharacter = 8;

  // Slot 0 of each suit is never set. For example, rank 7 gives nSeen[1][7] = 2, and rank 5 gives
  // nSeen[2][5] = 0.
  for (int rank = 1; rank <= 9; ++rank) g.nSeen[rank % 3][rank] = rank % 5;
  // The discards on the desk: seat 0 row 5 from column 3, seat 2 row 0 at column 10.
  auto put = [&g](int c, int r, tagMj mj) {
    // Cells are column-major: the first DESK_GRID * DESK_GRID bytes flag used cells, and two tile
    // bytes per cell follow them. For example, put(3, 5) uses cell 65, sets byte 65 and writes the
    // tile at bytes 530 and 531.
    int cell = DESK_GRID * c + r;
    g.desk[cell] = 1;
    g.desk[DESK_GRID * DESK_GRID + 2 * cell] = static_cast<uint8_t>(mj.rank);
    g.desk[DESK_GRID * DESK_GRID + 2 * cell + 1] = static_cast<uint8_t>(mj.suit);
  };
  // Seat 0's cursor (7, 5) lands on its last discard; its start (2, 5), which is accepted below,
  // is the cell before the first one.
  for (int i = 0; i < 5; ++i) put(3 + i, 5, s0.mjOut[i]);
  put(10, 0, s2.mjOut[0]);
  // This is column 2, row 2, so cell 42: its flag stays zero while tile bytes 484 and 485 hold a
  // tile.
  g.desk[DESK_GRID * DESK_GRID + 2 * (DESK_GRID * 2 + 2)] = 8;  // a freed cell keeps its old tile
  g.desk[DESK_GRID * DESK_GRID + 2 * (DESK_GRID * 2 + 2) + 1] = 1;
  // The index order is column then row; column 14 and row 6 are refused below.
  g.bDeskHidden[5][5] = 1;
  return g;
}

}  // namespace

TEST(SaveFile, RoundTripsEveryField) {
  const std::string bytes = WriteSaveFile(MidHand());
  ASSERT_EQ(bytes.size(), SAVE_FILE_SIZE);
  // Because g is not zeroed first, the byte comparison below holds only if parsing sets every
  // written field.
  tagSaveFile g;
  std::string error;
  ASSERT_TRUE(ParseSaveFile(bytes, g, &error)) << error;
  // Identical bytes show that stale slots, reserved bytes and the freed desk cell all survive; the
  // checks after pin the values that depend on sign and on raw name bytes.
  EXPECT_EQ(WriteSaveFile(g), bytes);
  EXPECT_STREQ(g.seat[0].szName, "\xCD\xE6\xBC\xD2");
  EXPECT_EQ(g.seat[1].nPaySeat, 0);
  EXPECT_EQ(g.seat[0].nHandResult, -400);
}

// Distinct values in every field, whether playable or not, land at the offsets of the format.
TEST(SaveFile, WritesTheLayout) {
  // The writer is given values that no rule allows, so each field's position shows on its own.
  tagSaveFile g{};
  g.bHandState = 0x11;
  g.bDingQue = 0x12;
  g.bQuePhase = 0x13;
  for (int s = 0; s < 4; ++s) {
    tagSaveSeat& seat = g.seat[s];
    SetName(seat, "abc");
    seat.nMjCount = 100 + s;
    seat.mjHand[0] = Mj(0x21, 0x22);
    seat.mjHand[13] = Mj(0x23, 0x24);
    seat.nMeldCount = 200 + s;
    seat.meld[0] = {Mj(0x25, 0x26), 0x01020304};
    seat.meld[4] = {Mj(0x27, 0x28), 0x05060708};
    seat.bGot = 0x31;
    seat.mjGot = Mj(0x32, 0x33);
    seat.bHu = 0x34;
    seat.mjHu = Mj(0x35, 0x36);
    seat.nPaySeat = -7;
    seat.nHandResult = -123456;
    seat.nCoins = 0x0A0B0C0D;
    seat.nDeskCol = 300 + s;
    seat.nDeskRow = 400 + s;
    seat.nOutCount = 500 + s;
    seat.mjOut[0] = Mj(0x41, 0x42);
    seat.mjOut[51] = Mj(0x43, 0x44);
    seat.nCharacter = 600 + s;
    seat.bQue = static_cast<uint8_t>(0x50 + s);
  }
  g.nDealer = 701;
  g.nHandDealer = 702;
  g.nWallStart = 703;
  g.nDrawIndex = -1;
  g.wall[0] = 0x61;
  g.wall[107] = 0x62;
  g.nSeen[0][1] = 0x71;
  g.nSeen[2][9] = 0x72;
  g.bDeskHidden[0][1] = 0x81;
  g.bDeskHidden[19][19] = 0x82;
  g.bBrood = 0x91;
  g.bRain = 0x92;
  g.b19 = 0x93;
  g.b258 = 0x94;
  g.desk[0] = 0xA1;
  g.desk[SAVE_DESK_SIZE - 1] = 0xA2;

  const std::string b = WriteSaveFile(g);
  ASSERT_EQ(b.size(), SAVE_FILE_SIZE);
  // The version text is padded with zeros to 10 bytes.
  EXPECT_EQ(b.substr(0, 10), std::string("zaru1.2\0\0\0", 10));
  // Hand state, void-suit flag and void phase take bytes 10..12; bytes 13 and 14 are written as
  // zero.
  EXPECT_EQ(b.substr(10, 5), std::string("\x11\x12\x13\0\0", 5));
  for (int s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    // The file keeps 20 name bytes, without the terminator the struct holds.
    EXPECT_EQ(b.substr(SeatAt(s, kName), 20), std::string("abc") + std::string(17, '\0'));
    EXPECT_EQ(GetI32(b, SeatAt(s, kMjCount)), 100 + s);
    EXPECT_EQ(b.substr(SeatAt(s, kHand), 2), "\x21\x22");
    // Slot 13 sits at 13 * 2 = 26.
    EXPECT_EQ(b.substr(SeatAt(s, kHand) + 26, 2), "\x23\x24");
    EXPECT_EQ(GetI32(b, SeatAt(s, kMeldCount)), 200 + s);
    // Each meld takes 8 bytes: the tile, two zero pad bytes, then its little-endian count.
    EXPECT_EQ(b.substr(SeatAt(s, kMeld), 8), std::string("\x25\x26\0\0\x04\x03\x02\x01", 8));
    // Meld 4 sits at 4 * 8 = 32, the last of five slots, since a count of 5 is refused.
    EXPECT_EQ(b.substr(SeatAt(s, kMeld) + 32, 8), std::string("\x27\x28\0\0\x08\x07\x06\x05", 8));
    // The drawn flag, drawn tile, win flag and winning tile pack into bytes 96..101 with no
    // padding.
    EXPECT_EQ(b.substr(SeatAt(s, kGot), 6), "\x31\x32\x33\x34\x35\x36");
    EXPECT_EQ(GetI32(b, SeatAt(s, kPaySeat)), -7);
    EXPECT_EQ(GetI32(b, SeatAt(s, kPaySeat) + 4), 0);  // reserved
    EXPECT_EQ(GetI32(b, SeatAt(s, kHandResult)), -123456);
    EXPECT_EQ(GetI32(b, SeatAt(s, kCoins)), 0x0A0B0C0D);
    EXPECT_EQ(GetI32(b, SeatAt(s, kDeskCol)), 300 + s);
    EXPECT_EQ(GetI32(b, SeatAt(s, kDeskRow)), 400 + s);
    EXPECT_EQ(GetI32(b, SeatAt(s, kOutCount)), 500 + s);
    EXPECT_EQ(b.substr(SeatAt(s, kOut), 2), "\x41\x42");
    // Discard slot 51 sits at 51 * 2 = 102.
    EXPECT_EQ(b.substr(SeatAt(s, kOut) + 102, 2), "\x43\x44");
    EXPECT_EQ(GetI32(b, SeatAt(s, kCharacter)), 600 + s);
    // bQue is the block's last byte, at 238 = kSeat - 1.
    EXPECT_EQ(static_cast<uint8_t>(b[SeatAt(s, kQue)]), 0x50 + s);
  }
  EXPECT_EQ(GetI32(b, kDealer), 701);
  EXPECT_EQ(GetI32(b, kHandDealer), 702);
  EXPECT_EQ(GetI32(b, kWallStart), 703);
  EXPECT_EQ(GetI32(b, kDrawIndex), -1);
  EXPECT_EQ(b[kWall], '\x61');
  EXPECT_EQ(b[kWall + 107], '\x62');
  // nSeen is 3 suits of 10 int32 values each, so 120 bytes, which is kHidden - kSeen. Entry [2][9]
  // is int 2 * 10 + 9 = 29.
  EXPECT_EQ(GetI32(b, kSeen + 4), 0x71);        // suit 0, rank 1
  EXPECT_EQ(GetI32(b, kSeen + 4 * 29), 0x72);   // suit 2, rank 9
  // The hidden flags are 400 bytes in column-major order, so [19][19] is 19 * 20 + 19 = 399.
  EXPECT_EQ(b[kHidden + 1], '\x81');            // column 0, row 1
  EXPECT_EQ(b[kHidden + 399], '\x82');
  EXPECT_EQ(b.substr(kRules, 4), "\x91\x92\x93\x94");
  EXPECT_EQ(b[kDesk], '\xA1');
  // The desk block is the file's tail, so its last byte is the file's last.
  EXPECT_EQ(b[SAVE_FILE_SIZE - 1], '\xA2');
}

TEST(SaveFile, NamesAlwaysEndWithAZero) {
  std::string b = WriteSaveFile(MidHand());
  // A name filling all 20 bytes has no zero in the file; bytes after an earlier zero are dropped.
  for (int i = 0; i < 20; ++i) b[SeatAt(1, kName) + i] = static_cast<char>('a' + i);
  std::memcpy(&b[SeatAt(2, kName)], "ab\0junk", 7);
  tagSaveFile g;
  ASSERT_TRUE(ParseSaveFile(b, g));
  // The struct's extra byte stays zero, so a full 20-byte name still reads as a terminated string.
  EXPECT_EQ(std::strlen(g.seat[1].szName), 20u);
  EXPECT_EQ(g.seat[1].szName[20], '\0');
  // After the zero at byte 2, "junk" is not copied; all 21 bytes beyond the name are zero.
  EXPECT_EQ(std::string(g.seat[2].szName, 21), std::string("ab") + std::string(19, '\0'));
  // Writing the name back yields the 20 letters with no terminator, as read.
  EXPECT_EQ(WriteSaveFile(g).substr(SeatAt(1, kName), 20), "abcdefghijklmnopqrst");
}

TEST(SaveFile, AcceptsEveryPlayableEdge) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> change;
  };
  // The edges shown are these. A draw index of 108 is allowed only between hands. Bytes after the
  // version's zero, the header's two spare bytes, meld pad bytes and the int after the paying seat
  // are all ignored. Coins go down to -1000000000. A kind may be seen four times while the hand
  // runs, and up to seven times between hands or before the first hand.
  const Case cases[] = {
      {"wall ran out at the end of the hand", [](std::string& b) { b[10] = 2; PutI32(b, kDrawIndex, 108); }},
      {"no draw yet", [](std::string& b) { PutI32(b, kDrawIndex, -1); }},
      {"bytes after the version's zero", [](std::string& b) { b[8] = 'x'; b[9] = 'y'; }},
      {"reserved bytes", [](std::string& b) { b[13] = b[14] = 1; b[SeatAt(0, kMeld) + 2] = 9; b[SeatAt(2, kPaySeat) + 4] = 9; }},
      {"seat 0 at its start", [](std::string& b) { PutI32(b, SeatAt(0, kDeskCol), 2); PutI32(b, SeatAt(0, kDeskRow), 5); }},
      {"a hand of 14 without a drawn tile", [](std::string& b) {
         PutI32(b, SeatAt(3, kMjCount), 14);
         // Slot 13 joins the hand, so it needs a real tile; the zero MidHand left there passes
         // only outside the count.
         PutMj(b, SeatAt(3, kHand) + 26, 9, 2);
       }},
      {"broke and in debt", [](std::string& b) { PutI32(b, SeatAt(2, kCoins), -1000000000); }},
      {"all four of a kind seen", [](std::string& b) { PutI32(b, kSeen + 4 * 13, 4); }},
      // A hand's end counts its hands once more: three wins on discards of one kind make seven.
      {"seven seen between hands", [](std::string& b) { b[10] = 2; PutI32(b, kSeen + 4 * 13, 7); }},
      {"seven seen before the first hand", [](std::string& b) { b[10] = 0; PutI32(b, kSeen + 4 * 29, 7); }},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh bytes, so the changes never pile up.
    std::string b = WriteSaveFile(MidHand());
    c.change(b);
    tagSaveFile g;
    std::string error;
    EXPECT_TRUE(ParseSaveFile(b, g, &error)) << c.name << ": " << error;
  }
}

TEST(SaveFile, RefusesDamagedFiles) {
  struct Case {
    std::function<void(std::string&)> damage;
    const char* error;  // what the refusal names
  };
  const int desk0 = DESK_GRID * DESK_GRID;  // the desk block's tiles follow its 400 used-bytes
  // Stale slots past a count are refused too when their bytes are no tile. Coins and hand results
  // are limited to ±1000000000. A desk cursor may not take another seat's start cell.
  const Case cases[] = {
      {[](std::string& b) { b.pop_back(); }, "size"},
      {[](std::string& b) { b.push_back('\0'); }, "size"},
      {[](std::string& b) { b.clear(); }, "size"},
      {[](std::string& b) { b[6] = '1'; }, "version"},                      // zaru1.1
      {[](std::string& b) { b[7] = 'x'; }, "version"},                      // zaru1.2x
      {[](std::string& b) { std::memset(&b[0], 0, 10); }, "version"},
      {[](std::string& b) { b[10] = 3; }, "hand state"},
      {[](std::string& b) { b[11] = 2; }, "void-suit"},
      {[](std::string& b) { b[12] = 2; }, "void-suit"},
      {[](std::string& b) { b[kRules] = 2; }, "rule"},
      {[](std::string& b) { b[kRules + 1] = 2; }, "rule"},
      {[](std::string& b) { b[kRules + 2] = 2; }, "rule"},
      {[](std::string& b) { b[kRules + 3] = 0xFF; }, "rule"},
      {[](std::string& b) { PutI32(b, SeatAt(3, kMjCount), 15); }, "seat 3: hand count"},
      {[](std::string& b) { PutI32(b, SeatAt(3, kMjCount), -1); }, "seat 3: hand count"},
      {[](std::string& b) { PutI32(b, SeatAt(1, kMeldCount), 5); }, "seat 1: meld count"},
      {[](std::string& b) { PutI32(b, SeatAt(1, kMeldCount), 1); }, "seat 1: too many tiles"},  // 13 + 3
      {[](std::string& b) { PutI32(b, SeatAt(0, kMjCount), 11); PutMj(b, SeatAt(0, kHand) + 22, 1, 1); },
       "seat 0: too many tiles"},  // 11 + a pung + the drawn tile
      {[](std::string& b) { PutI32(b, SeatAt(2, kMeld) + 4, 2); }, "seat 2: meld size"},
      {[](std::string& b) { PutI32(b, SeatAt(2, kMeld) + 8 + 4, 7); }, "seat 2: meld size"},  // stale
      {[](std::string& b) { PutMj(b, SeatAt(2, kMeld), 0, 0); }, "seat 2: meld tile"},
      {[](std::string& b) { PutMj(b, SeatAt(1, kHand), 10, 0); }, "seat 1: hand tile"},
      {[](std::string& b) { PutMj(b, SeatAt(1, kHand) + 24, 1, 3); }, "seat 1: hand tile"},
      {[](std::string& b) { PutMj(b, SeatAt(1, kHand) + 24, 0, 0); }, "seat 1: hand tile"},
      {[](std::string& b) { PutMj(b, SeatAt(3, kHand) + 26, 0x7F, 0x7F); }, "seat 3: hand tile"},  // stale
      {[](std::string& b) { PutMj(b, SeatAt(0, kHand) + 20, -1, 0); }, "seat 0: hand tile"},  // the copy
      {[](std::string& b) {  // a full hand leaves seat 0 no slot for the drawn tile's copy
         PutI32(b, SeatAt(0, kMeldCount), 0);
         // Holding 14 tiles puts the drawn tile's copy in slot 14, past slot 13, the last one the
         // hand has.
         PutI32(b, SeatAt(0, kMjCount), 14);
       },
       "seat 0: too many tiles"},
      {[](std::string& b) { b[SeatAt(0, kGot)] = 2; }, "seat 0: flag"},
      {[](std::string& b) { b[SeatAt(1, kHu)] = 2; }, "seat 1: flag"},
      {[](std::string& b) { PutMj(b, SeatAt(0, kMjGot), 0, 0); }, "seat 0: drawn tile"},
      {[](std::string& b) { PutMj(b, SeatAt(1, kMjHu), 1, -1); }, "seat 1: winning tile"},
      {[](std::string& b) { PutMj(b, SeatAt(2, kMjGot), 5, 5); }, "seat 2: drawn tile"},  // stale
      {[](std::string& b) { PutI32(b, SeatAt(1, kPaySeat), 4); }, "seat 1: paying seat"},
      {[](std::string& b) { PutI32(b, SeatAt(0, kPaySeat), -2); }, "seat 0: paying seat"},
      {[](std::string& b) { PutI32(b, SeatAt(2, kCoins), 1000000001); }, "seat 2: coins"},
      {[](std::string& b) { PutI32(b, SeatAt(2, kCoins), INT32_MIN); }, "seat 2: coins"},
      {[](std::string& b) { PutI32(b, SeatAt(3, kHandResult), -1000000001); }, "seat 3: hand result"},
      {[](std::string& b) { PutI32(b, SeatAt(0, kDeskCol), 14); }, "seat 0: desk cursor"},
      {[](std::string& b) { PutI32(b, SeatAt(0, kDeskRow), 6); }, "seat 0: desk cursor"},
      {[](std::string& b) { PutI32(b, SeatAt(3, kDeskRow), -2); }, "seat 3: desk cursor"},
      {[](std::string& b) { PutI32(b, SeatAt(2, kDeskCol), 13); PutI32(b, SeatAt(2, kDeskRow), 6); },
       "seat 2: desk cursor"},  // another seat's start
      {[](std::string& b) { PutI32(b, SeatAt(0, kOutCount), 53); }, "seat 0: discard count"},
      {[](std::string& b) { PutI32(b, SeatAt(0, kOutCount), -1); }, "seat 0: discard count"},
      {[](std::string& b) { PutMj(b, SeatAt(0, kOut) + 8, 0, 0); }, "seat 0: discard tile"},
      {[](std::string& b) { PutMj(b, SeatAt(0, kOut) + 102, 3, 9); }, "seat 0: discard tile"},  // stale
      {[](std::string& b) { PutI32(b, SeatAt(1, kCharacter), 18); }, "seat 1: character"},
      {[](std::string& b) { b[SeatAt(2, kQue)] = 3; }, "seat 2: void suit"},
      {[](std::string& b) { PutI32(b, kDealer, 4); }, "dealer"},
      {[](std::string& b) { PutI32(b, kHandDealer, -1); }, "dealer"},
      {[](std::string& b) { PutI32(b, kWallStart, 54); }, "wall start"},
      {[](std::string& b) { PutI32(b, kDrawIndex, 108); }, "draw index"},  // the hand still runs
      {[](std::string& b) { PutI32(b, kDrawIndex, -2); }, "draw index"},
      {[](std::string& b) { b[kWall + 50] = 108; }, "wall"},
      {[](std::string& b) { PutI32(b, kSeen + 4 * 13, 5); }, "seen"},  // while the hand runs
      {[](std::string& b) { b[10] = 2; PutI32(b, kSeen + 4 * 13, 8); }, "seen"},
      {[](std::string& b) { PutI32(b, kSeen + 4 * 20, 1); }, "seen"},  // suit 2's unused index 0
      {[](std::string& b) { b[kHidden + DESK_GRID * 3 + 5] = 2; }, "hidden desk cell"},
      {[](std::string& b) { b[kHidden + DESK_GRID * 14] = 1; }, "hidden desk cell"},  // column 14
      {[](std::string& b) { b[kHidden + 6] = 1; }, "hidden desk cell"},               // row 6
      {[](std::string& b) { b[kDesk + DESK_GRID * 3 + 5] = 2; }, "desk cell"},
      {[=](std::string& b) {  // a used cell below the desk, with a good tile
         b[kDesk + 6] = 1;
         // Byte 6 is column 0, row 6, and its tile sits at desk0 + 2 * 6. Row 6 is outside the
         // desk, just as it is for the hidden flags.
         PutMj(b, kDesk + desk0 + 12, 1, 0);
       },
       "desk cell"},
      {[=](std::string& b) { PutMj(b, kDesk + desk0 + 2 * (DESK_GRID * 3 + 5), 0, 2); }, "desk tile"},
      {[=](std::string& b) { PutMj(b, kDesk + desk0 + 2 * 399, 1, 7); }, "desk tile"},  // never used
  };
  const std::string good = WriteSaveFile(MidHand());
  tagSaveFile before = MidHand();
  // A different name in seat 0 makes any partial fill of g show in the byte comparison.
  SetName(before.seat[0], "untouched");
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string b = good;
    cases[i].damage(b);
    tagSaveFile g = before;
    std::string error;
    EXPECT_FALSE(ParseSaveFile(b, g, &error)) << "case " << i;
    EXPECT_NE(error.find(cases[i].error), std::string::npos) << "case " << i << ": " << error;
    // Comparing written bytes shows that a refused parse leaves every field of g as it was.
    EXPECT_EQ(WriteSaveFile(g), WriteSaveFile(before)) << "case " << i;  // nothing half loaded
  }
}
