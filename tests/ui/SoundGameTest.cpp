// The sound object: which file sounds for each effect, discard and claim, by the options and the
// speaker's sex, heard through the headless recorder, alone and inside the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "SoundWav.h"
#include "platform/Sound.h"
#include "platform/headless/AudioRecorder.h"
#include "support/HandGame.h"
#include "ui/DxSound.h"
#include "ui/SetForm.h"

namespace {

using namespace soundtest;
using pf::headless::AudioRecorder;

const char* const kEffects[] = {"sezi", "DaPai", "Menu", "TinyGame", "action", "Empire", "Click", "move", "givemj", "win"};
const char* const kWords[] = {"peng", "gang", "hu", "zimo", "dianpao", "dian2"};
const char kMale[] = "P:\\Wave\\四川话\\男声\\";
const char kFemale[] = "P:\\Wave\\四川话\\女声\\";

std::string OnDisk(const char8_t* utf8) { return reinterpret_cast<const char*>(utf8); }

// Every sound file in the program folder, 20 ms each, so one has played out before the next turn.
void WriteSounds(const TempProgramDir& dir) {
  // A Wave folder linked in from elsewhere is left alone: these files go into one of our own.
  std::filesystem::path wave = dir.path() / "Wave";
  if (std::filesystem::is_symlink(wave)) std::filesystem::remove(wave);
  for (const char* e : kEffects) dir.write(std::string("Wave/") + e + ".wav", Wav());
  for (const char* clip : {"select", "changemj", "chouma", "showmj", "hidemj", "check"})
    dir.write(std::string("Wave/") + clip + ".wav", Wav());
  for (const std::string& sex : {OnDisk(u8"四川话/男声/"), OnDisk(u8"四川话/女声/")}) {
    for (const char* prefix : {"cw", "cs", "ct"})
      for (int rank = 1; rank <= 9; rank++) dir.write("Wave/" + sex + prefix + std::to_string(rank) + ".wav", Wav());
    for (const char* w : kWords) dir.write("Wave/" + sex + w + ".wav", Wav());
  }
}

// A game on the headless backend whose sound object was made once the files and the recorder
// were there.
class SoundGameTest : public ::testing::Test {
 protected:
  SoundGameTest() {
    WriteSounds(game.dir);
    Rebuild();
  }
  void Rebuild() {
    delete pDxSound;
    pDxSound = new CDxSound(hMainWnd);
    pDxSound->SetSoundOn(game.mj().bSound);
    rec.clearStarts();
  }
  CDxSound& snd() { return *pDxSound; }
  // Lets whatever sounds play out.
  void Quiet() { game.backend.clock().advance(1000); }
  std::vector<std::string> Heard() {
    std::vector<std::string> n = rec.names();
    rec.clearStarts();
    return n;
  }

  mjtest::HandGame game;
  AudioRecorder rec;
};

TEST_F(SoundGameTest, SetUpFillsTheEffectAndVoiceSlots) {
  ASSERT_EQ(snd().bFailed, 0);
  EXPECT_EQ(snd().bSoundOn, 1);
  EXPECT_EQ(snd().bVoiceOn, 0);
  const int effectOf[] = {0, 1, 2, -1, 3, 4, 5, 6, 7, 8};
  for (int i = 0; i < 10; i++) {
    std::string path = std::string("P:\\Wave\\") + kEffects[i] + ".wav";
    const auto& b = effectOf[i] < 0 ? snd().tinyGame : snd().effect[effectOf[i]];
    ASSERT_TRUE(b) << path;
    EXPECT_EQ(b->name(), path);
  }
  EXPECT_FALSE(snd().effect[9]);
  for (int bank = 0; bank < 4; bank++) {
    std::string folder = bank < 2 ? kMale : kFemale;
    for (int slot = 0; slot < 35; slot++) {
      const auto& b = snd().voice[bank][slot];
      if (slot >= 33) {
        EXPECT_FALSE(b);
        continue;
      }
      ASSERT_TRUE(b) << bank << " " << slot;
      std::string file = slot < 27 ? std::string("c") + "wst"[slot / 9] + std::to_string(slot % 9 + 1)
                                   : kWords[slot - 27];
      EXPECT_EQ(b->name(), folder + file + ".wav");
    }
  }
  EXPECT_EQ(snd().voice[2][26]->name(), std::string(kFemale) + "ct9.wav");

  // A missing file and a damaged one leave their slots empty and the rest loaded.
  std::filesystem::remove(game.dir.path() / "Wave/Empire.wav");
  game.dir.write("Wave/win.wav", Riff(Chunk("fmt ", Fmt(3, 1, 22050, 32, U16(0))) + Chunk("data", "abcd")));
  game.dir.write("Wave/" + OnDisk(u8"四川话/女声/hu.wav"), "RIFF\xff\xff\xff\xff" "WAVEfmt ");
  Rebuild();
  EXPECT_FALSE(snd().effect[4]);
  EXPECT_FALSE(snd().effect[8]);
  EXPECT_FALSE(snd().voice[2][29]);
  EXPECT_FALSE(snd().voice[3][29]);
  EXPECT_TRUE(snd().voice[0][29]);
  EXPECT_TRUE(snd().effect[7]);
  snd().SetVoiceOn(1);
  snd().PlayEffect(4);
  snd().PlayActionVoice(0, 1, 29);
  EXPECT_TRUE(Heard().empty());
}

TEST_F(SoundGameTest, WithoutADeviceEverythingIsSilent) {
  pf::setAudioOutput(nullptr);
  Rebuild();
  EXPECT_EQ(snd().bFailed, 1);
  EXPECT_FALSE(snd().effect[7]);
  snd().SetVoiceOn(1);
  snd().PlayEffect(7);
  snd().PlayMjVoice(1, 1, tagMj{1, 0});
  snd().PlayActionVoice(0, 0, 27);
  snd().SetVolume(-5000);
  snd().StopMenuWave();
  snd().StopTinyGameWave();
  snd().LoadVoiceBank(0, true);
  EXPECT_FALSE(snd().voice[0][0]);
  pf::setAudioOutput(&rec);
  EXPECT_TRUE(Heard().empty());
}

TEST_F(SoundGameTest, DiscardsAndClaimsSoundByTheOptionsAndTheSpeakersSex) {
  const std::string givemj = "P:\\Wave\\givemj.wav";
  struct Case {
    uint8_t voice, sound, sex, variant;
    tagMj tile;   // a discard, or rank 0 for the claim in `slot`
    int slot;
    std::string heard;  // empty: nothing
  } cases[] = {
      {0, 1, 1, 1, {9, 2}, 0, givemj},
      {0, 1, 0, 0, {0, 0}, 29, givemj},
      {1, 1, 1, 1, {9, 2}, 0, std::string(kMale) + "ct9.wav"},
      {1, 1, 1, 0, {9, 2}, 0, std::string(kMale) + "ct9.wav"},
      {1, 1, 0, 1, {1, 0}, 0, std::string(kFemale) + "cw1.wav"},
      {1, 1, 2, 0, {5, 1}, 0, std::string(kFemale) + "cs5.wav"},
      {1, 1, 0, 0, {0, 0}, 27, std::string(kFemale) + "peng.wav"},
      {1, 1, 1, 1, {0, 0}, 28, std::string(kMale) + "gang.wav"},
      {1, 1, 1, 0, {0, 0}, 30, std::string(kMale) + "zimo.wav"},
      {1, 1, 0, 1, {0, 0}, 31, std::string(kFemale) + "dianpao.wav"},
      {1, 1, 1, 1, {0, 0}, 26, ""},  // not a claim word
      {1, 1, 1, 1, {0, 0}, 35, ""},
      {1, 1, 1, 1, {0, 0}, 33, ""},  // an empty slot
      {1, 1, 1, 1, {0, 9}, 0, ""},   // no such tile
      {0, 0, 1, 1, {9, 2}, 0, ""},   // sound off: not even the click
      {1, 0, 1, 1, {9, 2}, 0, ""},
      {1, 0, 1, 1, {0, 0}, 29, ""},
  };
  for (const Case& c : cases) {
    snd().SetVoiceOn(c.voice);
    snd().SetSoundOn(c.sound);
    if (c.tile.rank)
      snd().PlayMjVoice(c.sex, c.variant, c.tile);
    else
      snd().PlayActionVoice(c.sex, c.variant, c.slot);
    std::vector<std::string> heard = Heard();
    std::vector<std::string> want;
    if (!c.heard.empty()) want.push_back(c.heard);
    EXPECT_EQ(heard, want) << int(c.voice) << int(c.sound) << " sex " << int(c.sex) << " variant " << int(c.variant)
                           << " tile " << int(c.tile.rank) << "/" << int(c.tile.suit) << " slot " << c.slot;
    Quiet();
  }
}

TEST_F(SoundGameTest, EffectsAreNotRestartedWhileTheySound) {
  snd().PlayEffect(6);
  snd().PlayEffect(6);
  game.backend.clock().advance(10);
  snd().PlayEffect(6);  // move.wav still sounding after 10 of its 20 ms
  EXPECT_EQ(Heard(), std::vector<std::string>{"P:\\Wave\\move.wav"});
  game.backend.clock().advance(15);
  snd().PlayEffect(6);
  EXPECT_EQ(Heard(), std::vector<std::string>{"P:\\Wave\\move.wav"});
  for (int slot : {-1, 2, 9, 10}) snd().PlayEffect(slot);  // Menu.wav is stopped, never played, by the game
  std::vector<std::string> heard = Heard();
  EXPECT_EQ(heard, std::vector<std::string>{"P:\\Wave\\Menu.wav"});
  snd().StopMenuWave();
  EXPECT_FALSE(snd().effect[2]->playing());
}

TEST_F(SoundGameTest, VolumeReachesEveryVoiceAndEffectButTheLongClip) {
  snd().SetVolume(-5000);
  for (auto& bank : snd().voice)
    for (auto& b : bank) {
      if (b) {
        EXPECT_EQ(b->volume(), -5000);
      }
    }
  for (auto& b : snd().effect) {
    if (b) {
      EXPECT_EQ(b->volume(), -5000);
    }
  }
  EXPECT_EQ(snd().tinyGame->volume(), 0);
  snd().SetVolume(-20000);  // out of range: refused by every buffer
  EXPECT_EQ(snd().effect[0]->volume(), -5000);
  snd().PlayEffect(5);
  ASSERT_EQ(rec.starts().size(), 1u);
  EXPECT_EQ(rec.starts()[0].volume, -5000);
}

TEST_F(SoundGameTest, TheStoredVolumeReachesEveryBufferAtStart) {
  // The settings panel applies [Volume] Sound when the game makes it, after the sound object.
  CMj& mj = game.mj();
  delete pSetForm;  // writes its own slider back first
  game.dir.write("SET.ini", "[Volume]\r\nSound=0\r\n");
  pSetForm = new CSetForm(pf::programFolder() + "Graphic\\NewStyle\\OptionForm\\background.bmp", &mj);
  EXPECT_EQ(snd().effect[1]->volume(), -5000);
  EXPECT_EQ(snd().voice[3][31]->volume(), -5000);
  EXPECT_EQ(snd().tinyGame->volume(), 0);
  snd().PlayEffect(1);
  ASSERT_EQ(rec.starts().size(), 1u);
  EXPECT_EQ(rec.starts()[0].volume, -5000);
}

TEST_F(SoundGameTest, PlayWaveTriesThePathThenTheProgramFolder) {
  CMj& mj = game.mj();
  mj.PlayWave("Wave\\select.wav", nullptr, 0x20001);
  mj.PlayWave("Wave\\nothing.wav", nullptr, 0x20001);  // stops nothing: it never reaches the clip voice
  ASSERT_EQ(rec.starts().size(), 1u);
  EXPECT_TRUE(rec.starts()[0].clip);
  EXPECT_EQ(rec.starts()[0].name, "P:\\Wave\\select.wav");
  EXPECT_TRUE(pf::soundPlaying());

  // The working folder comes first.
  TempDir work;
  work.write("Wave/select.wav", Wav());
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(work.path());
  mj.PlayWave("Wave\\select.wav", nullptr, 0);
  std::filesystem::current_path(old);
  EXPECT_EQ(rec.starts().back().name, "Wave\\select.wav");

  // A new clip stops the last; with the sound option off nothing starts and nothing stops.
  Heard();
  mj.PlayWave("Wave\\chouma.wav", nullptr, 0);
  mj.SetSound(0);
  mj.PlayWave("Wave\\showmj.wav", nullptr, 0x20001);
  EXPECT_EQ(Heard(), std::vector<std::string>{"P:\\Wave\\chouma.wav"});
  EXPECT_TRUE(pf::soundPlaying());
}

// The human's discard of its drawn tile by a right click, then a computer seat's, as the table
// plays them.
class SoundHandTest : public SoundGameTest {
 protected:
  void DealAndDiscard(uint8_t voiceOn) {
    game.mj().bYuYin = voiceOn;
    snd().SetVoiceOn(voiceOn);
    game.seat(1).bSex = 0;
    mjtest::DealPlan plan;
    plan.dealer = 0;
    plan.hands = {"1w2w3w4w5w6w7w8w9w1t2t3t4t", "1b2b3b4b5b6b7b8b5t6t7t8t9t", "1w1w2w2w3w3w4w4w5w5w6w6w7w",
                  "1t1t2t2t3t3t4t4t1b1b2b2b3b"};
    plan.dealerDraw = "9b";
    plan.draws = "9b8t";  // nothing anybody may claim
    mjtest::HandGame::Rules rules;
    game.Deal(plan, rules);
    ASSERT_TRUE(game.RunToHuman(60000));
    ASSERT_TRUE(game.mj().bQuePhase);
    game.ChooseQue(2);
    ASSERT_TRUE(game.RunToHuman(60000));
    ASSERT_EQ(game.mj().nCurPlayer, 0);
    Quiet();
    rec.clearStarts();
    game.backend.mouseDown(400, 300, true);
    ASSERT_TRUE(game.Run([&] { return game.seat(1).nOutCount == 1; }, 60000)) << mjtest::Describe(game.mj());
  }
  // The sounds heard, from the first given on.
  std::vector<std::string> From(const std::string& first) {
    std::vector<std::string> n = rec.names();
    auto it = std::find(n.begin(), n.end(), first);
    return std::vector<std::string>(it, n.end());
  }
};

TEST_F(SoundHandTest, WithVoicesOffADiscardClicksThenLandsOnTheDesk) {
  DealAndDiscard(0);
  EXPECT_EQ(game.seat(0).mjOut[0], (tagMj{9, 2}));
  std::vector<std::string> n = rec.names();
  ASSERT_GE(n.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(n.begin(), n.begin() + 2),
            (std::vector<std::string>{"P:\\Wave\\givemj.wav", "P:\\Wave\\DaPai.wav"}));
  // Seat 1's discard (and any that follow in the same turn) click the same, and nobody speaks.
  EXPECT_GE(std::count(n.begin(), n.end(), "P:\\Wave\\givemj.wav"), 2);
  EXPECT_GE(std::count(n.begin(), n.end(), "P:\\Wave\\DaPai.wav"), 2);
  for (const std::string& name : n) EXPECT_EQ(name.find("四川话"), std::string::npos) << name;
}

TEST_F(SoundHandTest, WithVoicesOnEachSeatSpeaksItsTileInItsOwnVoice) {
  DealAndDiscard(1);
  std::vector<std::string> n = rec.names();
  ASSERT_FALSE(n.empty());
  EXPECT_EQ(n[0], std::string(kMale) + "ct9.wav");  // seat 0, a man, 9 of tong
  tagMj t = game.seat(1).mjOut[0];
  std::string file = std::string("wst").substr(size_t(t.suit), 1);
  std::string spoken = std::string(kFemale) + "c" + file + std::to_string(t.rank) + ".wav";
  EXPECT_EQ(From(spoken).size() > 0, true) << "seat 1 should say " << spoken;
  EXPECT_EQ(std::count(n.begin(), n.end(), "P:\\Wave\\givemj.wav"), 0);
}

}  // namespace
