// JPEG 2000 goes through OpenJPEG; PGX, PNM and Sun raster through small readers that follow
// JasPer's reading of those formats. All of them end in one picture model and one bridge.
#include "CxImage/CxImageJAS.h"

#include <openjpeg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CxImage/CxImageRead.h"

namespace {

// Colour model of the decoded planes; Unknown is resolved in toSrgb8 from the number of planes.
enum class Space { Unknown, SRGB, Grey, SYCC };

// One plane of samples with its own size, bit precision and signedness; planes of one picture may
// differ in size, and toSrgb8 scales them to the first.
struct Component {
  uint32_t w = 0, h = 0;
  int prec = 8;
  bool sgnd = false;
  std::vector<int32_t> data;  // w * h samples, top row first
};

struct Picture {
  std::vector<Component> comps;
  Space space = Space::Unknown;
};

// Samples a picture may hold in all; larger ones fail before their data is read.
uint64_t sampleLimit() {
  // With a pixel budget, each pixel may take up to four samples; without one, the limit is 2^28
  // samples.
  const uint64_t budget = CxImage::GetPixelBudget();
  return budget ? budget * 4 : uint64_t{1} << 28;
}

bool allocComponents(Picture& pic, uint32_t n, uint32_t w, uint32_t h, int prec, bool sgnd) {
  // The product is formed in 64 bits, so 65536 x 65536 x 3 is compared without wrapping; zero
  // dimensions fail.
  if (w == 0 || h == 0 || uint64_t{w} * h * n > sampleLimit()) return false;
  // assign replaces any planes already in the picture.
  pic.comps.assign(n, Component{});
  for (Component& c : pic.comps) {
    c.w = w;
    c.h = h;
    c.prec = prec;
    c.sgnd = sgnd;
    c.data.assign(size_t{w} * h, 0);
  }
  return true;
}

// --- JPEG 2000 through OpenJPEG --------------------------------------------------------------

struct OpjSource {
  CxFile* file;
  // File offset where the stream begins; opjSeek counts its targets from here.
  int32_t start;
};

OPJ_SIZE_T opjRead(void* buf, OPJ_SIZE_T n, void* user) {
  OpjSource* s = static_cast<OpjSource*>(user);
  const size_t got = s->file->Read(buf, 1, n);
  // A zero-byte read is reported as (OPJ_SIZE_T)-1, which OpenJPEG takes as end of stream.
  return got ? got : static_cast<OPJ_SIZE_T>(-1);
}
OPJ_OFF_T opjSkip(OPJ_OFF_T n, void* user) {
  OpjSource* s = static_cast<OpjSource*>(user);
  // Skips are relative to the current position; a distance outside int32 range returns -1 because
  // Seek takes an int32.
  if (n < INT32_MIN || n > INT32_MAX || !s->file->Seek(static_cast<int32_t>(n), SEEK_CUR)) return -1;
  return n;
}
OPJ_BOOL opjSeek(OPJ_OFF_T n, void* user) {
  OpjSource* s = static_cast<OpjSource*>(user);
  // OpenJPEG's seek targets count from the stream start, so start is added; negative targets fail.
  const int64_t at = int64_t{s->start} + n;
  if (n < 0 || at > INT32_MAX) return OPJ_FALSE;
  return s->file->Seek(static_cast<int32_t>(at), SEEK_SET) ? OPJ_TRUE : OPJ_FALSE;
}
// Errors, warnings and info messages from OpenJPEG are all dropped.
void opjQuiet(const char*, void*) {}

// Whether the file can hold the tiles its codestream's SIZ segment asks for: a codestream has a
// tile-part for every tile, at least a 12-byte SOT segment and a 2-byte SOD. OpenJPEG sets every
// tile up while it reads the header, so this is checked first. A JP2 file's codestream is the
// contents of its 'jp2c' box. The stream is left where it was.
bool tilesFitFile(CxFile* f, bool jp2) {
  const int32_t start = f->Tell(), size = f->Size();
  if (start < 0 || size < start) return true;  // OpenJPEG will find what is wrong
  int64_t at = start;
  bool fits = true;
  // Walks the JP2 boxes: each starts with a 4-byte big-endian length and a 4-byte type.
  while (jp2) {
    uint8_t b[16];
    if (!f->Seek(static_cast<int32_t>(at), SEEK_SET) || !cxread::readAll(f, b, 8)) break;
    uint64_t len = cxread::be32(b), head = 8;
    // A length of 1 means a 64-bit length follows, making the header 16 bytes; a length of 0 means
    // the box runs to end of file.
    if (len == 1) {
      if (!cxread::readAll(f, b + 8, 8)) break;
      len = (uint64_t{cxread::be32(b + 8)} << 32) | cxread::be32(b + 12);
      head = 16;
    } else if (len == 0) {
      len = uint64_t(size - at);
    }
    if (std::memcmp(b + 4, "jp2c", 4) == 0) {
      at += int64_t(head);
      jp2 = false;
    } else if (len < head || len >= uint64_t(size - at)) {
      at = size;  // no codestream box
    } else {
      at += int64_t(len);
    }
  }
  uint8_t s[40];
  if (at < size && f->Seek(static_cast<int32_t>(at), SEEK_SET) && cxread::readAll(f, s, 40) &&
      cxread::be16(s) == 0xFF4F && cxread::be16(s + 2) == 0xFF51) {
    const uint64_t xsiz = cxread::be32(s + 8), ysiz = cxread::be32(s + 12);
    const uint64_t xt = cxread::be32(s + 24), yt = cxread::be32(s + 28);
    const uint64_t xto = cxread::be32(s + 32), yto = cxread::be32(s + 36);
    if (xt && yt && xsiz > xto && ysiz > yto) {
      // Tiles per axis round up: width 1000, offset 0 and tile width 256 give 4 columns, so a 4 x
      // 4 grid needs at least 16 x 14 = 224 bytes.
      const uint64_t tiles = ((xsiz - xto + xt - 1) / xt) * ((ysiz - yto + yt - 1) / yt);
      fits = tiles * 14 <= uint64_t(size - at);
    }
  }
  // The position is restored on every path, so the decoder starts where this check started.
  f->Seek(start, SEEK_SET);
  return fits;
}

bool decodeJpeg2000(CxFile* f, bool jp2, Picture& pic) {
  if (!tilesFitFile(f, jp2)) return false;
  // The start is taken after tilesFitFile has put the position back.
  OpjSource src{f, f->Tell()};
  const int32_t size = f->Size();
  if (src.start < 0 || size < src.start) return false;
  opj_codec_t* codec = opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  if (!codec) return false;
  opj_set_error_handler(codec, opjQuiet, nullptr);
  opj_set_warning_handler(codec, opjQuiet, nullptr);
  opj_set_info_handler(codec, opjQuiet, nullptr);
  opj_dparameters_t params;
  opj_set_default_decoder_parameters(&params);
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  opj_image_t* image = nullptr;
  bool ok = false;
  if (stream && opj_setup_decoder(codec, &params)) {
    opj_stream_set_read_function(stream, opjRead);
    opj_stream_set_skip_function(stream, opjSkip);
    opj_stream_set_seek_function(stream, opjSeek);
    opj_stream_set_user_data(stream, &src, nullptr);
    // The byte count from the start to end of file tells OpenJPEG how much data there is.
    opj_stream_set_user_data_length(stream, static_cast<OPJ_UINT64>(size - src.start));
    // Pictures with no planes or more than 64 planes are refused before their sizes are summed.
    if (opj_read_header(stream, codec, &image) && image && image->numcomps > 0 &&
        image->numcomps <= 64) {
      // The sizes are checked before OpenJPEG allocates anything for the pixels.
      uint64_t samples = 0;
      for (OPJ_UINT32 c = 0; c < image->numcomps; ++c) {
        const opj_image_comp_t& ic = image->comps[c];
        // dx and dy are subsampling factors, and 0 is treated as 1. Sizes round up: an image 1001
        // wide with dx 2 has 501 columns.
        const uint64_t dx = std::max<OPJ_UINT32>(ic.dx, 1), dy = std::max<OPJ_UINT32>(ic.dy, 1);
        samples += ((uint64_t{image->x1} - image->x0 + dx - 1) / dx) *
                   ((uint64_t{image->y1} - image->y0 + dy - 1) / dy);
      }
      // Decoding and the end-of-codestream step run only when the total stays within the sample
      // limit.
      if (samples <= sampleLimit() && opj_decode(codec, stream, image) &&
          opj_end_decompress(codec, stream)) {
        ok = true;
        pic.comps.resize(image->numcomps);
        for (OPJ_UINT32 c = 0; c < image->numcomps && ok; ++c) {
          const opj_image_comp_t& ic = image->comps[c];
          Component& out = pic.comps[c];
          out.w = ic.w;
          out.h = ic.h;
          out.prec = static_cast<int>(ic.prec);
          out.sgnd = ic.sgnd != 0;
          // A plane with no data or a zero size fails the whole decode.
          if (!ic.data || ic.w == 0 || ic.h == 0) {
            ok = false;
            break;
          }
          // ic.w * ic.h samples are copied out, top row first, before the OpenJPEG image is
          // destroyed.
          out.data.assign(ic.data, ic.data + size_t{ic.w} * ic.h);
        }
        switch (image->color_space) {
          case OPJ_CLRSPC_SRGB: pic.space = Space::SRGB; break;
          case OPJ_CLRSPC_GRAY: pic.space = Space::Grey; break;
          case OPJ_CLRSPC_SYCC: pic.space = Space::SYCC; break;
          default: pic.space = Space::Unknown; break;
        }
      }
    }
  }
  // Cleanup runs on every path once the codec exists, each object only if it was made.
  if (image) opj_image_destroy(image);
  if (stream) opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  return ok;
}

// --- Text headers ------------------------------------------------------------------------------

// A byte source over the CxFile with one byte of look-ahead.
struct Bytes {
  CxFile* f;
  // -2 means no pending byte; it can be neither a byte value nor the negative end-of-file value
  // get passes on.
  int peeked = -2;
  int get() {
    if (peeked != -2) {
      const int c = peeked;
      peeked = -2;
      return c;
    }
    return f->GetC();
  }
  // Only one byte can be pushed back; a second unget overwrites the first.
  void unget(int c) { peeked = c; }
};

// Skips white space and '#' comments, then reads a signed decimal number.
bool pnmNumber(Bytes& in, int64_t& v) {
  int c = in.get();
  for (;;) {
    // A comment runs to the end of its line, and the loop then skips the line break as white
    // space.
    if (c == '#') {
      while (c >= 0 && c != '\n' && c != '\r') c = in.get();
    } else if (c >= 0 && std::isspace(c)) {
      c = in.get();
    } else {
      break;
    }
  }
  bool neg = false;
  if (c == '-' || c == '+') {
    neg = c == '-';
    c = in.get();
  }
  // A sign with no digit after it fails, and so does end of input.
  if (c < 0 || !std::isdigit(c)) return false;
  v = 0;
  while (c >= 0 && std::isdigit(c)) {
    v = v * 10 + (c - '0');
    // Values fail as soon as they pass INT32_MAX, so v never overflows an int64.
    if (v > INT32_MAX) return false;
    c = in.get();
  }
  if (neg) v = -v;
  // The byte after the number is pushed back for the next reader, which for binary files is the
  // single separator byte.
  in.unget(c);
  return true;
}

// Bits needed to hold maxval: 255 gives 8, 256 gives 9 and 0 gives 0.
int bitsFor(uint64_t maxval) {
  int n = 0;
  while (maxval) {
    ++n;
    maxval >>= 1;
  }
  return n;
}

// --- PNM -------------------------------------------------------------------------------------

bool decodePnm(CxFile* f, Picture& pic) {
  Bytes in{f};
  if (in.get() != 'P') return false;
  // P1..P3 are plain text and P4..P6 binary; P1/P4 are bitmaps, P2/P5 grey and P3/P6 RGB.
  const int kind = in.get() - '0';
  if (kind < 1 || kind > 6) return false;
  int64_t w, h, maxval = 1;
  if (!pnmNumber(in, w) || !pnmNumber(in, h) || w <= 0 || h <= 0) return false;
  // Bitmaps have no maxval and keep 1; any other kind needs a nonzero maxval, and a negative one
  // marks signed samples.
  if (kind != 1 && kind != 4 && (!pnmNumber(in, maxval) || maxval == 0)) return false;
  const bool sgnd = maxval < 0;
  if (sgnd) maxval = -maxval;
  if (maxval > 65535) return false;
  // maxval 255 gives 8-bit precision, 1023 gives 10, and bitmaps give 1.
  const int prec = bitsFor(uint64_t(maxval));
  const uint32_t ncomps = (kind == 3 || kind == 6) ? 3 : 1;
  const bool plain = kind <= 3;
  const bool bits = kind == 1 || kind == 4;
  // One white space byte ends a binary header.
  if (!plain && in.get() < 0) return false;
  const uint64_t W = uint64_t(w), H = uint64_t(h);
  // The data must be large enough before anything is allocated. Plain data is held to a lower
  // bound of one byte per bitmap sample and half a byte per other sample.
  if (!plain) {
    // Binary rows are packed to whole bytes for bitmaps, and take two bytes per sample above
    // maxval 255; a 10 x 10 P6 with maxval 255 needs 300 bytes.
    const uint64_t need = bits ? (W + 7) / 8 * H : W * H * ncomps * (maxval > 255 ? 2 : 1);
    if (!cxread::holds(f, need)) return false;
  } else if (!cxread::holds(f, W * H * ncomps / (bits ? 1 : 2))) {
    return false;
  }
  if (!allocComponents(pic, ncomps, uint32_t(W), uint32_t(H), prec, sgnd)) return false;
  pic.space = ncomps == 3 ? Space::SRGB : Space::Grey;
  std::vector<uint8_t> row;
  if (!plain) row.resize(bits ? (W + 7) / 8 : W * ncomps * (maxval > 255 ? 2 : 1));
  for (uint64_t y = 0; y < H; ++y) {
    if (!plain && !cxread::readAll(f, row.data(), row.size())) return false;
    for (uint64_t x = 0; x < W; ++x) {
      for (uint32_t c = 0; c < ncomps; ++c) {
        int32_t v;
        if (plain) {
          if (bits) {
            // Plain bitmap digits may run together or be separated; every byte other than 0 or 1
            // is skipped.
            int ch = in.get();
            while (ch >= 0 && ch != '0' && ch != '1') ch = in.get();
            if (ch < 0) return false;
            v = ch - '0';
          } else {
            int64_t n;
            if (!pnmNumber(in, n)) return false;
            v = static_cast<int32_t>(n);
          }
        } else if (bits) {
          v = (row[x / 8] >> (7 - x % 8)) & 1;
        } else if (maxval > 255) {
          const size_t i = 2 * (x * ncomps + c);
          // 16-bit binary samples are big-endian; signed ones are reinterpreted as int16.
          v = (row[i] << 8) | row[i + 1];
          if (sgnd) v = static_cast<int16_t>(v);
        } else {
          v = row[x * ncomps + c];
          if (sgnd) v = static_cast<int8_t>(v);
        }
        // A set bit is ink: black.
        if (bits) v = 1 - v;
        pic.comps[c].data[y * W + x] = v;
      }
    }
  }
  return true;
}

// --- PGX -------------------------------------------------------------------------------------

bool decodePgx(CxFile* f, Picture& pic) {
  Bytes in{f};
  // The header is PG, optional blanks, ML (big-endian) or LM (little-endian), an optional sign,
  // then precision, width and height.
  if (in.get() != 'P' || in.get() != 'G') return false;
  int c = in.get();
  while (c == ' ' || c == '\t') c = in.get();
  const int c2 = in.get();
  bool bigEndian;
  if (c == 'M' && c2 == 'L') bigEndian = true;
  else if (c == 'L' && c2 == 'M') bigEndian = false;
  else return false;
  c = in.get();
  while (c == ' ' || c == '\t') c = in.get();
  bool sgnd = false;
  // Only '-' makes the samples signed; without a sign the byte is pushed back for the number
  // reader.
  if (c == '+' || c == '-') sgnd = c == '-';
  else in.unget(c);
  int64_t prec, w, h;
  if (!pnmNumber(in, prec) || !pnmNumber(in, w) || !pnmNumber(in, h)) return false;
  if (prec < 1 || prec > 32 || w <= 0 || h <= 0) return false;
  c = in.get();
  // One white space byte must end the header, right before the samples.
  if (c < 0 || !std::isspace(c)) return false;
  // Each sample takes whole bytes: precision 12 gives 2, and 17 gives 3.
  const uint32_t bytes = static_cast<uint32_t>((prec + 7) / 8);
  if (!cxread::holds(f, uint64_t(w) * uint64_t(h) * bytes)) return false;
  if (!allocComponents(pic, 1, uint32_t(w), uint32_t(h), int(prec), sgnd)) return false;
  pic.space = Space::Grey;
  std::vector<uint8_t> row(size_t(w) * bytes);
  for (int64_t y = 0; y < h; ++y) {
    if (!cxread::readAll(f, row.data(), row.size())) return false;
    for (int64_t x = 0; x < w; ++x) {
      uint32_t v = 0;
      const uint8_t* p = row.data() + x * bytes;
      // Bytes are assembled most significant first; for LM, the sample's last byte is the highest.
      for (uint32_t i = 0; i < bytes; ++i)
        v |= uint32_t(p[bigEndian ? i : bytes - 1 - i]) << (8 * (bytes - 1 - i));
      // Bits above the precision are dropped.
      if (prec < 32) v &= (uint32_t{1} << prec) - 1;
      int32_t s = static_cast<int32_t>(v);
      // Sign extension: a 12-bit 0xFFF becomes 0xFFF - 4096 = -1.
      if (sgnd && prec < 32 && (v >> (prec - 1)) & 1) s = static_cast<int32_t>(v - (uint64_t{1} << prec));
      pic.comps[0].data[size_t(y * w + x)] = s;
    }
  }
  return true;
}

// --- Sun raster ------------------------------------------------------------------------------

bool decodeRas(CxFile* f, Picture& pic) {
  uint8_t hd[32];
  // The header is eight big-endian 32-bit words, starting with the Sun raster magic number.
  if (!cxread::readAll(f, hd, 32) || cxread::be32(hd) != 0x59A66A95) return false;
  const uint32_t w = cxread::be32(hd + 4), h = cxread::be32(hd + 8), depth = cxread::be32(hd + 12);
  const uint32_t type = cxread::be32(hd + 20), maptype = cxread::be32(hd + 24),
                 maplength = cxread::be32(hd + 28);
  // Only the old and the standard layouts; run-length and RGB-order files are refused.
  if (type != 0 && type != 1) return false;
  if (depth != 1 && depth != 8 && depth != 24 && depth != 32) return false;
  if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) return false;
  // A colour map of type 1 may be at most 768 bytes; whatever map length the header gives is
  // skipped unread.
  if (maptype != 0 && (maptype != 1 || maplength > 768)) return false;
  if (maplength && !f->Seek(static_cast<int32_t>(maplength), SEEK_CUR)) return false;
  // Rows pad to 16 bits: width 5 at 8 bits is (40 + 15) / 16 * 2 = 6 bytes.
  const uint64_t rowBytes = (uint64_t{w} * depth + 15) / 16 * 2;
  if (!cxread::holds(f, rowBytes * h)) return false;
  const bool colour = depth >= 24;
  // 24- and 32-bit files become three 8-bit planes; 1- and 8-bit files become one plane at their
  // own depth.
  if (!allocComponents(pic, colour ? 3 : 1, w, h, colour ? 8 : int(depth), false)) return false;
  pic.space = colour ? Space::SRGB : Space::Grey;
  std::vector<uint8_t> row(rowBytes);
  for (uint32_t y = 0; y < h; ++y) {
    if (!cxread::readAll(f, row.data(), row.size())) return false;
    for (uint32_t x = 0; x < w; ++x) {
      const size_t i = size_t{y} * w + x;
      if (depth == 1) {
        pic.comps[0].data[i] = (row[x / 8] >> (7 - x % 8)) & 1;
      } else if (depth == 8) {
        pic.comps[0].data[i] = row[x];
      } else {
        // Pixels are stored B, G, R; a 32-bit pixel has one leading pad byte that is skipped.
        const uint8_t* p = row.data() + size_t{x} * (depth / 8) + (depth == 32 ? 1 : 0);
        pic.comps[0].data[i] = p[2];
        pic.comps[1].data[i] = p[1];
        pic.comps[2].data[i] = p[0];
      }
    }
  }
  return true;
}

// --- To 8-bit sRGB ---------------------------------------------------------------------------

// Three unsigned 8-bit components on the grid of the first one, from any colour space.
void toSrgb8(Picture& pic) {
  const Component& c0 = pic.comps[0];
  const uint32_t w = c0.w, h = c0.h;
  Space space = pic.space;
  // Fewer than three planes are always treated as grey, whatever space was recorded; an unknown
  // space with three or more is taken as RGB.
  if (space == Space::Unknown) space = pic.comps.size() >= 3 ? Space::SRGB : Space::Grey;
  if (pic.comps.size() < 3) space = Space::Grey;
  auto sample = [&](const Component& c, uint32_t x, uint32_t y) {
    // Output pixels map to samples by scaling: with w = 100 and a 50-wide plane, x = 99 reads
    // sample 49.
    const uint32_t sx = std::min<uint64_t>(uint64_t{x} * c.w / w, c.w - 1);
    const uint32_t sy = std::min<uint64_t>(uint64_t{y} * c.h / h, c.h - 1);
    const int64_t v = c.data[size_t{sy} * c.w + sx];
    // Samples are normalised to 0..1, so an unsigned 12-bit 4095 gives 1.0; signed samples are
    // first shifted up by half the range.
    const int p = std::clamp(c.prec, 1, 31);
    const double maxv = double((int64_t{1} << p) - 1);
    const double off = c.sgnd ? double(int64_t{1} << (p - 1)) : 0;
    return std::clamp((double(v) + off) / maxv, 0.0, 1.0);
  };
  Picture out;
  out.space = Space::SRGB;
  allocComponents(out, 3, w, h, 8, false);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      double r, g, b;
      if (space == Space::Grey) {
        r = g = b = sample(pic.comps[0], x, y);
      } else {
        const double a = sample(pic.comps[0], x, y), bb = sample(pic.comps[1], x, y),
                     cc = sample(pic.comps[2], x, y);
        if (space == Space::SYCC) {
          // YCbCr to RGB with the usual JPEG full-range factors, Cb and Cr centred on 0.5.
          r = a + 1.402 * (cc - 0.5);
          g = a - 0.34413 * (bb - 0.5) - 0.71414 * (cc - 0.5);
          b = a + 1.772 * (bb - 0.5);
        } else {
          r = a;
          g = bb;
          b = cc;
        }
      }
      const size_t i = size_t{y} * w + x;
      // Each channel is clamped to 0..1 and then rounded to 0..255.
      out.comps[0].data[i] = static_cast<int32_t>(std::lround(std::clamp(r, 0.0, 1.0) * 255));
      out.comps[1].data[i] = static_cast<int32_t>(std::lround(std::clamp(g, 0.0, 1.0) * 255));
      out.comps[2].data[i] = static_cast<int32_t>(std::lround(std::clamp(b, 0.0, 1.0) * 255));
    }
  pic = std::move(out);
}

}  // namespace

bool CxImageJAS::Decode(CxFile* hFile, uint32_t imagetype) {
  if (!hFile) return false;
  // fail stores the message as the last error and returns false.
  auto fail = [this](const char* t) {
    SetLastError(t);
    return false;
  };
  // The signature is read at the current position, and the file is then put back, so each reader
  // starts at the same byte.
  const int32_t start = hFile->Tell();
  uint8_t sig[12] = {};
  if (start < 0) return fail("error: cannot open standard input");
  const size_t got = hFile->Read(sig, 1, 12);
  if (!hFile->Seek(start, SEEK_SET)) return fail("error: cannot open standard input");

  Picture pic;
  bool ok = false;
  // "jP  " at offset 4 is a JP2 signature box, and FF 4F starts a raw codestream; PG, P1..P6 and
  // the Sun magic pick the other readers.
  if (got >= 8 && std::memcmp(sig + 4, "jP  ", 4) == 0) ok = decodeJpeg2000(hFile, true, pic);
  else if (got >= 2 && sig[0] == 0xFF && sig[1] == 0x4F) ok = decodeJpeg2000(hFile, false, pic);
  else if (got >= 2 && sig[0] == 'P' && sig[1] == 'G') ok = decodePgx(hFile, pic);
  else if (got >= 2 && sig[0] == 'P' && sig[1] >= '1' && sig[1] <= '6') ok = decodePnm(hFile, pic);
  else if (got >= 4 && cxread::be32(sig) == 0x59A66A95) ok = decodeRas(hFile, pic);
  if (!ok || pic.comps.empty()) return fail("error: cannot load image data");
  if (pic.comps.size() > 64) return fail("error: too much components");

  const int prec0 = pic.comps[0].prec;
  // Pictures whose first plane is 1, 4 or 8 bits keep their samples; any other precision is
  // converted to three 8-bit sRGB planes.
  if (prec0 != 1 && prec0 != 4 && prec0 != 8) toSrgb8(pic);

  const size_t n = pic.comps.size();
  const Component& c0 = pic.comps[0];
  // Only three planes of equal size and precision become a 24-bit image; anything else is shown as
  // one grey plane, chosen by info.nFrame.
  const bool colour = n == 3 && pic.comps[1].w == c0.w && pic.comps[2].w == c0.w &&
                      pic.comps[1].h == c0.h && pic.comps[2].h == c0.h &&
                      pic.comps[1].prec == c0.prec && pic.comps[2].prec == c0.prec;
  if (colour) {
    if (!Create(c0.w, c0.h, 24, imagetype)) return fail("Can't allocate memory");
    for (uint32_t y = 0; y < c0.h; ++y) {
      // Rows are flipped: picture row y is written to GetBits(h - 1 - y), with the buffer start as
      // a fallback.
      uint8_t* dst = GetBits(c0.h - 1 - y);
      if (!dst) dst = info.pImage;
      for (uint32_t x = 0; x < c0.w; ++x) {
        const size_t i = size_t{y} * c0.w + x;
        // Bytes are written B, G, R from planes 2, 1 and 0.
        dst[3 * x] = static_cast<uint8_t>(pic.comps[2].data[i]);
        dst[3 * x + 1] = static_cast<uint8_t>(pic.comps[1].data[i]);
        dst[3 * x + 2] = static_cast<uint8_t>(pic.comps[0].data[i]);
      }
    }
    return true;
  }

  // Each plane counts as a frame, so info.nFrame may pick any one of them.
  info.nNumFrames = static_cast<int32_t>(n);
  if (info.nFrame < 0 || info.nFrame >= info.nNumFrames) return fail("wrong frame!");
  const Component& c = pic.comps[static_cast<size_t>(info.nFrame)];
  // After the conversion above, the precision here is 1, 4 or 8, and it becomes the bit depth.
  if (!Create(c.w, c.h, std::min(c.prec, 8), imagetype)) return fail("Can't allocate memory");
  SetGrayPalette();
  // Samples are cast to one-byte indices into the grey palette, and rows are flipped as for
  // colour.
  for (uint32_t y = 0; y < c.h; ++y)
    for (uint32_t x = 0; x < c.w; ++x)
      SetPixelIndex(int32_t(x), int32_t(c.h - 1 - y),
                    static_cast<uint8_t>(c.data[size_t{y} * c.w + x]));
  return true;
}
