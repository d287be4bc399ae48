/*
 * Builds test pictures in memory and a display object for the display tests. The picture makers
 * encode with libjpeg or gd, copy the encoded bytes into a string, and free the library's buffer.
 * The fixture sets the emulated desktop format before it creates the display object, and its
 * destructor puts a 32-bit desktop back.
 */
#include "DisplayFixture.h"

#include <cstdio>

#include <gd.h>
#include <jpeglib.h>

namespace displaytest {

std::string MakeJpeg(int w, int h, Rgb c) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // libjpeg allocates buf and sets size as it writes, so both are only final after
  // jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buf, &size);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // The image is one colour, so this single row is written for every scanline.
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
  // The bytes are copied out before the libjpeg buffer is freed.
  std::string out(reinterpret_cast<char*>(buf), size);
  jpeg_destroy_compress(&cinfo);
  free(buf);
  return out;
}

std::string MakeGif(int w, int h, const std::vector<Rgb>& palette, const std::vector<int>& idx, int transparent) {
  gdImagePtr im = gdImageCreate(w, h);
  // Colours go into a fresh palette in order, so entry i is index i; idx needs w*h row-major
  // entries.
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
  // The desktop format is set first because a primary surface takes the desktop's format.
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
