#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// A link stays a link: the file it leads to takes the bytes, in its own folder, where the
// temporary file is made too. A file without a write bit stays as it is, even to root.
TEST(FileIo, AtomicWriteGoesThroughLinksAndLeavesReadOnlyFilesAlone) {
  namespace fs = std::filesystem;
  TempProgramDir dir;
  dir.write("Elsewhere/one.cmj", "old");
  fs::create_directory(dir.path() / "Save");
  fs::create_symlink("../Elsewhere/one.cmj", dir.path() / "Save/1.cmj");
  ASSERT_TRUE(pf::writeFileAtomic("P:\\Save\\1.cmj", "new"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "Save/1.cmj"));
  EXPECT_EQ(dir.read("Elsewhere/one.cmj"), "new");
  EXPECT_EQ(entries(dir.path() / "Save"), 1);
  EXPECT_EQ(entries(dir.path() / "Elsewhere"), 1);

  // Links that lead round in a circle.
  fs::create_symlink("b", dir.path() / "Save/a");
  fs::create_symlink("a", dir.path() / "Save/b");
  errno = 0;
  EXPECT_FALSE(pf::writeFileAtomic("P:\\Save\\a", "x"));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "Save/a"));

  // Read-only, itself or behind a link.
  fs::permissions(dir.path() / "Elsewhere/one.cmj", fs::perms::owner_read | fs::perms::group_read);
  dir.write("Save/2.cmj", "kept");
  fs::permissions(dir.path() / "Save/2.cmj", fs::perms::owner_read);
  for (const char* file : {"P:\\Save\\1.cmj", "P:\\Save\\2.cmj"}) {
    errno = 0;
    EXPECT_FALSE(pf::writeFileAtomic(file, "x")) << file;
    EXPECT_EQ(errno, EACCES) << file;
  }
  EXPECT_EQ(dir.read("Elsewhere/one.cmj"), "new");
  EXPECT_EQ(dir.read("Save/2.cmj"), "kept");
  EXPECT_EQ(fs::status(dir.path() / "Save/2.cmj").permissions(), fs::perms::owner_read);
  EXPECT_EQ(entries(dir.path() / "Save"), 4);
  EXPECT_EQ(entries(dir.path() / "Elsewhere"), 1);
  // One write bit is enough.
  fs::permissions(dir.path() / "Save/2.cmj", fs::perms::group_write, fs::perm_options::add);
  EXPECT_TRUE(pf::writeFileAtomic("P:\\Save\\2.cmj", "x"));
  EXPECT_EQ(fs::status(dir.path() / "Save/2.cmj").permissions(),
            fs::perms::owner_read | fs::perms::group_write);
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
