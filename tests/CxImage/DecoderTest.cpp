// The decoders of every format but PNG: pictures written by other tools, compared pixel by pixel
// with another tool's reading; the dispatcher finding each format by itself; damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CxImage/CxImage.h"
#include "ImageTestUtil.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct Case {
  std::string name;
  uint32_t type = 0;
  int tolerance = 0;
  bool alpha = false;
};

struct Reference {
  int w = 0, h = 0;
  std::string rgba;
};

Reference readReference(const fs::path& p) {
  Reference r;
  const std::string all = imgtest::readFile(p);
  const size_t nl = all.find('\n');
  if (nl == std::string::npos) return r;
  std::istringstream(all.substr(0, nl)) >> r.w >> r.h;
  r.rgba = all.substr(nl + 1);
  return r;
}

// A pixel the way a viewer shows it: transparency by alpha plane, transparent index or colour.
void shownAt(CxImage& img, int x, int yFromTop, int out[4]) {
  const int y = static_cast<int>(img.GetHeight()) - 1 - yFromTop;
  RGBQUAD c = img.GetPixelColor(x, y, false);
  out[0] = c.rgbRed;
  out[1] = c.rgbGreen;
  out[2] = c.rgbBlue;
  out[3] = 255;
  if (img.AlphaIsValid()) {
    out[3] = img.AlphaGet(x, y);
  } else if (img.GetTransIndex() >= 0) {
    if (img.IsIndexed()) {
      if (img.GetPixelIndex(x, y) == img.GetTransIndex()) out[3] = 0;
    } else {
      RGBQUAD t = img.GetTransColor();
      if (t.rgbRed == c.rgbRed && t.rgbGreen == c.rgbGreen && t.rgbBlue == c.rgbBlue) out[3] = 0;
    }
  }
}

class DecoderConformance : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_ = std::make_unique<TempDir>();
    dir_ = tmp_->path();
    const std::string cmd = std::string("/usr/bin/python3 '") + MJ_DECODERS_REFERENCE_SCRIPT +
                            "' '" + dir_.string() + "'";
    scriptOk_ = std::system(cmd.c_str()) == 0;
    std::ifstream in(dir_ / "manifest.txt");
    Case c;
    int alpha = 0;
    while (in >> c.name >> c.type >> c.tolerance >> alpha) {
      c.alpha = alpha != 0;
      cases_.push_back(c);
    }
  }
  static void TearDownTestSuite() { tmp_.reset(); }
  static inline std::unique_ptr<TempDir> tmp_;
  static inline fs::path dir_;
  static inline std::vector<Case> cases_;
  static inline bool scriptOk_ = false;
};

// Every file decodes, asked for by its own type, to what the other tool reads from it.
TEST_F(DecoderConformance, EveryFileMatchesAnotherReader) {
  ASSERT_TRUE(scriptOk_) << "the reference script failed";
  ASSERT_GE(cases_.size(), 50u);
  for (const Case& c : cases_) {
    SCOPED_TRACE(c.name);
    const std::string bytes = imgtest::readFile(dir_ / c.name);
    const Reference ref = readReference(dir_ / (c.name + ".rgba"));
    ASSERT_EQ(ref.rgba.size(), size_t(ref.w) * ref.h * 4);
    CxImage img;
    ASSERT_TRUE(imgtest::decode(img, bytes, c.type)) << img.GetLastError();
    ASSERT_EQ(int(img.GetWidth()), ref.w);
    ASSERT_EQ(int(img.GetHeight()), ref.h);
    if (c.tolerance < 0) continue;
    int worst = 0, wx = 0, wy = 0;
    for (int y = 0; y < ref.h; ++y)
      for (int x = 0; x < ref.w; ++x) {
        int ours[4];
        shownAt(img, x, y, ours);
        const uint8_t* theirs = reinterpret_cast<const uint8_t*>(ref.rgba.data()) + 4 * (y * ref.w + x);
        if (c.alpha) {
          const bool clearOurs = ours[3] == 0, clearTheirs = theirs[3] == 0;
          if (clearOurs != clearTheirs || std::abs(ours[3] - theirs[3]) > c.tolerance) {
            ADD_FAILURE() << "alpha at " << x << "," << y << ": " << ours[3] << " vs " << int(theirs[3]);
            return;
          }
          if (clearOurs) continue;
        }
        for (int k = 0; k < 3; ++k)
          if (std::abs(ours[k] - theirs[k]) > worst) {
            worst = std::abs(ours[k] - theirs[k]);
            wx = x;
            wy = y;
          }
      }
    EXPECT_LE(worst, c.tolerance) << "worst pixel at " << wx << "," << wy;
  }
}

// Asked for with type 0, the dispatcher finds each format by itself; the formats of the last
// decoder keep type 0.
TEST_F(DecoderConformance, TypeZeroFindsEachFormat) {
  ASSERT_TRUE(scriptOk_);
  for (const Case& c : cases_) {
    SCOPED_TRACE(c.name);
    CxImage img;
    ASSERT_TRUE(imgtest::decode(img, imgtest::readFile(dir_ / c.name), CXIMAGE_FORMAT_UNKNOWN))
        << img.GetLastError();
    EXPECT_EQ(img.GetType(), c.type >= CXIMAGE_FORMAT_JP2 ? 0u : c.type);
  }
}

// Cut and damaged copies of every file: refused or decoded, never a crash, and a refused one
// leaves the picture held before as it was.
TEST_F(DecoderConformance, DamagedFilesAreRefusedOrDecodedSafely) {
  ASSERT_TRUE(scriptOk_);
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245 + 12345;
    return seed >> 8;
  };
  for (const Case& c : cases_) {
    SCOPED_TRACE(c.name);
    const std::string bytes = imgtest::readFile(dir_ / c.name);
    std::vector<std::string> damaged;
    for (size_t cut : {size_t{0}, size_t{1}, size_t{8}, size_t{20}, bytes.size() / 3,
                       bytes.size() / 2, bytes.size() - 1})
      damaged.push_back(bytes.substr(0, std::min(cut, bytes.size())));
    for (int i = 0; i < 24; ++i) {
      std::string d = bytes;
      const size_t header = std::min<size_t>(d.size(), 64);
      for (int k = 0; k < 3; ++k) {
        const size_t at = (i % 2 == 0 && header) ? next() % header : next() % d.size();
        d[at] = static_cast<char>(next());
      }
      damaged.push_back(d);
    }
    for (const std::string& d : damaged) {
      for (uint32_t type : {c.type, 0u}) {
        CxImage img(5, 4, 24, CXIMAGE_FORMAT_BMP);
        if (imgtest::decode(img, d, type)) {
          EXPECT_TRUE(img.IsValid());
          EXPECT_GT(img.GetWidth(), 0u);
        } else {
          EXPECT_EQ(img.GetWidth(), 5u);
          EXPECT_TRUE(img.IsValid());
        }
      }
    }
  }
}

}  // namespace

namespace {

// Resolution from the EXIF block (100 per centimetre is 254 DPI) or from the JFIF density.
TEST_F(DecoderConformance, JpegResolution) {
  ASSERT_TRUE(scriptOk_);
  CxImage exif, jfif;
  ASSERT_TRUE(imgtest::decode(exif, imgtest::readFile(dir_ / "exif_cm.jpg"), CXIMAGE_FORMAT_JPG));
  EXPECT_EQ(exif.GetXDPI(), 254);
  EXPECT_EQ(exif.GetYDPI(), 254);
  ASSERT_TRUE(imgtest::decode(jfif, imgtest::readFile(dir_ / "jfif_300.jpg"), CXIMAGE_FORMAT_JPG));
  EXPECT_EQ(jfif.GetXDPI(), 300);
}

// Pages of a TIFF and images of an icon, by frame number; one past the last is refused.
TEST_F(DecoderConformance, PagesAndIconImagesByFrame) {
  ASSERT_TRUE(scriptOk_);
  const std::string tif = imgtest::readFile(dir_ / "pages.tif");
  const std::string ico = imgtest::readFile(dir_ / "three.ico");
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    CxImage t, i;
    t.SetFrame(frame);
    i.SetFrame(frame);
    const bool tOk = imgtest::decode(t, tif, CXIMAGE_FORMAT_TIF);
    const bool iOk = imgtest::decode(i, ico, CXIMAGE_FORMAT_ICO);
    EXPECT_EQ(tOk, frame < 3);
    EXPECT_EQ(iOk, frame < 3);
    if (frame < 3) {
      EXPECT_EQ(t.GetWidth(), 8u + 4 * frame);
      EXPECT_EQ(t.GetPixelColor(1, 1).rgbRed, 60 * frame);
      EXPECT_EQ(t.GetNumFrames(), 3);
      EXPECT_EQ(i.GetWidth(), 8u + 4 * frame);
      EXPECT_EQ(i.GetNumFrames(), 3);
    } else {
      EXPECT_STREQ(t.GetLastError(), "Error: page not present in TIFF file");
    }
  }
}

}  // namespace
