#include <gtest/gtest.h>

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

TEST(Log, CreatesTheFileAndToleratesAFolderItCannotWrite) {
  TempProgramDir dir;
  Log.Write("first\n");
  EXPECT_EQ(dir.read("ErrLog.txt"), "first\r\n");
  std::filesystem::remove(dir.path() / "ErrLog.txt");
  std::filesystem::create_directory(dir.path() / "ErrLog.txt");  // cannot be opened as a file
  Log.Write("lost\n");  // returns without a sign
  Log.Trace("nothing %d", 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "ErrLog.txt"));
}
