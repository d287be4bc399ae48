/*
 * Tests the resource library: parsing from bytes, case-blind lookup by name, a refusal with a
 * reason for each kind of damage, detection of any single changed byte, and the handle functions
 * that load from the program directory. The layout, as these tests build it, is an 8-byte magic
 * and a 4-byte count. Then come entries of a 2-byte name length, the name, a 4-byte data length
 * and the data. A 4-byte checksum closes the file. Each entry must hold a well-formed bitmap.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ResLib.h"
#include "support/ResLibFile.h"
#include "support/TempDir.h"

namespace {

using mjtest::MakeResLib;
using mjtest::ResLibBody;
using mjtest::WithChecksum;

std::string u16(uint32_t v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
std::string u32(uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); }

// A tiny but complete .bmp: 1x1, 24 bits.
std::string bmp(uint8_t r, uint8_t g, uint8_t b) {
  // Image size is 4 because the 3-byte pixel row pads to four bytes.
  std::string info = u32(40) + u32(1) + u32(1) + u16(1) + u16(24) + u32(0) + u32(4) + u32(0) + u32(0) + u32(0) + u32(0);
  // Pixels are stored blue, green, red.
  std::string bits = {char(b), char(g), char(r), 0};
  // The file is 58 bytes in all: a 14-byte file header, a 40-byte info header and 4 pixel bytes.
  // Pixels begin at 54.
  return "BM" + u32(14 + 40 + 4) + u32(0) + u32(14 + 40) + info + bits;
}

const std::string kButton = bmp(1, 2, 3), kQueDing = bmp(4, 5, 6), kBack = bmp(7, 8, 9);
const std::string kGood =
    MakeResLib({{"IDB_BUTTON", kButton}, {"IDB_BUTTON_QUEDING", kQueDing}, {"IDB_BACK_S", kBack}});

// Bytes the process has read so far, by any means.
long long BytesRead() {
  // On Linux, rchar in /proc/self/io counts every byte the process has read through read calls,
  // file or not.
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

}  // namespace

TEST(ResLib, FindsEachBitmapByNameWithoutRegardToCase) {
  std::string error;
  auto a = pf::ResArchive::parse(kGood, &error);
  ASSERT_TRUE(a) << error;
  EXPECT_EQ(a->count(), 3u);
  ASSERT_TRUE(a->find("idb_button"));
  EXPECT_EQ(*a->find("idb_button"), kButton);
  EXPECT_EQ(*a->find("IDB_Button_QueDing"), kQueDing);
  EXPECT_EQ(*a->find("IDB_BACK_S"), kBack);
  EXPECT_FALSE(a->find("IDB_BUTTO"));
  EXPECT_FALSE(a->find(""));
  EXPECT_TRUE(pf::ResArchive::parse(MakeResLib({}), &error))
      << "an empty library is still a library";
}

TEST(ResLib, RefusesDamagedArchivesWithAReason) {
  const std::string one = ResLibBody({{"A", kButton}});
  std::string badDepth = kButton, badOffset = kButton;
  // Offset 28 is the bit count, 14 bytes into the info header.
  badDepth[28] = 7;            // 7 bits a pixel
  // Offset 10 is the file header's pixel offset.
  badOffset[10] = char(0xF0);  // the pixels past the end
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"wrong magic", WithChecksum("VVRESLIX" + one.substr(8))},
      {"magic only", "VVRESLIB"},
      {"no checksum", one},
      {"wrong checksum", one + u32(0)},
      {"count missing", WithChecksum("VVRESLIB")},
      {"count without entries", WithChecksum("VVRESLIB" + u32(1))},
      {"huge count", WithChecksum("VVRESLIB" + u32(0xFFFFFFFF) + one.substr(12))},
      {"count one too many", WithChecksum("VVRESLIB" + u32(2) + one.substr(12))},
      {"name past the end", WithChecksum("VVRESLIB" + u32(1) + u16(500) + "A")},
      {"empty name", MakeResLib({{"", kButton}})},
      {"name with a control byte", MakeResLib({{"IDB_\nBUTTON", kButton}})},
      {"name with a byte past ASCII", MakeResLib({{"IDB_\xB1UTTON", kButton}})},
      {"data length past the end",
       WithChecksum("VVRESLIB" + u32(1) + u16(1) + "A" + u32(0xFFFFFFF0) + kButton)},
      {"cut in the data", WithChecksum(one.substr(0, one.size() - 1))},
      {"not a bitmap", MakeResLib({{"A", std::string(60, 'x')}})},
      {"a bit depth no bitmap has", MakeResLib({{"A", kButton}, {"B", badDepth}})},
      {"pixels past the bitmap's end", MakeResLib({{"A", badOffset}})},
      {"bytes after the last entry", WithChecksum(one + "junk")},
  };
  // one.substr(12) drops the magic and count (8 + 4) so the cases can swap in their own count.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(pf::ResArchive::parse(c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    // Past its checksum, each is refused for what is wrong inside.
    if (std::string(c.what).find("checksum") == std::string::npos) {
      EXPECT_NE(error, "checksum mismatch") << c.what;
    }
  }
}

// Whatever byte is changed (a name, a bit depth, a pixel offset, a pixel, a length), the library
// is damaged as a whole: it never passes as one that merely lacks a name.
TEST(ResLib, AnyChangedByteMakesTheLibraryDamaged) {
  // Every byte is flipped three ways, one of them all bits, and each result must fail to parse.
  for (size_t i = 0; i < kGood.size(); ++i)
    for (int flip : {0x01, 0x20, 0xFF}) {
      std::string bytes = kGood;
      bytes[i] = static_cast<char>(bytes[i] ^ flip);
      EXPECT_FALSE(pf::ResArchive::parse(bytes)) << "byte " << i << " ^ " << flip;
    }
}

// A library far larger than any the game ships is refused by its size, before it is read.
TEST(ResLib, AHugeFileIsRefusedWithoutReadingIt) {
  TempProgramDir dir;
  dir.write("ViVev.dll", kGood);
  // The extended file is sparse, so it costs no disk yet reports a size one byte over the limit.
  std::filesystem::resize_file(dir.path() / "ViVev.dll", pf::kMaxResLibBytes + 1);  // sparse
  const long long before = BytesRead();
  EXPECT_EQ(pf::loadResLib("P:\\ViVev.dll"), 0u);
  // Under 1 MiB read shows that the size check happened before the contents were read.
  EXPECT_LT(BytesRead() - before, 1 << 20);
}

TEST(ResLib, HandleFindsNothingOnceFreedOrWhenTheFileIsMissingOrDamaged) {
  TempProgramDir dir;
  EXPECT_EQ(pf::loadResLib("P:\\ViVev.dll"), 0u);  // missing
  dir.write("ViVev.dll", kGood.substr(0, 30));
  EXPECT_EQ(pf::loadResLib("P:\\ViVev.dll"), 0u);  // damaged

  // Once the file with the requested spelling is gone, only a case-blind name match can load it.
  dir.write("vivev.DLL", kGood);  // the name on disk in another case
  std::filesystem::remove(dir.path() / "ViVev.dll");
  pf::HResLib h = pf::loadResLib("P:\\ViVev.dll");
  ASSERT_NE(h, 0u);
  std::string out;
  EXPECT_TRUE(pf::findResBitmap(h, "idb_back_s", out));
  EXPECT_EQ(out, kBack);
  EXPECT_FALSE(pf::findResBitmap(h, "nothing", out));

  // Each load gives its own handle, so freeing one leaves the other usable.
  pf::HResLib second = pf::loadResLib("P:\\ViVev.dll");
  EXPECT_NE(second, h);
  EXPECT_TRUE(pf::freeResLib(h));
  EXPECT_FALSE(pf::findResBitmap(h, "IDB_BACK_S", out)) << "a stale handle must fail cleanly";
  // Freeing a handle twice reports failure the second time.
  EXPECT_FALSE(pf::freeResLib(h));
  EXPECT_TRUE(pf::findResBitmap(second, "IDB_BUTTON", out));
  EXPECT_TRUE(pf::freeResLib(second));
  EXPECT_FALSE(pf::findResBitmap(0, "IDB_BUTTON", out));
}
