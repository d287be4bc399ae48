#include <gtest/gtest.h>

#include "platform/ResLib.h"
#include "support/TempDir.h"

namespace {

std::string u16(uint32_t v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
std::string u32(uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); }

// A tiny but complete .bmp: 1x1, 24 bits.
std::string bmp(uint8_t r, uint8_t g, uint8_t b) {
  std::string info = u32(40) + u32(1) + u32(1) + u16(1) + u16(24) + u32(0) + u32(4) + u32(0) + u32(0) + u32(0) + u32(0);
  std::string bits = {char(b), char(g), char(r), 0};
  return "BM" + u32(14 + 40 + 4) + u32(0) + u32(14 + 40) + info + bits;
}

std::string archive(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string a = "VVRESLIB" + u32(static_cast<uint32_t>(entries.size()));
  for (auto& [name, data] : entries)
    a += u16(static_cast<uint32_t>(name.size())) + name + u32(static_cast<uint32_t>(data.size())) + data;
  return a;
}

const std::string kButton = bmp(1, 2, 3), kQueDing = bmp(4, 5, 6), kBack = bmp(7, 8, 9);
const std::string kGood = archive({{"IDB_BUTTON", kButton}, {"IDB_BUTTON_QUEDING", kQueDing}, {"IDB_BACK_S", kBack}});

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
  EXPECT_TRUE(pf::ResArchive::parse(archive({}), &error)) << "an empty library is still a library";
}

TEST(ResLib, RefusesDamagedArchivesWithAReason) {
  const std::string one = archive({{"A", kButton}});
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"wrong magic", "VVRESLIX" + one.substr(8)},
      {"magic only", "VVRESLIB"},
      {"count without entries", "VVRESLIB" + u32(1)},
      {"huge count", "VVRESLIB" + u32(0xFFFFFFFF) + one.substr(12)},
      {"count one too many", "VVRESLIB" + u32(2) + one.substr(12)},
      {"name past the end", "VVRESLIB" + u32(1) + u16(500) + "A"},
      {"empty name", "VVRESLIB" + u32(1) + u16(0) + u32(kButton.size()) + kButton},
      {"data length past the end", "VVRESLIB" + u32(1) + u16(1) + "A" + u32(0xFFFFFFF0) + kButton},
      {"cut in the data", one.substr(0, one.size() - 1)},
      {"not a bitmap", archive({{"A", std::string(60, 'x')}})},
      {"bytes after the last entry", one + "junk"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(pf::ResArchive::parse(c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(ResLib, HandleFindsNothingOnceFreedOrWhenTheFileIsMissingOrDamaged) {
  TempProgramDir dir;
  EXPECT_EQ(pf::loadResLib("P:\\ViVev.dll"), 0u);  // missing
  dir.write("ViVev.dll", kGood.substr(0, 30));
  EXPECT_EQ(pf::loadResLib("P:\\ViVev.dll"), 0u);  // damaged

  dir.write("vivev.DLL", kGood);  // the name on disk in another case
  std::filesystem::remove(dir.path() / "ViVev.dll");
  pf::HResLib h = pf::loadResLib("P:\\ViVev.dll");
  ASSERT_NE(h, 0u);
  std::string out;
  EXPECT_TRUE(pf::findResBitmap(h, "idb_back_s", out));
  EXPECT_EQ(out, kBack);
  EXPECT_FALSE(pf::findResBitmap(h, "nothing", out));

  pf::HResLib second = pf::loadResLib("P:\\ViVev.dll");
  EXPECT_NE(second, h);
  EXPECT_TRUE(pf::freeResLib(h));
  EXPECT_FALSE(pf::findResBitmap(h, "IDB_BACK_S", out)) << "a stale handle must fail cleanly";
  EXPECT_FALSE(pf::freeResLib(h));
  EXPECT_TRUE(pf::findResBitmap(second, "IDB_BUTTON", out));
  EXPECT_TRUE(pf::freeResLib(second));
  EXPECT_FALSE(pf::findResBitmap(0, "IDB_BUTTON", out));
}
