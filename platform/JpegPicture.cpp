/*
 * Keeps a JPEG file's bytes and decodes them from memory through libjpeg; decodeTo builds a whole
 * RGB bitmap on top of decodeRows, which streams rows to two callbacks. Fatal libjpeg errors call
 * onError, which jumps back to the setjmp in decodeRows, where the decompressor is destroyed and
 * libjpeg's message returned.
 */
#include "platform/JpegPicture.h"

#include <csetjmp>
#include <cstring>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include "platform/FileIo.h"

namespace pf {

namespace {

struct ErrorJump {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo) {
  // The cast holds because mgr is ErrorJump's first member and cinfo->err points at it.
  auto* e = reinterpret_cast<ErrorJump*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->text);
  std::longjmp(e->jump, 1);
}

void onMessage(j_common_ptr) {}  // warnings stay quiet

}  // namespace

bool JpegPicture::loadFromFile(std::string_view gamePath, std::string* error) {
  bytes_.clear();
  // Files over 256 MiB are refused.
  if (!readFile(gamePath, bytes_, 256u << 20)) {
    bytes_.clear();
    if (error) *error = "cannot read the file";
    return false;
  }
  return true;
}

bool JpegPicture::decodeTo(Bitmap& out, std::string* error) const {
  out.clear();
  // The pixels live on the heap: nothing the jump back may find stale is changed after setjmp.
  auto rgb = std::make_unique<std::vector<uint8_t>>();
  int w = 0, h = 0;
  const bool ok = decodeRows(
      [&](int ww, int hh) {
        w = ww;
        h = hh;
        rgb->assign(static_cast<size_t>(w) * h * 3, 0);
        return true;
      },
      [&](int y, const uint8_t* row) { std::memcpy(rgb->data() + static_cast<size_t>(y) * w * 3, row, static_cast<size_t>(w) * 3); },
      error);
  if (ok) out.assign(w, h, std::move(*rgb));
  return ok;
}

bool JpegPicture::decodeRows(const std::function<bool(int w, int h)>& size,
                             const std::function<void(int y, const uint8_t* rgb)>& row, std::string* error) const {
  if (bytes_.empty()) {
    if (error) *error = "no data";
    return false;
  }
  jpeg_decompress_struct cinfo{};
  ErrorJump err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onError;
  err.mgr.output_message = onMessage;
  auto line = std::make_unique<std::vector<uint8_t>>();
  // Non-zero only on the way back from onError, after err.text has been filled.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    if (error) *error = err.text;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes_.data()), static_cast<unsigned long>(bytes_.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  // Checked on the header, before jpeg_start_decompress allocates anything: a side over kMaxSide
  // or width times height over kMaxPixels stops here.
  if (cinfo.image_width > static_cast<JDIMENSION>(Bitmap::kMaxSide) ||
      cinfo.image_height > static_cast<JDIMENSION>(Bitmap::kMaxSide) ||
      int64_t{cinfo.image_width} * cinfo.image_height > Bitmap::kMaxPixels) {
    jpeg_destroy_decompress(&cinfo);
    if (error) *error = "picture too large";
    return false;
  }
  jpeg_start_decompress(&cinfo);
  int w = static_cast<int>(cinfo.output_width);
  int h = static_cast<int>(cinfo.output_height);
  // A false from the size callback is reported with the same colour-layout message.
  if (cinfo.output_components != 3 || w <= 0 || h <= 0 || !size(w, h)) {
    jpeg_destroy_decompress(&cinfo);
    if (error) *error = "unexpected colour layout";
    return false;
  }
  line->assign(static_cast<size_t>(w) * 3, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    // output_scanline is read before jpeg_read_scanlines advances it, so y is the index of the row
    // about to be decoded.
    const int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW r = line->data();
    jpeg_read_scanlines(&cinfo, &r, 1);
    row(y, line->data());
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace pf
