/*
 * Decodes JPEG files through libjpeg, reading the CxFile through a custom source manager and
 * turning library errors into a longjmp back to Decode. First, the EXIF reader scans the marker
 * segments up to the first scan, storing EXIF fields, the first comment and frame data in
 * m_exifinfo, and then restores the file position. Decode then reads the header, applies the codec
 * options, checks the size against the file, creates the image and copies scanlines from the top
 * row down, converting CMYK and swapping RGB to BGR. Setting info.nEscape to -1 only fills in the
 * output size; any other nonzero value cancels.
 */
#include "CxImage/CxImageJPG.h"

#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <optional>
// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "CxImage/CxImageRead.h"

namespace {

// Bytes read from the file on each refill.
constexpr size_t kBufferSize = 4096;

// Source manager over a CxFile.
struct CxFileJpg {
  // pub comes first so the jpeg_source_mgr pointer libjpeg holds can be cast back to CxFileJpg.
  jpeg_source_mgr pub;
  CxFile* file;
  JOCTET* buffer;
  // True until the first refill, so an empty file can be told apart from a cut one.
  bool startOfFile;
};

void initSource(j_decompress_ptr cinfo) {
  reinterpret_cast<CxFileJpg*>(cinfo->src)->startOfFile = true;
}

boolean fillInputBuffer(j_decompress_ptr cinfo) {
  CxFileJpg* src = reinterpret_cast<CxFileJpg*>(cinfo->src);
  size_t n = src->file->Read(src->buffer, 1, kBufferSize);
  if (n == 0) {
    // An empty file is an error; data that ends later is only a warning.
    if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // A cut file ends as a shorter picture.
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    // The two bytes FF D9 (EOI) let libjpeg finish with what it has.
    n = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = n;
  src->startOfFile = false;
  return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count) {
  CxFileJpg* src = reinterpret_cast<CxFileJpg*>(cinfo->src);
  if (count <= 0) return;
  // Whole buffers are skipped by refilling until the rest of the count lies in the buffered data.
  while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
    count -= static_cast<long>(src->pub.bytes_in_buffer);
    fillInputBuffer(cinfo);
  }
  src->pub.next_input_byte += count;
  src->pub.bytes_in_buffer -= count;
}

void termSource(j_decompress_ptr) {}

struct ErrorManager {
  jpeg_error_mgr pub;
  // errorExit jumps here; errorText points at the image's last-error text.
  jmp_buf setjmpBuffer;
  char* errorText;
};

void errorExit(j_common_ptr cinfo) {
  ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  char buffer[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, buffer);
  std::strncpy(err->errorText, buffer, 255);
  err->errorText[255] = 0;
  // Control returns to the setjmp in Decode, which then frees the libjpeg state.
  std::longjmp(err->setjmpBuffer, 1);
}

// Warnings are not shown anywhere.
void outputMessage(j_common_ptr) {}

// Progressive files may ask for many scans; more than this is taken as hostile.
constexpr long kMaxScans = 1000;
void progress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor) {
    j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
    // Past kMaxScans scans, the decode is stopped with a not-implemented error.
    if (d->input_scan_number > kMaxScans) ERREXIT(cinfo, JERR_NOTIMPL);
  }
}

// Everything libjpeg touches lives here, outside the frame that setjmp guards.
struct JpegState {
  jpeg_decompress_struct cinfo;
  ErrorManager jerr;
  CxFileJpg src;
  jpeg_progress_mgr prog;
  // Set once jpeg_create_decompress has run, so cleanup destroys only what was made.
  bool created = false;
};

}  // namespace

// The EXIF info is zeroed so fields no marker sets read as 0.
CxImageJPG::CxImageJPG() : CxImage(CXIMAGE_FORMAT_JPG) { std::memset(&m_exifinfo, 0, sizeof(m_exifinfo)); }

// m_exif is owned by the image and is replaced on each DecodeExif.
CxImageJPG::~CxImageJPG() { delete m_exif; }

bool CxImageJPG::DecodeExif(CxFile* hFile) {
  // Any earlier reader is freed, and its sections with it.
  delete m_exif;
  m_exif = new CxExifInfo(&m_exifinfo);
  // Mode 1 parses EXIF and comment metadata without keeping the compressed data; the position is
  // restored afterwards, so Decode starts at the same byte.
  const int32_t pos = hFile->Tell();
  m_exif->DecodeExif(hFile, 1);
  hFile->Seek(pos, SEEK_SET);
  return m_exifinfo.IsExif;
}

bool CxImageJPG::Decode(CxFile* hFile) {
  if (!hFile) return false;
  DecodeExif(hFile);
  // Bytes left from the current position; a negative value turns off the size check below.
  const int64_t fileBytes = cxread::remaining(hFile);

  // st is not changed between setjmp and longjmp, so it is still valid after a jump and can be
  // freed.
  JpegState* st = new JpegState();
  st->src.buffer = static_cast<JOCTET*>(std::malloc(kBufferSize));
  if (!st->src.buffer) {
    delete st;
    SetLastError("CxImage::Create can't allocate memory");
    return false;
  }
  jpeg_decompress_struct& cinfo = st->cinfo;
  cinfo.err = jpeg_std_error(&st->jerr.pub);
  st->jerr.pub.error_exit = errorExit;
  st->jerr.pub.output_message = outputMessage;
  // libjpeg's error text is written straight into the image's last-error buffer.
  st->jerr.errorText = info.szLastError;

  bool ok = false;
  // Every libjpeg error, and every explicit longjmp below, resumes here with a nonzero value and
  // leaves ok false.
  if (setjmp(st->jerr.setjmpBuffer) == 0) {
    jpeg_create_decompress(&cinfo);
    st->created = true;
    // Bounded working memory: a large progressive file fails instead of taking everything.
    cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
    st->prog.progress_monitor = progress;
    cinfo.progress = &st->prog;
    st->src.pub.init_source = initSource;
    st->src.pub.fill_input_buffer = fillInputBuffer;
    st->src.pub.skip_input_data = skipInputData;
    st->src.pub.resync_to_restart = jpeg_resync_to_restart;
    st->src.pub.term_source = termSource;
    st->src.pub.bytes_in_buffer = 0;
    st->src.pub.next_input_byte = nullptr;
    st->src.file = hFile;
    cinfo.src = &st->src.pub;
    jpeg_read_header(&cinfo, TRUE);

    // Option bits: 0x80 grey output, 0x100 a palette of info.nQuality colours (at least 8), 0x200
    // dither mode from m_nDither, 0x400 one-pass quantising, 0x800 plain upsampling.
    const uint32_t opt = GetCodecOption(CXIMAGE_FORMAT_JPG);
    if (opt & 0x80) cinfo.out_color_space = JCS_GRAYSCALE;
    if (opt & 0x100) {
      cinfo.quantize_colors = TRUE;
      cinfo.desired_number_of_colors = info.nQuality < 8 ? 8 : info.nQuality;
    }
    if (opt & 0x200) cinfo.dither_mode = static_cast<J_DITHER_MODE>(m_nDither % 3);
    if (opt & 0x400) {
      cinfo.two_pass_quantize = FALSE;
    }
    if (opt & 0x800) cinfo.do_fancy_upsampling = FALSE;
    cinfo.scale_num = 1;
    // Scales below 2 decode at full size; info.nJpegScale 2 asks for half width and height.
    cinfo.scale_denom = info.nJpegScale > 1 ? info.nJpegScale : 1;

    // Header-only mode: the output size goes into head, and nothing is allocated.
    if (info.nEscape == -1) {
      jpeg_calc_output_dimensions(&cinfo);
      head.biWidth = static_cast<LONG>(cinfo.output_width);
      head.biHeight = static_cast<LONG>(cinfo.output_height);
      ok = true;
    } else {
      // Huffman-coded data spends at least one bit on every 8x8 block of every component (its DC
      // term): a file holds at most eight blocks a byte, however it was cut.
      uint64_t blocks = 0;
      for (int ci = 0; ci < cinfo.num_components; ++ci)
        blocks += uint64_t{cinfo.comp_info[ci].width_in_blocks} * cinfo.comp_info[ci].height_in_blocks;
      // Only Huffman files are checked. A 4000 x 3000 three-plane image without subsampling has
      // 562500 blocks, so it needs at least 70313 bytes.
      if (!cinfo.arith_code && fileBytes >= 0 && blocks > 8 * uint64_t(fileBytes)) {
        SetLastError("JPEG data too short for its dimensions");
        // Jumping directly keeps this message, because errorExit is not called.
        std::longjmp(st->jerr.setjmpBuffer, 1);
      }
      jpeg_calc_output_dimensions(&cinfo);
      // Eight bits per output component: one component gives 8, three give 24.
      if (!Create(cinfo.output_width, cinfo.output_height, 8 * cinfo.output_components,
                  CXIMAGE_FORMAT_JPG))
        std::longjmp(st->jerr.setjmpBuffer, 1);
      jpeg_start_decompress(&cinfo);

      if (m_exifinfo.IsExif) {
        // A direction whose resolution is 0, or no whole number, keeps 96.
        auto dpi = [unit = m_exifinfo.ResolutionUnit](float res) -> std::optional<int32_t> {
          if (res == 0 || unit == 0) return std::nullopt;
          // The resolution is divided by the unit factor: 300 with factor 1 stays 300, and 118
          // with factor 0.3937 gives about 299.7.
          return cxread::truncateToInt32(res / unit);
        };
        if (auto x = dpi(m_exifinfo.Xresolution)) SetXDPI(*x);
        if (auto y = dpi(m_exifinfo.Yresolution)) SetYDPI(*y);
      } else if (cinfo.density_unit == 2) {
        SetXDPI(static_cast<int32_t>(std::floor(cinfo.X_density * 2.54 + 0.5)));
        SetYDPI(static_cast<int32_t>(std::floor(cinfo.Y_density * 2.54 + 0.5)));
      } else {
        // Every other unit copies the densities unchanged.
        SetXDPI(cinfo.X_density);
        SetYDPI(cinfo.Y_density);
      }

      if (cinfo.out_color_space == JCS_GRAYSCALE) {
        SetGrayPalette();
      } else if (cinfo.quantize_colors) {
        // The palette keeps its 256 entries (the rows lie after them); only n are filled.
        SetPaletteRGB(static_cast<uint32_t>(cinfo.actual_number_of_colors), cinfo.colormap[0],
                      cinfo.colormap[1], cinfo.colormap[2]);
      }

      // Row size from libjpeg in bytes; copies are capped at the image row width dwEffWidth.
      const uint32_t stride = cinfo.output_width * cinfo.output_components;
      JSAMPARRAY buffer =
          (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, stride, 1);
      // Writing starts at the top picture row, kept last in the buffer, and moves down one row per
      // scanline; a one-row image writes at the buffer start.
      uint8_t* dst = GetBits(head.biHeight - 1);
      if (head.biHeight == 1) dst = info.pImage;
      const bool cmyk = cinfo.output_components == 4 && !cinfo.quantize_colors;
      while (cinfo.output_scanline < cinfo.output_height) {
        // A nonzero nEscape cancels between scanlines.
        if (info.nEscape) std::longjmp(st->jerr.setjmpBuffer, 1);
        jpeg_read_scanlines(&cinfo, buffer, 1);
        if (cmyk) {
          const uint8_t* s = buffer[0];
          for (uint32_t x = 0, c = 0; x + 2 < info.dwEffWidth && c + 3 < stride; x += 3, c += 4) {
            // Each output channel is K times one component over 255, with C going to red: C = 200
            // and K = 255 give red 200.
            dst[x] = static_cast<uint8_t>(s[c + 3] * s[c + 2] / 255);
            dst[x + 1] = static_cast<uint8_t>(s[c + 3] * s[c + 1] / 255);
            dst[x + 2] = static_cast<uint8_t>(s[c + 3] * s[c] / 255);
          }
        } else {
          std::memcpy(dst, buffer[0], std::min(stride, info.dwEffWidth));
        }
        // dst stops at the buffer start, the last row written.
        if (dst != info.pImage) dst -= info.dwEffWidth;
      }
      jpeg_finish_decompress(&cinfo);
      // Three-component 24-bit output comes from libjpeg as R, G, B, and each row is swapped to
      // the B, G, R order the buffer uses.
      if (cinfo.num_components == 3 && !cinfo.quantize_colors && head.biBitCount == 24) {
        for (uint32_t y = 0; y < static_cast<uint32_t>(head.biHeight); ++y) {
          if (info.nEscape) std::longjmp(st->jerr.setjmpBuffer, 1);
          RGBtoBGR(GetBits(y) ? GetBits(y) : info.pImage, 3 * head.biWidth);
        }
      }
      ok = true;
    }
  } else {
    ok = false;
  }
  // Cancelled is reported only for a failed, cancelled decode, never for header-only mode.
  if (info.nEscape && info.nEscape != -1 && !ok) SetLastError("Cancelled");
  // Cleanup runs on success, error and cancel alike.
  if (st->created) jpeg_destroy_decompress(&cinfo);
  std::free(st->src.buffer);
  delete st;
  return ok;
}

// ---------------------------------------------------------------------------------------------
// The EXIF reader.

namespace {
// Byte size of each EXIF format code 1..12; index 0 is unused.
const int kBytesPerFormat[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
// Limits on nesting depth and on the total number of directories read from one EXIF block.
constexpr int kMaxDirDepth = 8;
constexpr int kMaxDirs = 32;

// Maps a unit code to the factor resolutions are divided by: 1 or 2 give 1, 3 gives 1/2.54, 4
// gives 1/25.4, 5 gives 1/25400, and other codes keep old.
float unitFactor(int v, float old) {
  switch (v) {
    case 1:
    case 2: return 1.0f;
    case 3: return 0.3937007874f;
    case 4: return 0.03937007874f;
    case 5: return 0.00003937007874f;
    default: return old;
  }
}
}  // namespace

// Given an EXIFINFO, the reader fills it without owning it; given null, it allocates and zeroes
// its own, which the destructor frees.
CxImageJPG::CxExifInfo::CxExifInfo(EXIFINFO* info) {
  if (info) {
    m_exifinfo = info;
    freeinfo = false;
  } else {
    m_exifinfo = new EXIFINFO;
    std::memset(m_exifinfo, 0, sizeof(EXIFINFO));
    freeinfo = true;
  }
  m_szLastError[0] = 0;
}

CxImageJPG::CxExifInfo::~CxExifInfo() {
  FreeSections();
  if (freeinfo) delete m_exifinfo;
}

void CxImageJPG::CxExifInfo::FreeSections() {
  // Each kept section buffer came from malloc.
  for (int i = 0; i < SectionsRead; ++i) std::free(Sections[i].Data);
  SectionsRead = 0;
}

int CxImageJPG::CxExifInfo::Get16u(const void* Short) const {
  const uint8_t* p = static_cast<const uint8_t*>(Short);
  // MotorolaOrder selects big-endian; otherwise the bytes are little-endian.
  return MotorolaOrder ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0];
}

int32_t CxImageJPG::CxExifInfo::Get32s(const void* Long) const {
  const uint8_t* p = static_cast<const uint8_t*>(Long);
  const uint32_t v = MotorolaOrder
                         ? (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]
                         : (uint32_t(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
  return static_cast<int32_t>(v);
}

uint32_t CxImageJPG::CxExifInfo::Get32u(const void* Long) const {
  return static_cast<uint32_t>(Get32s(Long));
}

// Format codes: 1 byte, 3 short, 4 long, 5 rational, 6 signed byte, 8 signed short, 9 signed long,
// 10 signed rational, 11 float, 12 double. Other codes, and rationals with a zero denominator,
// give 0.
double CxImageJPG::CxExifInfo::ConvertAnyFormat(const void* ValuePtr, int Format) const {
  const uint8_t* p = static_cast<const uint8_t*>(ValuePtr);
  switch (Format) {
    case 1: return *p;
    case 3: return Get16u(p);
    case 4: return Get32u(p);
    case 5: {
      const uint32_t num = Get32u(p), den = Get32u(p + 4);
      return den == 0 ? 0 : double(num) / den;
    }
    case 10: {
      const int32_t num = Get32s(p), den = Get32s(p + 4);
      return den == 0 ? 0 : double(num) / den;
    }
    case 6: return static_cast<int8_t>(*p);
    case 8: return static_cast<int16_t>(Get16u(p));
    case 9: return Get32s(p);
    // Floats are stored in the block's byte order like every other number.
    case 11: {
      const uint32_t bits = Get32u(p);
      float f;
      std::memcpy(&f, &bits, 4);
      return f;
    }
    case 12: {
      const uint64_t first = Get32u(p), second = Get32u(p + 4);
      // A double is two 32-bit halves in the block's order, with the high half first for Motorola.
      const uint64_t bits = MotorolaOrder ? first << 32 | second : second << 32 | first;
      double d;
      std::memcpy(&d, &bits, 8);
      return d;
    }
    default: return 0;
  }
}

// Walks the marker segments after SOI and saves each as a section; it returns true only on
// reaching SOS, and false at EOI, on end of file or on a bad length.
bool CxImageJPG::CxExifInfo::DecodeExif(CxFile* hFile, int nReadMode) {
  int a = hFile->GetC();
  if (a != 0xFF || hFile->GetC() != 0xD8) return false;
  for (;;) {
    if (SectionsRead >= MAX_SECTIONS) {
      std::strcpy(m_szLastError, "Too many sections in jpg file");
      return false;
    }
    int marker = 0;
    int prev;
    // The marker code is the first byte other than 0xFF within seven reads; seven 0xFF bytes in a
    // row fail.
    for (a = 0; a < 7; ++a) {
      marker = hFile->GetC();
      if (marker != 0xFF) break;
      prev = marker;
    }
    (void)prev;
    if (marker == 0xFF) return false;  // too many padding bytes
    if (marker < 0) {
      std::strcpy(m_szLastError, "Premature end of file?");
      return false;
    }
    const int lh = hFile->GetC(), ll = hFile->GetC();
    if (lh < 0 || ll < 0) {
      std::strcpy(m_szLastError, "Premature end of file?");
      return false;
    }
    // The length is big-endian and counts its own two bytes, so 2 is an empty segment.
    const uint32_t itemlen = (uint32_t(lh) << 8) | uint32_t(ll);
    if (itemlen < 2) {
      std::strcpy(m_szLastError, "invalid marker");
      return false;
    }
    uint8_t* Data = static_cast<uint8_t*>(std::malloc(itemlen));
    if (!Data) {
      std::strcpy(m_szLastError, "Could not allocate memory");
      return false;
    }
    // Each section keeps its length bytes at the start, so Data + 2 is the first payload byte.
    Data[0] = static_cast<uint8_t>(lh);
    Data[1] = static_cast<uint8_t>(ll);
    if (hFile->Read(Data + 2, 1, itemlen - 2) != itemlen - 2) {
      std::free(Data);
      std::strcpy(m_szLastError, "Premature end of file?");
      return false;
    }
    Section& s = Sections[SectionsRead];
    s.Data = Data;
    s.Type = marker;
    s.Size = itemlen;
    ++SectionsRead;
    // drop removes the section just added, which is the last one.
    auto drop = [&] {
      std::free(Data);
      --SectionsRead;
    };
    switch (marker) {
      case 0xDA:
        // Mode 2 keeps all bytes after the SOS header as one extra section of type 0x123.
        if (nReadMode & 2) {
          const int32_t cp = hFile->Tell(), ep = hFile->Size();
          if (cp < 0 || ep < cp || SectionsRead >= MAX_SECTIONS) {
            std::strcpy(m_szLastError, "could not allocate data for entire image");
            return false;
          }
          const uint32_t size = uint32_t(ep - cp);
          uint8_t* rest = static_cast<uint8_t*>(std::malloc(size ? size : 1));
          if (!rest) {
            std::strcpy(m_szLastError, "could not allocate data for entire image");
            return false;
          }
          if (hFile->Read(rest, 1, size) != size) {
            std::free(rest);
            std::strcpy(m_szLastError, "could not read the rest of the image");
            return false;
          }
          Sections[SectionsRead++] = Section{rest, 0x123, size};
        }
        return true;
      case 0xD9: return false;  // no image in the file
      // JFIF APP0 segments are not kept.
      case 0xE0: drop(); break;
      case 0xE1:
        // APP1 is parsed only if it starts with Exif and has at least 6 payload bytes; once
        // parsed, it is kept whatever ProcessExif returns.
        if ((nReadMode & 1) && itemlen >= 8 && std::memcmp(Data + 2, "Exif", 4) == 0) {
          m_exifinfo->IsExif = ProcessExif(Data + 2, itemlen - 2);
        } else {
          drop();
        }
        break;
      case 0xFE:
        // Only the first comment is taken; later ones are dropped.
        if ((nReadMode & 1) && m_exifinfo->Comments[0] == 0) ProcessCOM(Data, itemlen);
        else drop();
        break;
      // All start-of-frame codes; C4, C8 and CC are not frames.
      case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC5: case 0xC6: case 0xC7:
      case 0xC9: case 0xCA: case 0xCB: case 0xCD: case 0xCE: case 0xCF:
        ProcessSOFn(Data, marker);
        break;
      // All other segments stay as sections.
      default: break;
    }
  }
}

void CxImageJPG::CxExifInfo::ProcessCOM(const uint8_t* Data, uint32_t length) {
  char Comment[1000];
  int nch = 0;
  // Payload bytes 2..998 at most are copied, so Comment holds at most 997 characters and its
  // terminator.
  if (length > 999) length = 999;
  for (uint32_t a = 2; a < length; ++a) {
    const uint8_t ch = Data[a];
    // A CR before LF is dropped; other control bytes and bytes of 127 and above become '?'.
    if (ch == '\r' && a + 1 < length && Data[a + 1] == '\n') continue;
    Comment[nch++] = (ch >= 32 || ch == '\n' || ch == '\t') && ch < 127 ? char(ch) : '?';
  }
  Comment[nch] = 0;
  std::strcpy(m_exifinfo->Comments, Comment);
}

void CxImageJPG::CxExifInfo::ProcessSOFn(const uint8_t* Data, int marker) {
  // The segment was read whole; its first 8 bytes must be there.
  const uint32_t size = (Data[0] << 8) | Data[1];
  if (size < 8) return;
  // Height is at segment offset 3, width at 5 and the component count at 7; three components count
  // as colour.
  m_exifinfo->Height = (Data[3] << 8) | Data[4];
  m_exifinfo->Width = (Data[5] << 8) | Data[6];
  m_exifinfo->IsColor = Data[7] == 3 ? 1 : 0;
  m_exifinfo->Process = marker;
}

bool CxImageJPG::CxExifInfo::ProcessExif(const uint8_t* CharBuf, uint32_t length) {
  m_exifinfo->FlashUsed = 0;
  m_exifinfo->Comments[0] = 0;
  ExifImageWidth = 0;
  m_dirsSeen = 0;
  // The block is Exif\0\0 followed by a TIFF header: byte order II or MM, 0x2A, and the offset of
  // the first directory.
  if (length < 14 || std::memcmp(CharBuf, "Exif\0\0", 6) != 0) {
    std::strcpy(m_szLastError, "Incorrect Exif header");
    return false;
  }
  if (std::memcmp(CharBuf + 6, "II", 2) == 0) {
    MotorolaOrder = false;
  } else if (std::memcmp(CharBuf + 6, "MM", 2) == 0) {
    MotorolaOrder = true;
  } else {
    std::strcpy(m_szLastError, "Invalid Exif alignment marker.");
    return false;
  }
  if (Get16u(CharBuf + 8) != 0x2A) {
    std::strcpy(m_szLastError, "Invalid Exif start (1)");
    return false;
  }
  const uint32_t FirstOffset = Get32u(CharBuf + 10);
  // Offsets in the block count from the TIFF header, six bytes in.
  const uint8_t* base = CharBuf + 6;
  const uint32_t dataLen = length - 6;
  // The directory at TIFF offset 8 is read first; FirstOffset is read as well only when it points
  // past 8 and inside the block.
  if (!ProcessExifDir(base + 8, base, dataLen, 0)) return false;
  if (FirstOffset > 8 && FirstOffset < dataLen &&
      !ProcessExifDir(base + FirstOffset, base, dataLen, 0))
    return false;
  // CCD width is image width x unit factor / focal-plane X resolution: 3000, 1 and 1000 give 3.0.
  if (m_exifinfo->FocalplaneXRes != 0)
    m_exifinfo->CCDWidth = static_cast<float>(ExifImageWidth * m_exifinfo->FocalplaneUnits /
                                              m_exifinfo->FocalplaneXRes);
  return true;
}

bool CxImageJPG::CxExifInfo::ProcessExifDir(const uint8_t* DirStart, const uint8_t* OffsetBase,
                                            uint32_t ExifLength, int depth) {
  // Links may lead back to a directory already read: each is read once, and only so many.
  const uint64_t dirOff = uint64_t(DirStart - OffsetBase);
  // Past the depth or count limits, and on a repeat, the directory is skipped and reading goes on
  // as a success.
  if (depth > kMaxDirDepth || m_dirsSeen >= kMaxDirs) return true;
  for (int i = 0; i < m_dirsSeen; ++i)
    if (m_dirSeen[i] == dirOff) return true;
  m_dirSeen[m_dirsSeen++] = dirOff;
  if (dirOff + 2 > ExifLength) {
    std::strcpy(m_szLastError, "Illegally sized directory");
    return false;
  }
  const int NumDirEntries = Get16u(DirStart);
  // The 2-byte count and 12 bytes per entry must all lie inside the block.
  if (dirOff + 2 + 12ull * NumDirEntries > ExifLength) {
    std::strcpy(m_szLastError, "Illegally sized directory");
    return false;
  }
  for (int de = 0; de < NumDirEntries; ++de) {
    const uint8_t* DirEntry = DirStart + 2 + 12 * de;
    const int Tag = Get16u(DirEntry);
    const int Format = Get16u(DirEntry + 2);
    const uint32_t Components = Get32u(DirEntry + 4);
    if (Format < 1 || Format > 12) {
      std::strcpy(m_szLastError, "Illegal format code in EXIF dir");
      return false;
    }
    // Values larger than 4 bytes sit at an offset from the TIFF header; values of up to 4 bytes
    // are stored in the entry itself.
    const uint64_t ByteCount = uint64_t(Components) * kBytesPerFormat[Format];
    const uint8_t* ValuePtr;
    if (ByteCount > 4) {
      const uint32_t OffsetVal = Get32u(DirEntry + 8);
      if (uint64_t(OffsetVal) + ByteCount > ExifLength) {
        std::strcpy(m_szLastError, "Illegal pointer offset value in EXIF.");
        return false;
      }
      ValuePtr = OffsetBase + OffsetVal;
    } else {
      ValuePtr = DirEntry + 8;
    }
    // A numeric value needs its whole format size, even when the count says less.
    const bool numericFits = ByteCount >= uint64_t(kBytesPerFormat[Format]);
    auto num = [&]() { return numericFits ? ConvertAnyFormat(ValuePtr, Format) : 0.0; };
    // Whole-number tags: a value that is no int leaves the field as it was.
    const std::optional<int32_t> whole = cxread::truncateToInt32(num());
    // Copies at most cap - 1 bytes and always terminates the field.
    auto text = [&](char* dst, size_t cap) {
      const size_t n = std::min<uint64_t>(ByteCount, cap - 1);
      std::memcpy(dst, ValuePtr, n);
      dst[n] = 0;
    };
    switch (Tag) {
      case 0x010F: text(m_exifinfo->CameraMake, 32); break;
      case 0x0110: text(m_exifinfo->CameraModel, 40); break;
      case 0x9003: text(m_exifinfo->DateTime, 20); break;
      case 0x9000: text(m_exifinfo->Version, 5); break;
      case 0x0112: {
        if (!whole) break;
        if (*whole >= 1 && *whole <= 8) {
          m_exifinfo->Orientation = *whole;
        } else {
          m_exifinfo->Orientation = 0;
          std::strcpy(m_szLastError, "Undefined rotation value");
        }
        break;
      }
      // User comment: trailing spaces are cut, and an ASCII prefix is skipped up to the first
      // non-blank in bytes 5..9. If those bytes are all blank, Comments is unchanged.
      case 0x9286: {
        char tmp[200];
        const size_t n = std::min<uint64_t>(ByteCount, 199);
        std::memcpy(tmp, ValuePtr, n);
        tmp[n] = 0;
        for (size_t a = n; a > 0 && tmp[a - 1] == ' '; --a) tmp[a - 1] = 0;
        if (n >= 5 && std::memcmp(tmp, "ASCII", 5) == 0) {
          for (size_t a = 5; a < 10 && a < n; ++a) {
            if (tmp[a] != 0 && tmp[a] != ' ') {
              std::memcpy(m_exifinfo->Comments, tmp + a, std::strlen(tmp + a) + 1);
              break;
            }
          }
        } else {
          std::memcpy(m_exifinfo->Comments, tmp, std::strlen(tmp) + 1);
        }
        break;
      }
      case 0x920A: m_exifinfo->FocalLength = float(num()); break;
      case 0x829A: m_exifinfo->ExposureTime = float(num()); break;
      case 0x829D: m_exifinfo->ApertureFNumber = float(num()); break;
      case 0x9202:
      case 0x9205:
        // An APEX aperture value A gives f-number 2^(A / 2), but only when no f-number was read; A
        // = 4 gives f/4.
        if (m_exifinfo->ApertureFNumber == 0)
          m_exifinfo->ApertureFNumber = float(std::exp(num() * std::log(2.0) * 0.5));
        break;
      case 0x9201:
        // Shutter speed S gives an exposure of 1 / 2^S, but only when no exposure time was read; S
        // = 7 gives 1/128 s.
        if (m_exifinfo->ExposureTime == 0)
          m_exifinfo->ExposureTime = float(1 / std::exp(num() * std::log(2.0)));
        break;
      case 0x9206: m_exifinfo->Distance = float(num()); break;
      case 0x9209:
        // Flash counts as used when any of the low three bits is set.
        if (whole) m_exifinfo->FlashUsed = (*whole & 7) ? 1 : 0;
        break;
      case 0x9204: m_exifinfo->ExposureBias = float(num()); break;
      case 0x9208: m_exifinfo->Whitebalance = whole.value_or(m_exifinfo->Whitebalance); break;
      case 0x9207: m_exifinfo->MeteringMode = whole.value_or(m_exifinfo->MeteringMode); break;
      case 0x8822: m_exifinfo->ExposureProgram = whole.value_or(m_exifinfo->ExposureProgram); break;
      case 0x8827:
        if (whole) {
          // ISO values below 50 are multiplied by 200, so 1 becomes 200.
          const auto iso = *whole < 50 ? cxread::truncateToInt32(*whole * 200.0) : whole;
          m_exifinfo->ISOequivalent = iso.value_or(m_exifinfo->ISOequivalent);
        }
        break;
      case 0x9102:
        m_exifinfo->CompressionLevel = whole.value_or(m_exifinfo->CompressionLevel);
        break;
      case 0xA002:
      case 0xA003:
        // Keeps the larger of the EXIF pixel width and height.
        if (whole && ExifImageWidth < *whole) ExifImageWidth = *whole;
        break;
      case 0xA20E: m_exifinfo->FocalplaneXRes = float(num()); break;
      case 0xA20F: m_exifinfo->FocalplaneYRes = float(num()); break;
      case 0xA210:
        m_exifinfo->FocalplaneUnits = unitFactor(whole.value_or(0), m_exifinfo->FocalplaneUnits);
        break;
      case 0x011A: m_exifinfo->Xresolution = float(num()); break;
      case 0x011B: m_exifinfo->Yresolution = float(num()); break;
      case 0x0128:
        m_exifinfo->ResolutionUnit = unitFactor(whole.value_or(0), m_exifinfo->ResolutionUnit);
        break;
      case 0x9203: m_exifinfo->Brightness = float(num()); break;
      case 0x8769:
      case 0xA005: {
        // Links to the EXIF and interoperability subdirectories; offsets of 8 or less are ignored.
        const uint32_t off = Get32u(ValuePtr);
        if (off > 8) {
          if (off >= ExifLength) {
            std::strcpy(m_szLastError, "Illegal subdirectory link");
            return false;
          }
          // A failure inside the subdirectory does not stop this one.
          ProcessExifDir(OffsetBase + off, OffsetBase, ExifLength, depth + 1);
        }
        break;
      }
      default: break;
    }
  }
  // Thumbnail offset and length, as the EXIF block gives them.
  {
    uint32_t thumbOff = 0, thumbLen = 0;
    for (int de = 0; de < NumDirEntries; ++de) {
      const uint8_t* e = DirStart + 2 + 12 * de;
      if (Get16u(e) == 0x0201) thumbOff = Get32u(e + 8);
      if (Get16u(e) == 0x0202) thumbLen = Get32u(e + 8);
    }
    // Only a thumbnail lying wholly inside the block is recorded; its pointer points into the
    // section buffer, which lives until FreeSections.
    if (thumbOff && thumbLen && uint64_t(thumbOff) + thumbLen <= ExifLength) {
      m_exifinfo->ThumbnailPointer = OffsetBase + thumbOff;
      m_exifinfo->ThumbnailSize = static_cast<int32_t>(thumbLen);
    }
  }
  // After the entries comes a 4-byte link to the next directory, followed only when all four bytes
  // lie inside the block.
  const uint64_t linkAt = dirOff + 2 + 12ull * NumDirEntries;
  if (linkAt + 4 <= ExifLength) {
    const uint32_t link = Get32u(DirStart + 2 + 12 * NumDirEntries);
    if (link) {
      if (link >= ExifLength) {
        std::strcpy(m_szLastError, "Illegal subdirectory link");
        return false;
      }
      ProcessExifDir(OffsetBase + link, OffsetBase, ExifLength, depth + 1);
    }
  }
  return true;
}
