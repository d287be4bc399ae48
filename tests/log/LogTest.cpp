#include <gtest/gtest.h>

#include <filesystem>

#include "log/Log.h"
#include "support/TempDir.h"

TEST(Log, AppendsUnchangedTextAndKeepsWhatWasThere) {
  TempProgramDir dir;
  dir.write("ErrLog.txt", "old\r\n");
  Log.Write("DeleteMj can't find mj to delete.\n");
  Log.Write("%s", "a");
  Log.Write("%s", "b");  // no line end: same line
  Log.Write("错误的桌子号 %d.\n", 7);
  EXPECT_EQ(dir.read("ErrLog.txt"),
            "old\r\nDeleteMj can't find mj to delete.\r\nab" + std::string("错误的桌子号 7.\r\n"));
}

TEST(Log, CreatesTheFile) {
  TempProgramDir dir;
  Log.Write("first\n");
  Log.Trace("nothing %d", 1);
  EXPECT_EQ(dir.read("ErrLog.txt"), "first\r\n");
}

// A line the log cannot take goes to standard error, in UTF-8: a folder in the file's place, and a
// file on a full disk (a link to /dev/full, which takes no byte).
TEST(Log, ALineTheFileCannotTakeGoesToStandardError) {
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "a full disk" : "a folder in its place");
    TempProgramDir dir;
    if (full) std::filesystem::create_symlink("/dev/full", dir.path() / "ErrLog.txt");
    else std::filesystem::create_directory(dir.path() / "ErrLog.txt");
    testing::internal::CaptureStderr();
    Log.Write("错误的桌子号 %d.\n", 7);
    Log.Write("%s", "no line end");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\xE9\x94\x99\xE8\xAF\xAF\xE7\x9A\x84\xE6\xA1\x8C\xE5\xAD\x90"
              "\xE5\x8F\xB7 7.\nno line end");
    EXPECT_EQ(full, std::filesystem::is_symlink(dir.path() / "ErrLog.txt"));
  }
}
