#include "DisplayFixture.h"

#include <cstdio>
#include <map>

#include <gd.h>
#include <jpeglib.h>

namespace displaytest {

std::string MakeBmp(int w, int h, const std::vector<Rgb>& px, int bits, bool topDown) {
  std::vector<Rgb> pal;
  std::map<uint32_t, int> index;
  if (bits == 8)
    for (const Rgb& c : px) {
      uint32_t k = (c.r << 16) | (c.g << 8) | c.b;
      if (!index.count(k)) {
        index[k] = static_cast<int>(pal.size());
        pal.push_back(c);
      }
    }
  int stride = ((w * bits + 31) / 32) * 4;
  int palBytes = bits == 8 ? static_cast<int>(pal.size()) * 4 : 0;
  std::string s = "BM";
  put32(s, 14 + 40 + palBytes + stride * h);
  put32(s, 0);
  put32(s, 14 + 40 + palBytes);
  put32(s, 40);
  put32(s, static_cast<uint32_t>(w));
  put32(s, static_cast<uint32_t>(topDown ? -h : h));
  put16(s, 1);
  put16(s, static_cast<uint32_t>(bits));
  put32(s, 0);
  put32(s, static_cast<uint32_t>(stride * h));
  put32(s, 2835);
  put32(s, 2835);
  put32(s, bits == 8 ? static_cast<uint32_t>(pal.size()) : 0);
  put32(s, 0);
  for (const Rgb& c : pal) {
    s.push_back(static_cast<char>(c.b));
    s.push_back(static_cast<char>(c.g));
    s.push_back(static_cast<char>(c.r));
    s.push_back(0);
  }
  for (int r = 0; r < h; ++r) {
    int y = topDown ? r : h - 1 - r;
    std::string row;
    for (int x = 0; x < w; ++x) {
      const Rgb& c = px[static_cast<size_t>(y) * w + x];
      switch (bits) {
        case 8: row.push_back(static_cast<char>(index[(c.r << 16) | (c.g << 8) | c.b])); break;
        case 16: put16(row, static_cast<uint32_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3))); break;
        case 24:
          row.push_back(static_cast<char>(c.b));
          row.push_back(static_cast<char>(c.g));
          row.push_back(static_cast<char>(c.r));
          break;
        case 32: put32(row, static_cast<uint32_t>((c.r << 16) | (c.g << 8) | c.b)); break;
      }
    }
    row.resize(static_cast<size_t>(stride), 0);
    s += row;
  }
  return s;
}

std::string MakeRle8(int w, int h, Rgb c0, Rgb c1) {
  std::string data;
  for (int y = 0; y < h; ++y) {
    int run = w / 2;
    data.push_back(static_cast<char>(run));
    data.push_back(1);
    int rest = w - run;  // an absolute run of 0 and 1 alternating (at least 3 long)
    data.push_back(0);
    data.push_back(static_cast<char>(rest));
    for (int i = 0; i < rest; ++i) data.push_back(static_cast<char>(i & 1));
    if (rest & 1) data.push_back(0);
    data.push_back(0);
    data.push_back(0);  // end of line
  }
  data.push_back(0);
  data.push_back(1);  // end of picture
  std::string s = "BM";
  put32(s, 14 + 40 + 8 + static_cast<uint32_t>(data.size()));
  put32(s, 0);
  put32(s, 14 + 40 + 8);
  put32(s, 40);
  put32(s, static_cast<uint32_t>(w));
  put32(s, static_cast<uint32_t>(h));
  put16(s, 1);
  put16(s, 8);
  put32(s, 1);  // RLE8
  put32(s, static_cast<uint32_t>(data.size()));
  put32(s, 0);
  put32(s, 0);
  put32(s, 2);
  put32(s, 0);
  for (const Rgb& c : {c0, c1}) {
    s.push_back(static_cast<char>(c.b));
    s.push_back(static_cast<char>(c.g));
    s.push_back(static_cast<char>(c.r));
    s.push_back(0);
  }
  return s + data;
}

std::string MakeJpeg(int w, int h, Rgb c) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buf, &size);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) {
    row[x * 3] = c.r;
    row[x * 3 + 1] = c.g;
    row[x * 3 + 2] = c.b;
  }
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buf), size);
  jpeg_destroy_compress(&cinfo);
  free(buf);
  return out;
}

std::string MakeGif(int w, int h, const std::vector<Rgb>& palette, const std::vector<int>& idx, int transparent) {
  gdImagePtr im = gdImageCreate(w, h);
  for (const Rgb& c : palette) gdImageColorAllocate(im, c.r, c.g, c.b);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) gdImageSetPixel(im, x, y, idx[static_cast<size_t>(y) * w + x]);
  if (transparent >= 0) gdImageColorTransparent(im, transparent);
  int size = 0;
  void* data = gdImageGifPtr(im, &size);
  std::string out(static_cast<char*>(data), static_cast<size_t>(size));
  gdFree(data);
  gdImageDestroy(im);
  return out;
}

DisplayTest::DisplayTest(const pf::DDPIXELFORMAT& desktop) {
  pf::setDesktopFormat(desktop);
  bFullScreen = 0;
  ClearPictures();
  ClearTerminate();
  ClearPictureFailure();
  pf::DirectDrawCreate(nullptr, &lpDD);
  lpDD->SetCooperativeLevel(nullptr, pf::DDSCL_NORMAL);
}

DisplayTest::~DisplayTest() {
  ClearPictures();  // the tests release their own surfaces
  if (lpDD) lpDD->Release();
  lpDD = nullptr;
  pf::setDesktopFormat(pf::formatRgb32());
  ClearTerminate();
  ClearPictureFailure();
}

}  // namespace displaytest
