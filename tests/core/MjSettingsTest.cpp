// SET.ini as the game object reads it at start and writes it at exit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "display/MjDraw.h"
#include "platform/FileIo.h"
#include "platform/Profile.h"
#include "support/HandGame.h"
#include "ui/DxSound.h"
#include "ui/DxTrackBar.h"
#include "ui/Forms.h"
#include "ui/SetForm.h"

namespace {

using mjtest::HandGame;
using pf::Profile;

const char* const kSet = "P:\\SET.ini";

class MjSettings : public ::testing::Test {
 protected:
  ~MjSettings() override {
    // The fan rules are process-wide.
    CHu::Set19(1);
    CHu::Set258(1);
  }
  // The defaults of a game built without SET.ini.
  void Defaults() {
    CMj& mj = g.mj();
    mj.bBrood = mj.bDingQue = mj.bZimoJia = mj.bRain = 1;
    mj.hu.SetRefuseQue(true);
    mj.ai.bAvoidQue = 1;
    CHu::Set19(1);
    CHu::Set258(1);
    mj.bSound = mj.bMusic = mj.bAnimate = 1;
    mj.bYuYin = 0;
    pDxSound->SetVoiceOn(0);
    bHelp = 1;
  }
  std::string file() { return g.dir.read("SET.ini"); }
  // The byte offsets of the keys' lines, in the order given; -1 for a missing one.
  std::vector<long> Offsets(const std::vector<std::string>& keys) {
    std::string f = "\n";
    f += file();
    std::vector<long> out;
    for (const std::string& k : keys) {
      size_t p = f.find("\n" + k + "=");
      out.push_back(p == std::string::npos ? -1 : static_cast<long>(p));
    }
    return out;
  }
  void ExpectInOrder(const std::vector<std::string>& keys) {
    std::vector<long> at = Offsets(keys);
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_GE(at[i], 0) << keys[i];
      if (i > 0) {
        EXPECT_LT(at[i - 1], at[i]) << keys[i - 1] << " before " << keys[i];
      }
    }
  }
  std::string Value(const char* section, const char* key) { return Profile::getString(kSet, section, key, "?"); }

  HandGame g;
};

TEST_F(MjSettings, AFreshFileHoldsTheSkeletonThenEveryKeyInOrder) {
  ASSERT_TRUE(file().empty());
  g.mj().SaveSet(kSet);
  const std::string f = file();
  // The six headers came first, in their order; the keys then went into their sections.
  EXPECT_EQ(f.rfind("[PlayerInfo]\r\n", 0), 0u) << f;
  size_t at = 0;
  for (const char* h : {"[PlayerInfo]\r\n", "[Rull]\r\n", "[Skin]\r\n", "[Option]\r\n", "[Volume]\r\n", "[UserSet]\r\n"}) {
    size_t next = f.find(h, at);
    ASSERT_NE(next, std::string::npos) << h;
    at = next + 1;
  }
  ExpectInOrder({"Brood", "DingQue", "ZimoJia", "Rain", "19", "258"});
  ExpectInOrder({"Animate", "Sound", "Music", "YuYin"});
  ExpectInOrder({"FullScreen", "Help"});
  ExpectInOrder({"SPlayerName", "NPlayerName", "EPlayerName", "WPlayerName", "SPlayerSex", "NPlayerSex",
                 "EPlayerSex", "WPlayerSex", "SPlayerLaguagex", "NPlayerLaguage", "WPlayerLaguagex",
                 "EPlayerLaguage"});
  for (const char* k : {"Brood", "DingQue", "ZimoJia", "Rain", "19", "258"}) EXPECT_EQ(Value("Rull", k), "1") << k;
  EXPECT_EQ(Value("Option", "Animate"), "1");
  EXPECT_EQ(Value("Option", "Sound"), "1");
  EXPECT_EQ(Value("Option", "YuYin"), "0");
  EXPECT_EQ(Value("Window", "FullScreen"), g.mj().mjDraw->bWindowed ? "0" : "1");
  EXPECT_EQ(Value("Window", "Help"), "1");
  EXPECT_EQ(Value("PlayerInfo", "SPlayerName"), g.seat(0).szName);
  EXPECT_EQ(Value("PlayerInfo", "NPlayerName"), g.seat(2).szName);
  EXPECT_EQ(Value("PlayerInfo", "SPlayerSex"), "1");
  EXPECT_EQ(Value("PlayerInfo", "EPlayerSex"), "0");
  EXPECT_EQ(Value("PlayerInfo", "NPlayerSex"), "1");
  EXPECT_EQ(Value("PlayerInfo", "WPlayerSex"), "0");
  // Seats 0 and 3 speak the other voice: "0" under the x key, the plain key never written.
  EXPECT_EQ(Value("PlayerInfo", "SPlayerLaguagex"), "0");
  EXPECT_EQ(Value("PlayerInfo", "SPlayerLaguage"), "?");
  EXPECT_EQ(Value("PlayerInfo", "EPlayerLaguage"), "1");
  EXPECT_EQ(Value("PlayerInfo", "EPlayerLaguagex"), "?");
}

TEST_F(MjSettings, ReadingSwitchesOffOnlyOnZeroAndActsOnExactlyOne) {
  struct Case {
    const char* what;
    const char* contents;
    std::function<void(CMj&)> expect;
  };
  const Case cases[] = {
      {"Brood=0 and DingQue=2", "[Rull]\nBrood=0\nDingQue=2\n",
       [](CMj& mj) {
         EXPECT_EQ(mj.bBrood, 0);
         EXPECT_EQ(mj.bDingQue, 1);
         EXPECT_EQ(mj.bZimoJia, 1);
       }},
      {"negative numbers are not zero", "[Rull]\nBrood=-1\nRain=-5\n[Option]\nMusic=-3\n",
       [](CMj& mj) {
         EXPECT_EQ(mj.bBrood, 1);
         EXPECT_EQ(mj.bRain, 1);
         EXPECT_EQ(mj.bMusic, 1);
       }},
      {"DingQue=0 reaches the win check and the computer player", "[Rull]\nDingQue=0\nZimoJia=0\nRain=0\n",
       [](CMj& mj) {
         EXPECT_EQ(mj.bDingQue, 0);
         EXPECT_FALSE(mj.hu.GetRefuseQue());
         EXPECT_EQ(mj.ai.bAvoidQue, 0);
         EXPECT_EQ(mj.bZimoJia, 0);
         EXPECT_EQ(mj.bRain, 0);
       }},
      {"fan rules off", "[Rull]\n19=0\n258=0\n",
       [](CMj&) {
         EXPECT_EQ(CHu::Get19(), 0);
         EXPECT_EQ(CHu::Get258(), 0);
       }},
      {"options off; Music missing reads 0", "[Option]\nSound=0\nAnimate=0\n",
       [](CMj& mj) {
         EXPECT_EQ(mj.bSound, 0);
         EXPECT_EQ(mj.bAnimate, 0);
         EXPECT_EQ(mj.bMusic, 0);
       }},
      {"YuYin=2 leaves the voice off", "[Option]\nYuYin=2\n",
       [](CMj& mj) {
         EXPECT_EQ(mj.bYuYin, 0);
         EXPECT_EQ(pDxSound->bVoiceOn, 0);
       }},
      {"YuYin=1", "[Option]\nYuYin=1\n",
       [](CMj& mj) {
         EXPECT_EQ(mj.bYuYin, 1);
         EXPECT_EQ(pDxSound->bVoiceOn, 1);
       }},
      {"Help=2 clears the flag", "[Window]\nHelp=2\n", [](CMj&) { EXPECT_EQ(bHelp, 0); }},
      {"keys and sections in any case", "[rull]\nbrood=0\n", [](CMj& mj) { EXPECT_EQ(mj.bBrood, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Defaults();
    g.dir.write("SET.ini", c.contents);
    g.mj().LoadSet(kSet);
    c.expect(g.mj());
  }
  // No file: nothing changes, not even the options a file would default.
  Defaults();
  std::filesystem::remove(g.dir.path() / "SET.ini");
  g.mj().LoadSet(kSet);
  EXPECT_EQ(g.mj().bMusic, 1);
  EXPECT_EQ(bHelp, 1);
}

TEST_F(MjSettings, WhatIsReadIsWrittenBackAsOneOrZero) {
  Defaults();
  g.dir.write("SET.ini", "[Rull]\r\nBrood=0\r\nDingQue=2\r\n[Option]\r\nYuYin=2\r\n");
  g.mj().LoadSet(kSet);
  g.mj().SaveSet(kSet);
  EXPECT_EQ(Value("Rull", "Brood"), "0");
  EXPECT_EQ(Value("Rull", "DingQue"), "1");
  EXPECT_EQ(Value("Option", "YuYin"), "0");
  // An existing file gets no skeleton.
  EXPECT_EQ(file().rfind("[Rull]\r\n", 0), 0u);
}

TEST_F(MjSettings, AVoiceOtherThanOneLeavesTheEarlierPlainKey) {
  g.dir.write("SET.ini", "[PlayerInfo]\r\nSPlayerLaguage=1\r\n");
  g.seat(0).bVoice = 0;
  g.mj().SaveSet(kSet);
  EXPECT_EQ(Value("PlayerInfo", "SPlayerLaguage"), "1");
  EXPECT_EQ(Value("PlayerInfo", "SPlayerLaguagex"), "0");
}

TEST_F(MjSettings, ANameCannotBreakTheFile) {
  g.mj().SetPlayerName("a\nb]\r[Rull");
  g.mj().bBrood = 0;
  g.mj().SaveSet(kSet);
  EXPECT_EQ(Value("PlayerInfo", "SPlayerName"), "a b] [Rull");
  EXPECT_EQ(Value("Rull", "Brood"), "0");
  EXPECT_EQ(g.seat(0).szName, std::string("a\nb]\r[Rull"));  // the game keeps its bytes
}

TEST_F(MjSettings, AFileThatCannotBeCreatedIsNotWritten) {
  g.mj().SaveSet("P:\\no such folder\\SET.ini");
  EXPECT_FALSE(std::filesystem::exists(g.dir.path() / "no such folder"));
}

TEST_F(MjSettings, TheGameWritesItsSettingsWhenItGoes) {
  g.mj().bRain = 0;
  g.window.destroy();
  EXPECT_EQ(Value("Rull", "Rain"), "0");
}

// Settings that cannot be written at exit are lost, but never silently: one line of the error log
// names the file as the player finds it and the reason, however many keys the exit wrote; nothing
// else changes and no temporary file is left. When the log cannot take the line either, it goes
// to standard error.
TEST(MjSettingsExit, ASettingsFileThatCannotBeWrittenIsToldOnceInTheErrorLog) {
  const std::string old = "[Rull]\r\nBrood=1\r\n";
  enum Obstacle { kFolder, kSizeLimit, kNoRoomForTheLog, kReadOnly };
  struct Case {
    const char* what;
    Obstacle obstacle;
    const char* reason;
  };
  // A file size limit stops the file system taking bytes part of the way through, as a full disk
  // does; an error log already at the limit can take nothing either.
  const Case cases[] = {{"a folder in its place", kFolder, "Is a directory"},
                        {"no room for it", kSizeLimit, "File too large"},
                        {"no room for it nor for the log", kNoRoomForTheLog, "File too large"},
                        {"read-only", kReadOnly, "Permission denied"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandGame g;
    const std::filesystem::path set = g.dir.path() / "SET.ini";
    if (c.obstacle == kFolder) std::filesystem::create_directory(set);
    else g.dir.write("SET.ini", old);
    struct stat before {};
    if (c.obstacle == kReadOnly) {
      // Read-only by its mode bits alone, and another user's: a program run as root may write
      // anything, but leaves it as it is all the same.
      ASSERT_EQ(chmod(set.c_str(), 0444), 0);
      if (geteuid() == 0) {
        ASSERT_EQ(chown(set.c_str(), 4321, 4321), 0);
      }
      ASSERT_EQ(stat(set.c_str(), &before), 0);
    }
    g.mj().bBrood = 0;
    pSetForm->pVolume->nValue = 3;
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit unlimited = limit;
    const std::string earlier(200, '.');
    if (c.obstacle == kNoRoomForTheLog) g.dir.write("ErrLog.txt", earlier);
    if (c.obstacle == kSizeLimit || c.obstacle == kNoRoomForTheLog) {
      std::signal(SIGXFSZ, SIG_IGN);  // as the program does at start
      limit.rlim_cur = 200;           // a line of the log fits, the settings do not
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    testing::internal::CaptureStderr();
    g.window.destroy();
    const std::string told = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, SIG_DFL);

    const std::string line =
        std::string("Settings not saved: cannot write SET.ini: ") + c.reason + ".";
    if (c.obstacle == kNoRoomForTheLog) {
      EXPECT_EQ(g.dir.read("ErrLog.txt"), earlier);
      EXPECT_EQ(told, line + "\n");
    } else {
      EXPECT_EQ(g.dir.read("ErrLog.txt"), line + "\r\n");
      EXPECT_EQ(told, "");
    }
    if (c.obstacle == kFolder) {
      EXPECT_TRUE(std::filesystem::is_directory(set));
    } else {
      EXPECT_EQ(g.dir.read("SET.ini"), old);
    }
    if (c.obstacle == kReadOnly) {
      struct stat after {};
      ASSERT_EQ(stat(set.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
    }
    for (auto& e : std::filesystem::directory_iterator(g.dir.path()))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
  // Written as it should be: nothing to tell.
  HandGame g;
  g.mj().bBrood = 0;
  g.window.destroy();
  EXPECT_EQ(Profile::getString(kSet, "Rull", "Brood", "?"), "0");
  EXPECT_FALSE(std::filesystem::exists(g.dir.path() / "ErrLog.txt"));
}

// A SET.ini that is a symbolic link stays one: the settings go to the file it leads to, in that
// file's folder, through a chain of links too, and to a file that is not there yet.
TEST(MjSettingsExit, ASettingsFileThatIsALinkIsWrittenThroughIt) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name in the program folder, target
    std::string file;                                        // where the settings land
    bool exists;
  };
  const Case cases[] = {
      {"a link into a folder", {{"SET.ini", "Profiles/mine.ini"}}, "Profiles/mine.ini", true},
      {"a chain of links",
       {{"SET.ini", "other.ini"}, {"other.ini", "Profiles/mine.ini"}},
       "Profiles/mine.ini",
       true},
      {"a link to a file not there yet",
       {{"SET.ini", "Profiles/new.ini"}},
       "Profiles/new.ini",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandGame g;
    std::filesystem::create_directory(g.dir.path() / "Profiles");
    if (c.exists) g.dir.write(c.file, "[Rull]\r\nBrood=1\r\n[Mine]\r\nkept=1\r\n");
    for (const auto& [name, target] : c.links)
      std::filesystem::create_symlink(target, g.dir.path() / name);
    g.mj().bBrood = 0;
    g.window.destroy();
    for (const auto& [name, target] : c.links) {
      ASSERT_TRUE(std::filesystem::is_symlink(g.dir.path() / name)) << name;
      EXPECT_EQ(std::filesystem::read_symlink(g.dir.path() / name), target);
    }
    const std::string written = g.dir.read(c.file);
    EXPECT_EQ(Profile::find(written, "Rull", "Brood"), "0");
    EXPECT_EQ(Profile::find(written, "Window", "Style"), "1");  // the renderer's key too
    if (c.exists) {
      EXPECT_EQ(Profile::find(written, "Mine", "kept"), "1");
    }
    EXPECT_FALSE(std::filesystem::exists(g.dir.path() / "ErrLog.txt"));
    for (const char* folder : {"", "Profiles"})
      for (auto& e : std::filesystem::directory_iterator(g.dir.path() / folder))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
}

// A file that took the settings but whose folder could not be synced after it holds them; only
// whether they outlive a power cut is in doubt, and the line says that much.
TEST(MjSettingsExit, AFolderThatCannotBeSyncedIsToldAsSuch) {
  HandGame g;
  g.dir.write("SET.ini", "[Rull]\r\nBrood=1\r\n");
  g.mj().bBrood = 0;
  pf::fileFaults().folderSyncError = EIO;
  g.window.destroy();
  pf::fileFaults().folderSyncError = 0;
  EXPECT_EQ(Profile::getString(kSet, "Rull", "Brood", "?"), "0");
  EXPECT_EQ(g.dir.read("ErrLog.txt"),
            "Settings saved but may not survive a power cut: cannot sync the folder of SET.ini: "
            "Input/output error.\r\n");
}

// Everything the exit writes (the rules, the options, the seats, the settings panel's sliders and
// the renderer's key) goes to SET.ini as one file: a process killed at any write of the exit finds
// the file all old or all new at the next start, and leaves only a temporary file that the next
// start removes.
TEST(MjSettingsExit, AKillAtAnyWriteOfTheExitLeavesTheFileAllOldOrAllNew) {
  const std::string old = "[Rull]\r\nBrood=1\r\n[Volume]\r\nSound=20\r\n[Window]\r\nSpeed=20\r\n";
  // An exit after settings changed in play, killed once `kill` writes have completed (-1: never).
  auto exitKilledAfter = [&](int kill, std::string* leftover) {
    HandGame g;
    g.dir.write("SET.ini", old);
    g.mj().bBrood = 0;
    g.mj().SetPlayerName("killed");
    pSetForm->pVolume->nValue = 3;
    pSetForm->pSpeed->nValue = 4;
    pf::fileFaults().killWriteAfter = kill;
    g.window.destroy();
    pf::fileFaults().killWriteAfter = -1;
    *leftover = "";
    for (auto& e : std::filesystem::directory_iterator(g.dir.path()))
      if (e.path().filename().string().rfind("SET.ini.tmp-", 0) == 0) *leftover = e.path().filename().string();
    EXPECT_EQ(pf::removeStaleTemporaries({"P:\\"}), leftover->empty() ? 0 : 1);
    return g.dir.read("SET.ini");
  };
  std::string leftover;
  const std::string whole = exitKilledAfter(-1, &leftover);
  EXPECT_EQ(leftover, "");
  ASSERT_NE(whole, old);
  EXPECT_EQ(Profile::find(whole, "Rull", "Brood"), "0");
  EXPECT_EQ(Profile::find(whole, "PlayerInfo", "SPlayerName"), "killed");
  EXPECT_EQ(Profile::find(whole, "Volume", "Sound"), "3");
  EXPECT_EQ(Profile::find(whole, "Window", "Speed"), "4");
  EXPECT_EQ(Profile::find(whole, "Window", "Style"), "1");
  for (int kill : {0, 1, 2, 5, 30}) {
    SCOPED_TRACE(kill);
    const std::string after = exitKilledAfter(kill, &leftover);
    EXPECT_EQ(after, kill == 0 ? old : whole);
    EXPECT_EQ(leftover.empty(), kill != 0);
  }
}

}  // namespace
