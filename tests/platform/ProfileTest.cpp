#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileIo.h"
#include "platform/Profile.h"
#include "support/TempDir.h"

using pf::Profile;

namespace {

const char* const kFile = "P:\\SET.ini";

struct IntCase {
  const char* name;
  std::string contents;
  const char* section;
  const char* key;
  int expected;  // with a default of 77
};

}  // namespace

TEST(Profile, ReadsIntegers) {
  const IntCase cases[] = {
      {"plain", "[Rull]\r\nBrood=0\r\n", "Rull", "Brood", 0},
      {"names ignore case", "[rULL]\r\nbROOD=0\r\n", "Rull", "Brood", 0},
      {"negative comes back negative", "[Window]\r\nSpeed=-1\r\n", "Window", "Speed", -1},
      {"any non-zero stays as written", "[Rull]\r\nDingQue=2\r\n", "Rull", "DingQue", 2},
      {"blanks trimmed", "  [ Window ]  \r\n\t Speed =  -15 \r\n", "Window", "Speed", -15},
      {"hexadecimal", "[A]\r\nk=0x1F\r\n", "A", "k", 31},
      {"digits up to the first other byte", "[A]\r\nk=12abc\r\n", "A", "k", 12},
      {"no number gives 0", "[A]\r\nk=abc\r\n", "A", "k", 0},
      {"quotes removed", "[A]\r\nk=\"-3\"\r\n", "A", "k", -3},
      {"empty value gives the default", "[A]\r\nk=\r\n", "A", "k", 77},
      {"missing key", "[A]\r\nother=1\r\n", "A", "k", 77},
      {"missing section", "[B]\r\nk=1\r\n", "A", "k", 77},
      {"key of another section", "[B]\r\nk=1\r\n[A]\r\nj=2\r\n", "A", "k", 77},
      {"first of duplicate keys", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", 1},
      {"only the first section of a name", "[A]\r\nj=1\r\n[a]\r\nk=2\r\n", "A", "k", 77},
      {"LF line ends", "[A]\nk=5\n[B]\nk=6\n", "B", "k", 6},
      {"no line end at the end", "[A]\r\nk=5", "A", "k", 5},
      {"byte-order mark", "\xEF\xBB\xBF[A]\r\nk=5\r\n", "A", "k", 5},
      {"wraps instead of overflowing", "[A]\r\nk=4294967297\r\n", "A", "k", 1},
  };
  TempProgramDir dir;
  for (const IntCase& c : cases) {
    dir.write("SET.ini", c.contents);
    EXPECT_EQ(Profile::getInt(kFile, c.section, c.key, 77), c.expected) << c.name;
  }
}

TEST(Profile, MissingFileGivesDefaults) {
  TempProgramDir dir;
  EXPECT_EQ(Profile::getInt(kFile, "Rull", "Brood", 1), 1);
  EXPECT_EQ(Profile::getString(kFile, "A", "k", "dflt"), "dflt");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "SET.ini"));  // reading creates nothing
}

TEST(Profile, ReadsStringsAsBytes) {
  TempProgramDir dir;
  const std::string gbkName = "\xBF\xC2\xE1\xB0";  // two GBK characters, the second byte of one a letter's code
  dir.write("set.ini", "[PlayerInfo]\r\nSPlayerName=" + gbkName + "\r\nq=\"quoted \" \r\nh='x'\r\n");
  EXPECT_EQ(Profile::getString(kFile, "playerinfo", "SPLAYERNAME", ""), gbkName);
  EXPECT_EQ(Profile::getString(kFile, "PlayerInfo", "q", ""), "quoted ");  // one pair of quotes goes
  EXPECT_EQ(Profile::getString(kFile, "PlayerInfo", "h", ""), "x");
  EXPECT_EQ(Profile::getString(kFile, "PlayerInfo", "none", "dflt"), "dflt");

  char buf[4];
  EXPECT_EQ(Profile::getString(kFile, "PlayerInfo", "q", "", buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "quo");
  EXPECT_EQ(Profile::getString(kFile, "PlayerInfo", "none", "ab", buf, sizeof buf), 2u);
  EXPECT_STREQ(buf, "ab");
}

TEST(Profile, GbkTrailBytesAreNotCaseFolded) {
  // 0xB0 0x41 and 0xB0 0x61 are two different characters, though their second bytes are 'A' and 'a'.
  EXPECT_FALSE(Profile::find("[\xB0\x41]\r\nk=1\r\n", "\xB0\x61", "k"));
  EXPECT_EQ(Profile::find("[\xB0\x41]\r\nk=1\r\n", "\xB0\x41", "K"), "1");
}

TEST(Profile, WriteReplacesInPlaceAndKeepsEveryOtherByte) {
  TempProgramDir dir;
  const std::string before = "; a comment\r\n[Rull]\r\nBrood = 1\r\n\r\nRain=1\n[Option]\r\nSound=1";
  dir.write("SET.ini", before);
  ASSERT_TRUE(Profile::writeString(kFile, "RULL", "brood", "0"));
  EXPECT_EQ(dir.read("SET.ini"), "; a comment\r\n[Rull]\r\nBrood=0\r\n\r\nRain=1\n[Option]\r\nSound=1");
  ASSERT_TRUE(Profile::writeString(kFile, "Option", "Sound", "0"));
  EXPECT_EQ(dir.read("SET.ini"), "; a comment\r\n[Rull]\r\nBrood=0\r\n\r\nRain=1\n[Option]\r\nSound=0");
}

TEST(Profile, WriteAppendsKeysAndSections) {
  TempProgramDir dir;
  dir.write("SET.ini", "[Rull]\r\nBrood=1\r\n\r\n[Option]\r\nSound=1");
  ASSERT_TRUE(Profile::writeString(kFile, "Rull", "Rain", "0"));      // after the last key, before the blank
  ASSERT_TRUE(Profile::writeString(kFile, "Option", "Music", "1"));   // the file ended without a line end
  ASSERT_TRUE(Profile::writeString(kFile, "Avatar", "WPlayer", "-1"));
  EXPECT_EQ(dir.read("SET.ini"),
            "[Rull]\r\nBrood=1\r\nRain=0\r\n\r\n[Option]\r\nSound=1\r\nMusic=1\r\n[Avatar]\r\nWPlayer=-1\r\n");
  EXPECT_EQ(Profile::getInt(kFile, "Avatar", "WPlayer", 0), -1);

  // A section with nothing in it yet takes the key right after its header.
  dir.write("SET.ini", "[PlayerInfo]\r\n[Rull]\r\n[Skin]\r\n");
  ASSERT_TRUE(Profile::writeString(kFile, "Rull", "19", "1"));
  EXPECT_EQ(dir.read("SET.ini"), "[PlayerInfo]\r\n[Rull]\r\n19=1\r\n[Skin]\r\n");
}

TEST(Profile, WriteCreatesTheFileAndFindsItUnderAnyCase) {
  TempProgramDir dir;
  ASSERT_TRUE(Profile::writeString("P:\\set.ini", "Window", "Style", "1"));
  EXPECT_EQ(dir.read("set.ini"), "[Window]\r\nStyle=1\r\n");
  ASSERT_TRUE(Profile::writeString("P:\\Set.INI", "Window", "Speed", "20"));
  EXPECT_EQ(dir.read("set.ini"), "[Window]\r\nStyle=1\r\nSpeed=20\r\n");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);  // one file, and no temporary left behind
}

TEST(Profile, WriteKeepsValuesOnOneLine) {
  TempProgramDir dir;
  ASSERT_TRUE(Profile::writeString(kFile, "PlayerInfo", "SPlayerName", "a\r\n[Rull]\nBrood=0"));
  EXPECT_EQ(Profile::getString(kFile, "PlayerInfo", "SPlayerName", ""), "a  [Rull] Brood=0");
  EXPECT_EQ(Profile::getInt(kFile, "Rull", "Brood", 1), 1);
}

TEST(Profile, WriteFailsWithoutTheFolderAndChangesNothing) {
  TempProgramDir dir;
  EXPECT_FALSE(Profile::writeString("P:\\NoSuchFolder\\SET.ini", "A", "k", "1"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "NoSuchFolder"));
  // A folder in the file's place is never replaced.
  std::filesystem::create_directory(dir.path() / "SET.ini");
  EXPECT_FALSE(Profile::writeString(kFile, "A", "k", "1"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "SET.ini"));
}

// Files no editor should produce: reading gives defaults or the first match, and a write still
// lands where a read finds it, without disturbing the keys that were readable before.
TEST(Profile, StrangeFilesNeverBreakReadsOrWrites) {
  const std::string longLine(1 << 20, 'x');
  const std::string cases[] = {
      "",
      "Brood=0\r\nRain=0\r\n",                          // no sections
      "=\r\n=\r\n[Rull]\r\n=\r\n=0\r\n",                // "=" only, an empty key
      std::string("[Rull]\r\n\0\xFF\xFE\x81=\x01\x02\r\nBrood\r\n", 24),  // binary junk, a key without '='
      "[Rull\r\nBrood=0\r\n[]\r\n[[[\r\n]]]\r\n[",     // headers without ']' or name
      "[Rull]\r\n" + longLine + "\r\nBrood=" + longLine + "\r\n",
      "\r\r\r\n\n\n[Rull]\r\r\nBrood=0\r\r\n",
      "[Rull]\r\nBrood=0\r\nBrood=1\r\n[Rull]\r\nRain=0\r\n",  // duplicate keys and sections
  };
  for (const std::string& c : cases) {
    std::optional<std::string> brood = Profile::find(c, "Rull", "Brood");
    std::optional<std::string> sound = Profile::find(c, "Option", "Sound");
    for (const char* section : {"Rull", "Option", "New"}) {
      std::string after = Profile::update(c, section, "Rain", "1");
      EXPECT_EQ(Profile::find(after, section, "Rain"), "1") << section;
      if (std::string_view(section) != "Rull") {
        EXPECT_EQ(Profile::find(after, "Rull", "Brood"), brood);
      }
      EXPECT_EQ(Profile::find(after, "Option", "Sound"), sound);
    }
  }
  EXPECT_EQ(Profile::find(cases[7], "Rull", "Brood"), "0");
  EXPECT_FALSE(Profile::find(cases[7], "Rull", "Rain"));
  EXPECT_EQ(Profile::find(cases[2], "Rull", ""), "");  // the first empty key
}

// Writes in a batch: every read sees them at once, the disk only when the outermost batch closes,
// and then as one replacement of each file.
TEST(Profile, BatchWritesEachFileOnceWhenItCloses) {
  TempProgramDir dir;
  const std::string before = "[Rull]\r\nBrood=1\r\n";
  dir.write("SET.ini", before);
  {
    Profile::Batch outer;
    ASSERT_TRUE(Profile::writeString(kFile, "Rull", "Brood", "0"));
    {
      Profile::Batch inner;
      ASSERT_TRUE(Profile::writeString("P:\\set.INI", "Window", "Speed", "-3"));
      ASSERT_TRUE(Profile::writeString("P:\\Other.ini", "A", "k", "v"));
    }
    EXPECT_EQ(Profile::getInt(kFile, "Rull", "Brood", 7), 0);
    EXPECT_EQ(Profile::getInt(kFile, "Window", "Speed", 7), -3);
    EXPECT_EQ(Profile::getString("P:\\Other.ini", "A", "k", ""), "v");
    EXPECT_EQ(dir.read("SET.ini"), before);  // an inner batch writes nothing
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Other.ini"));
  }
  EXPECT_EQ(dir.read("SET.ini"), "[Rull]\r\nBrood=0\r\n[Window]\r\nSpeed=-3\r\n");
  EXPECT_EQ(dir.read("Other.ini"), "[A]\r\nk=v\r\n");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
  // After the batch, reads come from the disk again.
  dir.write("SET.ini", "[Rull]\r\nBrood=5\r\n");
  EXPECT_EQ(Profile::getInt(kFile, "Rull", "Brood", 7), 5);
}

// A process killed while a batch goes to the disk leaves the old file whole; a file that could
// not be written keeps nothing of the batch.
TEST(Profile, ABatchLandsWholeOrNotAtAll) {
  TempProgramDir dir;
  const std::string before = "[Rull]\r\nBrood=1\r\nRain=1\r\n";
  dir.write("SET.ini", before);
  pf::fileFaults().killWriteAfter = 0;
  {
    Profile::Batch batch;
    Profile::writeString(kFile, "Rull", "Brood", "0");
    Profile::writeString(kFile, "Rull", "Rain", "0");
  }
  pf::fileFaults().killWriteAfter = -1;
  EXPECT_EQ(dir.read("SET.ini"), before);
  EXPECT_EQ(Profile::getInt(kFile, "Rull", "Rain", 7), 1);
  {
    Profile::Batch batch;
    EXPECT_TRUE(Profile::create("P:\\NoSuchFolder\\SET.ini", "[Rull]\r\n"));
    Profile::writeString("P:\\NoSuchFolder\\SET.ini", "Rull", "Brood", "0");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "NoSuchFolder"));
}

namespace {
std::vector<std::string> g_reports;
void Record(const std::string& file, const std::string& reason, bool replaced) {
  g_reports.push_back(file + ": " + reason + (replaced ? " (replaced)" : ""));
}
}  // namespace

// A file that takes nothing of a batch is told to the batch's report when the outermost closes:
// once, with the reason, however many keys were written to it.

TEST(Profile, ABatchReportsEachFileItCouldNotWriteOnce) {
  TempProgramDir dir;
  std::filesystem::create_directory(dir.path() / "SET.ini");
  g_reports.clear();
  {
    Profile::Batch outer(Record);
    {
      Profile::Batch inner;  // no report of its own: the outer one hears
      EXPECT_TRUE(Profile::create(kFile, "[A]\r\n"));
      EXPECT_TRUE(Profile::writeString(kFile, "A", "k", "1"));
      EXPECT_TRUE(Profile::writeString(kFile, "A", "j", "2"));
      EXPECT_TRUE(Profile::writeString("P:\\NoSuchFolder\\x.ini", "A", "k", "1"));
      EXPECT_TRUE(Profile::writeString("P:\\Good.ini", "A", "k", "1"));
    }
    EXPECT_TRUE(g_reports.empty()) << "only the outermost batch writes";
  }
  EXPECT_EQ(g_reports,
            (std::vector<std::string>{"P:\\NoSuchFolder\\x.ini: No such file or directory",
                                      "P:\\SET.ini: Is a directory"}));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "SET.ini"));
  EXPECT_EQ(dir.read("Good.ini"), "[A]\r\nk=1\r\n");

  // Written, or nothing to write: nothing to tell; and a later batch starts without a report.
  g_reports.clear();
  {
    Profile::Batch batch(Record);
    Profile::writeString("P:\\Good.ini", "A", "k", "1");
    Profile::writeString("P:\\Good.ini", "A", "k", "2");
  }
  std::filesystem::remove(dir.path() / "SET.ini");
  std::filesystem::create_directory(dir.path() / "SET.ini");
  {
    Profile::Batch batch;
    Profile::writeString(kFile, "A", "k", "1");
  }
  EXPECT_TRUE(g_reports.empty());
  EXPECT_EQ(dir.read("Good.ini"), "[A]\r\nk=2\r\n");

  // Replaced, but its folder could not be synced: told, as a file that holds the batch.
  pf::fileFaults().folderSyncError = EIO;
  {
    Profile::Batch batch(Record);
    Profile::writeString("P:\\Good.ini", "A", "k", "3");
  }
  pf::fileFaults().folderSyncError = 0;
  EXPECT_EQ(g_reports, std::vector<std::string>{"P:\\Good.ini: Input/output error (replaced)"});
  EXPECT_EQ(dir.read("Good.ini"), "[A]\r\nk=3\r\n");
}

TEST(Profile, CreateMakesOnlyAMissingFile) {
  TempProgramDir dir;
  ASSERT_TRUE(Profile::create(kFile, "[A]\r\n[B]\r\n"));
  ASSERT_TRUE(Profile::writeString(kFile, "B", "k", "1"));
  ASSERT_TRUE(Profile::create(kFile, "[C]\r\n"));
  EXPECT_EQ(dir.read("SET.ini"), "[A]\r\n[B]\r\nk=1\r\n");
  EXPECT_FALSE(Profile::create("P:\\NoSuchFolder\\SET.ini", "[A]\r\n"));
  {
    Profile::Batch batch;
    ASSERT_TRUE(Profile::create("P:\\New.ini", "[A]\r\n"));
    EXPECT_EQ(Profile::getString("P:\\New.ini", "A", "k", "none"), "none");
    ASSERT_TRUE(Profile::writeString("P:\\New.ini", "A", "k", "2"));
    ASSERT_TRUE(Profile::create("P:\\New.ini", "[Z]\r\n"));
  }
  EXPECT_EQ(dir.read("New.ini"), "[A]\r\nk=2\r\n");
}
