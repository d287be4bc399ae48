#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/FileIo.h"
#include "support/TempDir.h"

namespace {

int entries(const std::filesystem::path& dir) {
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) n += !e.path().empty();
  return n;
}

}  // namespace

TEST(FileIo, AtomicWriteCreatesAndReplacesWithoutLeftovers) {
  TempProgramDir dir;
  dir.write("Save/1.cmj", std::string(5000, 'o'));
  ASSERT_TRUE(pf::writeFileAtomic("P:\\save\\1.CMJ", std::string("new\0bytes", 9)));
  EXPECT_EQ(dir.read("Save/1.cmj"), std::string("new\0bytes", 9));
  ASSERT_TRUE(pf::writeFileAtomic("P:\\Save\\2.cmj", ""));
  EXPECT_EQ(dir.read("Save/2.cmj"), "");
  EXPECT_EQ(entries(dir.path() / "Save"), 2);
}

TEST(FileIo, FailedAtomicWriteKeepsWhatWasThere) {
  TempProgramDir dir;
  EXPECT_FALSE(pf::writeFileAtomic("P:\\Missing\\1.cmj", "x"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Missing"));
  // The rename cannot put a file over a folder: the folder stays, the temporary goes.
  dir.write("Save/1.cmj/inside", "kept");
  EXPECT_FALSE(pf::writeFileAtomic("P:\\Save\\1.cmj", "x"));
  EXPECT_EQ(dir.read("Save/1.cmj/inside"), "kept");
  EXPECT_EQ(entries(dir.path() / "Save"), 1);
}

TEST(FileIo, ReadStopsPastTheLimit) {
  TempProgramDir dir;
  dir.write("a.bin", std::string(100, 'a'));
  std::string out;
  EXPECT_TRUE(pf::readFile("P:\\a.bin", out, 100));
  EXPECT_EQ(out.size(), 100u);
  EXPECT_FALSE(pf::readFile("P:\\a.bin", out, 99));
  EXPECT_EQ(out.size(), 100u);  // one byte past the limit shows the excess
  EXPECT_FALSE(pf::readFile("P:\\none.bin", out));
  EXPECT_TRUE(out.empty());
}
