#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "CxImage/CxIOFile.h"
#include "CxImage/CxImage.h"
#include "CxImage/CxImageWMF.h"
#include "ImageTestUtil.h"
#include "support/TempDir.h"

namespace {

const std::string kPng = imgtest::makePng(2, 1, 8, 2, {"abcdef"});

// Counts the rewinds the dispatcher makes, over a stream in memory.
class CountingFile : public CxFile {
 public:
  explicit CountingFile(std::string data) : data_(std::move(data)) {}
  bool Close() override { return true; }
  size_t Read(void* buf, size_t size, size_t count) override {
    if (size == 0) return 0;
    size_t n = std::min(count, (data_.size() - pos_) / size);
    std::memcpy(buf, data_.data() + pos_, n * size);
    pos_ += n * size;
    return n;
  }
  size_t Write(const void*, size_t, size_t) override { return 0; }
  bool Seek(int32_t offset, int origin) override {
    ++seeks;
    int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? int64_t(pos_) : int64_t(data_.size());
    if (base + offset < 0 || base + offset > int64_t(data_.size())) return false;
    pos_ = size_t(base + offset);
    return true;
  }
  int32_t Tell() override { return tellFails ? -1 : int32_t(pos_); }
  int32_t Size() override { return int32_t(data_.size()); }
  bool Flush() override { return true; }
  bool Eof() override { return pos_ >= data_.size(); }
  int32_t Error() override { return 0; }
  int32_t GetC() override { return pos_ < data_.size() ? uint8_t(data_[pos_++]) : -1; }
  int seeks = 0;
  bool tellFails = false;

 private:
  std::string data_;
  size_t pos_ = 0;
};

TEST(CxImageLoad, MissingFileKeepsTheText) {
  TempProgramDir dir;
  CxImage img;
  img.Create(0, 0, 8);  // leaves a text behind
  EXPECT_FALSE(img.Load("P:\\Graphic\\none.png", CXIMAGE_FORMAT_PNG));
  EXPECT_STREQ(img.GetLastError(), "CxImage::Create : width and height must be greater than zero");
}

TEST(CxImageLoad, GamePathsAndFallback) {
  TempProgramDir dir;
  dir.write("Graphic/pai/1-1.png", kPng);
  dir.write("Graphic/text.png", "this is not a picture at all");
  CxImage img;
  ASSERT_TRUE(img.Load("P:\\graphic\\PAI\\1-1.png", CXIMAGE_FORMAT_PNG)) << img.GetLastError();
  EXPECT_EQ(img.GetWidth(), 2u);
  EXPECT_EQ(img.GetType(), uint32_t(CXIMAGE_FORMAT_PNG));

  // Asked for as PNG, a file of nothing known: the PNG decoder's own text, not the generic one;
  // the picture held before stays.
  EXPECT_FALSE(img.Load("P:\\Graphic\\text.png", CXIMAGE_FORMAT_PNG));
  EXPECT_STREQ(img.GetLastError(), "Not a PNG file");
  EXPECT_EQ(img.GetWidth(), 2u);
  EXPECT_TRUE(img.IsValid());

  for (uint32_t type : {0u, 16u}) {
    CxImage other;
    EXPECT_FALSE(other.Load("P:\\Graphic\\text.png", type));
    if (type == 0) {
      EXPECT_STREQ(other.GetLastError(), "Decode: Unknown or wrong format");
    }
  }
  // A PNG asked for as a type whose decoder refuses it loads through the fallback.
  CxImage viaFallback;
  EXPECT_TRUE(viaFallback.Load("P:\\Graphic\\pai\\1-1.png", CXIMAGE_FORMAT_BMP));
  EXPECT_EQ(viaFallback.GetType(), uint32_t(CXIMAGE_FORMAT_PNG));
}

// A picture over the pixel budget (16 M pixels, the game's pictures many times over) is refused
// before it is made: the picture held before stays, and the error log names the file.
TEST(CxImageLoad, PictureOverTheBudgetIsRefusedAndLogged) {
  EXPECT_EQ(CxImage::GetPixelBudget(), uint64_t{1} << 24);
  CxImage most(4096, 4096, 1);
  EXPECT_TRUE(most.IsValid());

  // 20000 x 20000 grey pixels claimed by a small file (a chunk after the data gives it the size
  // such rows could compress to).
  std::string huge = imgtest::makePng(20000, 20000, 1, 0, {std::string(2500, '\0')});
  std::string tail = huge.substr(huge.size() - 12);
  huge.resize(huge.size() - 12);
  imgtest::chunk(huge, "ruLe", std::string(60000, 'x'));
  huge += tail;

  TempProgramDir dir;
  dir.write("graphic/itemwin/bg.png", kPng);
  CxImage img;
  ASSERT_TRUE(img.Load("P:\\graphic\\itemwin\\bg.png", CXIMAGE_FORMAT_PNG)) << img.GetLastError();
  dir.write("graphic/itemwin/bg.png", huge);
  for (uint32_t type : {CXIMAGE_FORMAT_PNG, CXIMAGE_FORMAT_UNKNOWN}) {
    SCOPED_TRACE(type);
    std::filesystem::remove(dir.path() / "ErrLog.txt");
    EXPECT_FALSE(img.Load("P:\\graphic\\itemwin\\bg.png", type));
    EXPECT_EQ(img.GetWidth(), 2u);
    EXPECT_TRUE(img.IsValid());
    EXPECT_STREQ(img.GetLastError(), type ? "CxImage::Create : picture larger than the pixel budget"
                                          : "Decode: Unknown or wrong format");
    EXPECT_EQ(dir.read("ErrLog.txt"),
              "Picture refused, 20000x20000 pixels is more than 16777216: P:\\graphic\\itemwin\\bg.png\r\n");
  }
}

bool libwmfLoaded() {
  return imgtest::readFile("/proc/self/maps").find("libwmf") != std::string::npos;
}

// libwmf is opened by the first metafile played, not before (other files tried through every
// decoder do not open it); when it cannot be opened, playing fails with the reason and nothing
// else changes.
TEST(CxImageLoad, MetafilePlayerIsOpenedOnlyForAMetafile) {
  const std::string wmf = imgtest::readFile(std::filesystem::path(MJ_SOURCE_DIR) / "tests/data/wmf/ellipse.wmf");
  ASSERT_FALSE(wmf.empty());
  EXPECT_FALSE(libwmfLoaded());
  CxImage img;
  EXPECT_FALSE(imgtest::decode(img, "no picture in here at all, whatever it is asked for as", 0));
  EXPECT_FALSE(libwmfLoaded());

  CxImageWMF::SetPlayerLibrary("libwmf-none.so.7");
  ASSERT_TRUE(imgtest::decode(img, kPng, CXIMAGE_FORMAT_PNG));
  EXPECT_FALSE(imgtest::decode(img, wmf, CXIMAGE_FORMAT_WMF));
  EXPECT_EQ(std::string(img.GetLastError()).rfind("cannot play WMF: libwmf-none.so.7", 0), 0u) << img.GetLastError();
  EXPECT_EQ(img.GetWidth(), 2u);
  EXPECT_FALSE(libwmfLoaded());

  CxImageWMF::SetPlayerLibrary(CxImageWMF::kPlayerLibrary);
  ASSERT_TRUE(imgtest::decode(img, wmf, CXIMAGE_FORMAT_WMF)) << img.GetLastError();
  EXPECT_EQ(img.GetWidth(), 96u);
  EXPECT_TRUE(libwmfLoaded());
}

TEST(CxImageDecode, AnyTypeTriesEachDecoderFromTheSameStart) {
  CountingFile file(kPng);
  CxImage img;
  ASSERT_TRUE(img.Decode(&file, CXIMAGE_FORMAT_UNKNOWN)) << img.GetLastError();
  EXPECT_GE(file.seeks, 4);  // BMP, JPG, ICO and GIF failed first, each followed by a rewind
  EXPECT_EQ(img.GetType(), uint32_t(CXIMAGE_FORMAT_PNG));

  CountingFile lost(kPng);
  lost.tellFails = true;  // no position to come back to: nothing is tried
  EXPECT_FALSE(img.Decode(&lost, CXIMAGE_FORMAT_UNKNOWN));
  EXPECT_STREQ(img.GetLastError(), "Decode: Unknown or wrong format");
  EXPECT_EQ(img.GetWidth(), 2u);

  EXPECT_FALSE(img.Decode(nullptr, CXIMAGE_FORMAT_PNG));
  CountingFile any(kPng);
  EXPECT_FALSE(img.Decode(&any, 99));
  EXPECT_STREQ(img.GetLastError(), "Decode: Unknown or wrong format");
}

TEST(CxIOFileTest, StreamOperations) {
  std::string data = "hello";
  std::FILE* f = fmemopen(data.data(), data.size(), "rb");
  {
    CxIOFile file(f);
    EXPECT_EQ(file.Size(), 5);
    EXPECT_EQ(file.GetC(), 'h');
    EXPECT_EQ(file.Tell(), 1);
    char buf[8];
    EXPECT_EQ(file.Read(buf, 2, 3), 2u);  // whole items only
    EXPECT_TRUE(file.Seek(-1, SEEK_END));
    EXPECT_EQ(file.GetC(), 'o');
    EXPECT_EQ(file.GetC(), -1);
    EXPECT_TRUE(file.Eof());
    EXPECT_TRUE(file.Close());  // not its stream: left open
  }
  EXPECT_EQ(std::fseek(f, 0, SEEK_SET), 0);
  std::fclose(f);
  CxIOFile none;
  EXPECT_EQ(none.Size(), -1);
  EXPECT_EQ(none.Read(nullptr, 1, 1), 0u);
  EXPECT_EQ(none.GetC(), -1);
  EXPECT_TRUE(none.Eof());
  EXPECT_FALSE(none.Seek(0, SEEK_SET));
}

}  // namespace
