#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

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

namespace {

// The id of a process that has ended (until the system hands it out again).
pid_t endedProcess() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  waitpid(pid, &status, 0);
  return pid;
}

}  // namespace

// Writes killed part-way leave their temporary files beside the targets; the clean-up at the next
// start removes those of processes that are gone, and nothing else.
TEST(FileIo, StaleTemporariesGoAndLookAlikesStay) {
  TempProgramDir dir;
  dir.write("Save/1.cmj", "old save");
  pf::fileFaults().killWriteAfter = 0;
  EXPECT_FALSE(pf::writeFileAtomic("P:\\Save\\1.cmj", "new save"));
  EXPECT_FALSE(pf::writeFileAtomic("P:\\SET.ini", "[Rull]"));  // nothing writes after the kill
  pf::fileFaults().killWriteAfter = -1;
  EXPECT_EQ(dir.read("Save/1.cmj"), "old save");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "SET.ini"));
  EXPECT_EQ(entries(dir.path() / "Save"), 2);

  const std::string dead = std::to_string(endedProcess());
  const std::string alive = std::to_string(getppid());  // running, and not this process
  dir.write("Save/2.cmj.tmp-" + dead + "-7", "stale");
  dir.write("Network.cfg.tmp-" + dead + "-12", "stale");
  const std::vector<std::string> kept = {
      "Save/1.cmj",
      "Save/3.cmj.tmp-" + dead,
      "Save/3.cmj.tmp-" + dead + "-x",
      "Save/3.cmj.tmp--1",
      "Save/3.cmj.TMP-" + dead + "-1",
      "Save/3.cmj.tmp-" + dead + "-1.bak",
      "Save/.tmp-" + dead + "-1",
      "Save/4.cmj.tmp-" + alive + "-1",  // its writer may still be at work
      "notes.tmp-1.txt",
  };
  for (const std::string& name : kept)
    if (name != "Save/1.cmj") dir.write(name, "mine");
  std::filesystem::create_directory(dir.path() / ("Save/5.cmj.tmp-" + dead + "-1"));
  std::filesystem::create_symlink(dir.path() / "Save/1.cmj", dir.path() / ("SET.ini.tmp-" + dead + "-2"));

  EXPECT_EQ(pf::removeStaleTemporaries({"P:\\", "P:\\save"}), 4);
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / ("Save/5.cmj.tmp-" + dead + "-1")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / ("SET.ini.tmp-" + dead + "-2")));
  EXPECT_EQ(entries(dir.path() / "Save"), 9);
  EXPECT_EQ(entries(dir.path()), 3);  // Save, the look-alike and the link
}
