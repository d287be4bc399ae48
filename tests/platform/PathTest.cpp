#include <gtest/gtest.h>

#include "platform/Gbk.h"
#include "platform/Path.h"
#include "support/TempDir.h"

TEST(Gbk, RoundTripsChineseAndSurvivesBadBytes) {
  std::string utf8 = "柯岚 test";
  std::string gbk = pf::utf8ToGbk(utf8);
  EXPECT_EQ(gbk.size(), 4u + 5u);  // two double-byte characters, a blank and four letters
  EXPECT_EQ(pf::gbkToUtf8(gbk), utf8);
  // A cut double-byte character does not stop the conversion.
  EXPECT_EQ(pf::gbkToUtf8(std::string("a\xB0", 2)), "a\xEF\xBF\xBD");
}

// A name kept to 20 bytes ends on a whole character: half of one would join what is drawn or
// written after it.
TEST(Gbk, CutEndsOnAWholeCharacter) {
  const std::string zhang = pf::utf8ToGbk("张");  // D5 C5
  ASSERT_EQ(zhang, "\xD5\xC5");
  auto times = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  const std::string a = "a";  // a std::string first: GCC 12 at -O3 warns falsely on "a" + string
  struct Case {
    const char* what;
    std::string text, cut;
  } const cases[] = {
      {"letters", letters, letters.substr(0, 20)},
      {"double-byte only", times(zhang, 11), times(zhang, 10)},
      {"a letter and ten double-byte: the 20th byte leads", a + times(zhang, 10),
       a + times(zhang, 9)},
      {"exactly 20 bytes", a + times(zhang, 9) + "b", a + times(zhang, 9) + "b"},
      {"shorter than the limit", a + zhang, a + zhang},
      {"empty", "", ""},
      // A trail byte may be a letter's code.
      {"a trail byte below 0x80 at the cut", times("x", 18) + "\xBF\x41" + "y",
       times("x", 18) + "\xBF\x41"},
      {"a lead byte left alone by a backspace", "ab\x81", "ab"},
      {"a lead byte before a byte that cannot trail stays", "ab\x81!", "ab\x81!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pf::gbkCut(c.text, 20), c.cut);
  }
  EXPECT_EQ(pf::gbkCut(zhang, 1), "");
  EXPECT_EQ(pf::gbkCut(zhang, 0), "");
}

TEST(Path, ProgramFolderMapsCaseInsensitively) {
  TempProgramDir dir;
  dir.write("Graphic/NewStyle/mj.bmp", "x");
  // The game spells the same folders in other cases.
  EXPECT_EQ(pf::toHost("P:\\graphic\\newstyle\\MJ.BMP"), dir.path() / "Graphic/NewStyle/mj.bmp");
  EXPECT_TRUE(pf::fileExists("P:\\GRAPHIC\\NewStyle\\mj.bmp"));
  // Missing components keep their spelling, so files can be created.
  EXPECT_EQ(pf::toHost("P:\\Save\\1.cmj"), dir.path() / "Save/1.cmj");
}

// Messages name a file as the player finds it: from the program folder, parted by '/'.
TEST(Path, ShownPathsAreThePlayersOwn) {
  EXPECT_EQ(pf::shownPath("P:\\Save\\1.cmj"), "Save/1.cmj");
  EXPECT_EQ(pf::shownPath("P:\\SET.ini"), "SET.ini");
  EXPECT_EQ(pf::shownPath("Graphic\\NewStyle\\mj.bmp"), "Graphic/NewStyle/mj.bmp");
  // A double-byte character whose second byte is a backslash is not a folder.
  EXPECT_EQ(pf::shownPath("P:\\Wave\\\x81\x5C.wav"), "Wave/\x81\x5C.wav");
}

TEST(Path, GbkComponentsBecomeUtf8Names) {
  TempProgramDir dir;
  dir.write("Graphic/NewStyle/离开.bmp", "x");
  std::string gamePath = pf::programFolder() + "Graphic\\NewStyle\\" + pf::utf8ToGbk("离开") + ".bmp";
  EXPECT_TRUE(pf::fileExists(gamePath));
}

TEST(Path, TextModeWritesCrLfAndBinaryDoesNot) {
  TempProgramDir dir;
  std::FILE* f = pf::openFile("P:\\a.txt", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("one\ntwo\n", f);
  std::fclose(f);
  EXPECT_EQ(dir.read("a.txt"), "one\r\ntwo\r\n");
  f = pf::openFile("P:\\b.bin", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("one\n", f);
  std::fclose(f);
  EXPECT_EQ(dir.read("b.bin"), "one\n");
}

TEST(Path, FolderHelpers) {
  TempProgramDir dir;
  EXPECT_FALSE(pf::directoryExists("P:\\Save"));
  EXPECT_TRUE(pf::createDirectory("P:\\Save"));
  EXPECT_TRUE(pf::directoryExists("P:\\save"));
  dir.write("Save/1.cmj", "x");
  EXPECT_TRUE(pf::deleteFile("P:\\Save\\1.cmj"));
  EXPECT_FALSE(pf::fileExists("P:\\Save\\1.cmj"));
}
