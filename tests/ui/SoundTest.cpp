// The sound layer: the WAVE reader, one-shot buffers, the volume law, the clip voice and the mixer,
// heard through the headless recorder on a clock that moves only when told.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SoundWav.h"
#include "platform/Clock.h"
#include "platform/Sound.h"
#include "platform/WaveFile.h"
#include "platform/headless/AudioRecorder.h"
#include "support/TempDir.h"

namespace {

using namespace soundtest;
using pf::headless::AudioRecorder;

bool Parse(const std::string& bytes, pf::WaveData& out, std::string* why = nullptr) {
  return pf::parseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, why);
}

TEST(WaveReader, TakesTheChunksTheWayTheFileCallsWalkThem) {
  const std::string pcm16 = Fmt(1, 1, 22050, 16);
  const std::string data = Chunk("data", Samples({100, -100, 200, -200}));
  struct Case {
    const char* what;
    std::string bytes;
    size_t dataBytes;  // 0: refused
  } cases[] = {
      {"16-byte format", Riff(Chunk("fmt ", pcm16) + data), 8},
      {"18-byte format with cbSize", Riff(Chunk("fmt ", pcm16 + U16(22)) + data), 8},
      {"40-byte format chunk", Riff(Chunk("fmt ", pcm16 + U16(22) + std::string(22, 'x')) + data), 8},
      {"chunks before and between", Riff(Chunk("LIST", "INFOabc") + Chunk("fmt ", pcm16) + Chunk("fact", "12345") + data), 8},
      {"a top-level chunk before the RIFF", Chunk("JUNK", "xyz") + Riff(Chunk("fmt ", pcm16) + data), 8},
      {"an AVI form, then the WAVE", Riff(Chunk("fmt ", pcm16), "AVI ") + Riff(Chunk("fmt ", pcm16) + data), 8},
      {"data before the format", Riff(data + Chunk("fmt ", pcm16)), 0},
      {"no data", Riff(Chunk("fmt ", pcm16)), 0},
      {"no format", Riff(data), 0},
      {"not WAVE", Riff(Chunk("fmt ", pcm16) + data, "AVI "), 0},
      {"not RIFF", "RIFX" + Riff(Chunk("fmt ", pcm16) + data).substr(4), 0},
      {"format chunk of 14 bytes", Riff(Chunk("fmt ", pcm16.substr(0, 14)) + data), 0},
      {"float samples", Riff(Chunk("fmt ", Fmt(3, 1, 22050, 32, U16(0))) + data), 0},
      {"extensible format", Riff(Chunk("fmt ", Fmt(0xFFFE, 2, 44100, 16, U16(22) + std::string(22, '\0'))) + data), 0},
      {"24-bit", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 24)) + Chunk("data", std::string(12, '\0'))), 0},
      {"three channels", Riff(Chunk("fmt ", Fmt(1, 3, 22050, 16)) + Chunk("data", std::string(12, '\0'))), 0},
      {"rate 0", Riff(Chunk("fmt ", Fmt(1, 1, 0, 16)) + data), 0},
      {"rate 99", Riff(Chunk("fmt ", Fmt(1, 1, 99, 16)) + data), 0},
      {"block size that does not match",
       Riff(Chunk("fmt ", U16(1) + U16(1) + U32(22050) + U32(44100) + U16(4) + U16(16)) + data), 0},
      {"byte rate that does not match",
       Riff(Chunk("fmt ", U16(1) + U16(1) + U32(22050) + U32(22050) + U16(2) + U16(16)) + data), 0},
      {"3 bytes of data", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 8)) + Chunk("data", "abc")), 0},
      {"RIFF that says it ends before the format", "RIFF" + U32(4) + "WAVE" + Chunk("fmt ", pcm16) + data, 0},
      {"empty file", "", 0},
      {"a bare header", "RIFF", 0},
  };
  for (const Case& c : cases) {
    pf::WaveData w;
    std::string why;
    bool ok = Parse(c.bytes, w, &why);
    EXPECT_EQ(ok, c.dataBytes != 0) << c.what << ": " << why;
    if (ok) {
      EXPECT_EQ(w.data.size(), c.dataBytes) << c.what;
      EXPECT_EQ(w.format.channels, 1) << c.what;
      EXPECT_EQ(w.format.samplesPerSec, 22050u) << c.what;
      // Never anything read past the format itself, whatever follows it in the file.
      EXPECT_EQ(w.format.cbSize, 0) << c.what;
    } else {
      EXPECT_FALSE(why.empty()) << c.what;
    }
  }
}

TEST(WaveReader, KeepsTheWholeFramesOfADataChunkCutShort) {
  // A stereo 16-bit file whose data chunk claims 400 bytes and holds 10: two whole frames.
  std::string bytes = "RIFF" + U32(4 + 24 + 8 + 400) + "WAVE" + Chunk("fmt ", Fmt(1, 2, 11025, 16)) + "data" + U32(400) +
                      std::string(10, '\1');
  pf::WaveData w;
  ASSERT_TRUE(Parse(bytes, w));
  EXPECT_EQ(w.data.size(), 8u);

  // Every cut of a good file is read or refused, never more than the file holds.
  std::string good = Wav(22050, 50);
  for (size_t n = 0; n < good.size(); n++) {
    pf::WaveData part;
    if (Parse(good.substr(0, n), part)) {
      EXPECT_LE(part.data.size(), n) << n;
    }
  }
}

TEST(WaveReader, ReadsEveryGeneratedSound) {
  std::filesystem::path wave = std::filesystem::path(MJ_GAME_DIR) / "Wave";
  if (!std::filesystem::is_directory(wave)) GTEST_SKIP() << "no generated sounds in " << wave;
  int n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(wave)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    pf::WaveData w;
    std::string why;
    EXPECT_TRUE(Parse(bytes, w, &why)) << e.path() << ": " << why;
    EXPECT_EQ(w.format.bitsPerSample, 16) << e.path();
    EXPECT_GT(w.data.size(), 0u) << e.path();
    n++;
  }
  EXPECT_EQ(n, 18 + 66);  // 18 effects and clips, 33 voice files for each sex
}

// A fake clock the recorder follows, and the recorder as the output.
class SoundTest : public ::testing::Test {
 protected:
  // In force before the recorder starts following it.
  struct UseClock {
    explicit UseClock(pf::Clock* c) { pf::setClock(c); }
    ~UseClock() { pf::setClock(nullptr); }
  };

  std::unique_ptr<pf::SoundBuffer> Buffer(const std::string& bytes, const std::string& name = "b") {
    pf::WaveData w;
    EXPECT_TRUE(Parse(bytes, w));
    return pf::makeSoundBuffer(w, name);
  }
  // The left channel of the next frames.
  std::vector<int16_t> Left(int frames) {
    std::vector<int16_t> s = rec.render(frames), l;
    for (size_t i = 0; i < s.size(); i += 2) l.push_back(s[i]);
    return l;
  }

  pf::FakeClock clock;
  UseClock use{&clock};
  AudioRecorder rec{22050};
};

TEST_F(SoundTest, APlayingBufferIsNotRestartedAndItsEndRewindsIt) {
  auto b = Buffer(Wav(22050, 1000));
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->play());
  rec.render(600);
  EXPECT_EQ(b->position(), 600u);
  EXPECT_TRUE(b->play());  // still sounding: goes on where it is
  EXPECT_EQ(b->position(), 600u);
  EXPECT_EQ(rec.starts().size(), 1u);

  b->stop();  // stopped where it was; the next play goes on from there
  rec.render(100);
  EXPECT_FALSE(b->playing());
  EXPECT_EQ(b->position(), 600u);
  b->play();
  std::vector<int16_t> l = Left(500);
  EXPECT_EQ(l[399], 8000);  // frame 999, the last
  EXPECT_EQ(l[400], 0);     // then silence
  EXPECT_FALSE(b->playing());
  EXPECT_EQ(b->position(), 0u);
  EXPECT_EQ(rec.starts().size(), 2u);
}

TEST_F(SoundTest, TheClockPlaysBuffersOut) {
  auto b = Buffer(Wav(22050, 2205));  // 100 ms
  b->play();
  clock.advance(60);
  EXPECT_TRUE(b->playing());
  EXPECT_TRUE(b->play());
  EXPECT_EQ(rec.starts().size(), 1u);
  clock.advance(50);
  EXPECT_FALSE(b->playing());
  b->play();
  ASSERT_EQ(rec.starts().size(), 2u);
  EXPECT_EQ(rec.starts()[1].ticks, 110u);
}

TEST_F(SoundTest, VolumeIsHundredthsOfADecibel) {
  auto b = Buffer(Wav(22050, 4000, 10000));
  struct {
    int32_t volume;
    double level;
  } cases[] = {{0, 10000}, {-600, 5011.9}, {-2000, 1000}, {-5000, 31.6}, {-10000, 0.1}};
  for (const auto& c : cases) {
    ASSERT_TRUE(b->setVolume(c.volume));
    EXPECT_EQ(b->volume(), c.volume);
    b->play();
    EXPECT_NEAR(Left(1)[0], c.level, 0.6) << c.volume;
    b->stop();
  }
  EXPECT_FALSE(b->setVolume(1));
  EXPECT_FALSE(b->setVolume(-10001));
  EXPECT_EQ(b->volume(), -10000);
  // The volume a buffer starts with is recorded.
  b->setVolume(-250);
  b->play();
  EXPECT_EQ(rec.starts().back().volume, -250);
}

TEST_F(SoundTest, MixesBuffersWithSaturationAndConvertsTheirFormats) {
  auto a = Buffer(Wav(22050, 100, 30000));
  auto b = Buffer(Wav(22050, 100, 30000));
  a->play();
  b->play();
  EXPECT_EQ(Left(1)[0], 32767);

  // 8-bit stereo at half the rate: unsigned bytes around 128, each frame lasting two of ours.
  std::string eight = Riff(Chunk("fmt ", Fmt(1, 2, 11025, 8)) + Chunk("data", std::string("\xff\x00\xff\x00", 4)));
  auto c = Buffer(eight);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->frames(), 2u);
  a->stop();
  b->stop();
  c->play();
  std::vector<int16_t> s = rec.render(5);
  EXPECT_EQ(s[0], 127 * 256);
  EXPECT_EQ(s[1], -128 * 256);
  EXPECT_EQ(s[6], 127 * 256);  // frame 3 still on the second source frame
  EXPECT_EQ(s[8], 0);          // frame 4: played out
  EXPECT_FALSE(c->playing());
}

TEST_F(SoundTest, TheClipVoiceTakesOneClipAtATime) {
  TempProgramDir dir;
  dir.write("Wave/a.wav", Wav(22050, 1000, 1000));
  dir.write("Wave/b.wav", Wav(22050, 1000, 3000));
  dir.write("Wave/bad.wav", "RIFF");
  auto buf = Buffer(Wav(22050, 1000, 500));
  buf->setVolume(-10000);  // buffer volumes leave the clip alone
  EXPECT_TRUE(pf::playSound("P:\\Wave\\A.WAV"));
  EXPECT_EQ(Left(1)[0], 1000);
  EXPECT_TRUE(pf::playSound("P:\\Wave\\b.wav", pf::kSndAsync | pf::kSndFilename | pf::kSndNoDefault));
  EXPECT_EQ(Left(1)[0], 3000);  // a alone stopped
  EXPECT_TRUE(pf::soundPlaying());

  // A clip that cannot play still stops the one before, and nothing plays in its place.
  EXPECT_FALSE(pf::playSound("P:\\Wave\\bad.wav"));
  EXPECT_FALSE(pf::playSound("P:\\Wave\\missing.wav"));
  EXPECT_FALSE(pf::soundPlaying());
  EXPECT_EQ(Left(1)[0], 0);

  ASSERT_EQ(rec.starts().size(), 2u);
  EXPECT_TRUE(rec.starts()[0].clip);
  EXPECT_EQ(rec.starts()[0].name, "P:\\Wave\\A.WAV");

  // Beside a buffer, mixed.
  buf->setVolume(0);
  buf->play();
  pf::playSound("P:\\Wave\\a.wav");
  EXPECT_EQ(Left(1)[0], 1500);
}

TEST_F(SoundTest, NothingPlaysWithoutAnOutput) {
  auto b = Buffer(Wav());
  b->play();
  pf::setAudioOutput(nullptr);  // as when the device goes: everything falls silent
  EXPECT_FALSE(b->playing());
  EXPECT_FALSE(b->play());
  EXPECT_FALSE(pf::playSound("P:\\nothing.wav"));
  pf::setAudioOutput(&rec);
}

}  // namespace
