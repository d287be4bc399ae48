/*
 * Decodes a GIF stream into the CxImage it extends, stopping at the frame that info.nFrame
 * selects. Decode reads the header and global palette, then has GetNumFrames walk every block once
 * and rewind. It then walks the blocks again, passing extensions to DecodeExtension and decoding
 * each frame with Decoder. Decoder pulls codes through GetNextCode and GetByte and hands finished
 * rows to OutLine, which writes them through a CImageIterator. Each frame is then mixed over the
 * earlier ones by GifMix, or painted into a 24-bit picture when there is no global palette and the
 * first of several frames matches the screen in neither dimension. The LZW tables, input buffer
 * and interlace counters are members, so ResetInterlace runs before each Decoder call.
 */
#include "CxImage/CxImageGIF.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "CxImage/CxImageRead.h"

using cxread::le16;

// Decode calls Upset before writing, to aim the pointer at the top row.
CImageIterator::CImageIterator(CxImage* image) : ima(image) { IterImage = image->GetBits(); }

void CImageIterator::Upset() {
  Itx = 0;
  // Rows are stored bottom-up, so the top picture row is the last in memory; a height of 10 puts
  // Ity at 9.
  Ity = static_cast<int32_t>(ima->GetHeight()) - 1;
  IterImage = ima->GetBits() ? ima->GetBits() + static_cast<size_t>(ima->GetEffWidth()) * Ity
                             : nullptr;
}

void CImageIterator::SetY(int32_t y) {
  // Out-of-range rows and pictures without bits are ignored, and the previous row pointer is kept.
  if (y < 0 || y >= static_cast<int32_t>(ima->GetHeight()) || !ima->GetBits()) return;
  Ity = y;
  IterImage = ima->GetBits() + static_cast<size_t>(ima->GetEffWidth()) * y;
}

void CImageIterator::SetRow(const uint8_t* buf, int32_t n) {
  // A negative count copies a whole stored row, and larger counts are clipped to the stored row
  // width, so a row never spills into the next.
  if (n < 0) n = static_cast<int32_t>(ima->GetEffWidth());
  else n = std::min(n, static_cast<int32_t>(ima->GetEffWidth()));
  if (IterImage && buf && n > 0) std::memcpy(IterImage, buf, n);
}

bool CImageIterator::PrevRow() {
  // Going below row 0 returns false without moving the pointer, but Ity stays at -1.
  if (--Ity < 0) return false;
  IterImage -= ima->GetEffWidth();
  return true;
}

bool CImageIterator::ItOK() const { return ima->IsInside(Itx, Ity); }

namespace {
constexpr int16_t kMaxCodes = 4095;
constexpr int32_t kMaxFrames = 1024;  // more is taken as hostile
const uint16_t code_mask[13] = {0,     0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F,
                                0x007F, 0x00FF, 0x01FF, 0x03FF, 0x07FF, 0x0FFF};
// LZW codes are at least 3 bits long and none stands for more pixels than the decode stack holds:
// a frame cannot have more pixels than the rest of the file can code.
bool frameFitsData(CxFile* fp, uint32_t w, uint32_t h) {
  const int64_t left = cxread::remaining(fp);
  // A negative remaining size means the length is unknown, and the check passes; for example, 300
  // bytes left allow at most 800 codes of 4096 pixels, or 3,276,800 pixels.
  return left < 0 || uint64_t{w} * h <= uint64_t(left) * 8 / 3 * 4096;
}
}  // namespace

CxImageGIF::CxImageGIF() : CxImage(CXIMAGE_FORMAT_GIF) {}

void CxImageGIF::ResetInterlace(const Descriptor& d) {
  ibf = kBufSize + 1;
  interlaced = (d.pf & 0x40) != 0;
  iheight = d.h;
  istep = 8;
  iypos = 0;
  ipass = 0;
}

bool CxImageGIF::Decode(CxFile* fp) {
  if (!fp) return false;
  uint8_t dscgif[13];
  // The 13 bytes hold the signature and version, the screen width and height at offsets 6 and 8,
  // and the packed flags at offset 10.
  if (!cxread::readAll(fp, dscgif, 13) || std::memcmp(dscgif, "GIF8", 4) != 0) return false;
  const uint16_t scrwidth = le16(dscgif + 6), scrheight = le16(dscgif + 8);
  const uint8_t pflds = dscgif[10];

  // An escape of -1 asks only for the screen size, so nothing past the header is read.
  if (info.nEscape == -1) {
    head.biWidth = scrwidth;
    head.biHeight = scrheight;
    return true;
  }

  // The low three flag bits give the table size as a power of two: 7 gives 256 entries and 0 gives
  // 2.
  m_ct.sogct = 1 << ((pflds & 7) + 1);
  m_ct.colres = (pflds >> 4) & 7;
  int32_t bTrueColor = 0;
  // Without a global palette, bTrueColor starts at 1, so one more count below selects 24-bit
  // output.
  if (pflds & 0x80) {
    if (!cxread::readAll(fp, m_ct.paleta, 3 * m_ct.sogct)) return false;
  } else {
    bTrueColor = 1;
  }

  // Counting decodes every frame, then rewinds here; it also parses extensions, so the comment and
  // loop count are already filled in before the main walk.
  info.nNumFrames = GetNumFrames(fp, &m_ct, scrwidth, scrheight);
  if (info.nFrame < 0 || info.nFrame >= info.nNumFrames) return false;
  if (info.nNumFrames == 1) bTrueColor = 0;

  std::unique_ptr<CxImage> imaRGB;
  int32_t first_transparent_index = -1;
  int32_t prevdispmeth = 0;
  bool bPreviousWasNull = true;
  int32_t iImage = 0;
  bool bContinue = true;
  while (bContinue) {
    uint8_t ch;
    if (fp->Read(&ch, 1, 1) != 1) break;
    // A positive escape set during reading aborts the decode.
    if (info.nEscape > 0) return false;
    // After a stray nonzero byte, input is skipped until a zero byte resynchronises the block
    // scan.
    if (!bPreviousWasNull && ch != 0) continue;
    switch (ch) {
      case '!':
        bContinue = DecodeExtension(fp);
        break;
      case ',': {
        uint8_t d[9];
        if (!cxread::readAll(fp, d, 9)) {
          bContinue = false;
          break;
        }
        Descriptor image{le16(d), le16(d + 2), le16(d + 4), le16(d + 6), d[8]};
        // A frame that reaches past the screen is passed over without being decoded.
        if (image.l + image.w > scrwidth || image.t + image.h > scrheight) break;
        // This counts only when the first frame differs from the screen in both width and height;
        // with no global palette it makes bTrueColor 2.
        if (iImage == 0 && image.w != scrwidth && image.h != scrheight) ++bTrueColor;
        // A local palette replaces m_ct for this frame and for later frames without their own.
        if (image.pf & 0x80) {
          m_ct.sogct = 1 << ((image.pf & 7) + 1);
          if (!cxread::readAll(fp, m_ct.paleta, 3 * m_ct.sogct)) return false;
        }
        // A palette of 2 entries gives 1 bit per pixel, up to 16 entries gives 4, and more gives
        // 8.
        const int bpp = m_ct.sogct < 3 ? 1 : (m_ct.sogct < 17 ? 4 : 8);
        const bool normal = bTrueColor < 2;
        if (!frameFitsData(fp, image.w, image.h)) return false;

        // backimage becomes the composed screen: for the first frame it is new and filled with the
        // transparent index, and after that it is a copy of the picture so far.
        CxImage backimage(0u);
        backimage.CopyInfo(*this);
        if (iImage == 0) {
          first_transparent_index = info.nBkgndIndex;
          if (normal) {
            if (!backimage.Create(scrwidth, scrheight, bpp, CXIMAGE_FORMAT_GIF)) return false;
            backimage.Clear(gifgce.transpcolindex);
          }
        } else if (normal) {
          backimage.Copy(*this);
          if (!backimage.IsValid()) return false;
          // When the previous frame's disposal method was 2, the screen is cleared to the first
          // frame's transparent index before mixing.
          if (prevdispmeth == 2)
            backimage.Clear(static_cast<uint8_t>(first_transparent_index));
        }

        // Until Transfer, the object holds only this frame, at frame size.
        if (!Create(image.w, image.h, bpp, CXIMAGE_FORMAT_GIF)) return false;
        if ((image.pf & 0x80) || (pflds & 0x80)) {
          // With a transparent or background index set, the palette is 256 long, and entries past
          // the table are white.
          const uint32_t n = info.nBkgndIndex >= 0 ? 256 : static_cast<uint32_t>(m_ct.sogct);
          rgb_color pal[256];
          for (int i = 0; i < 256; ++i) pal[i] = i < m_ct.sogct ? m_ct.paleta[i] : rgb_color{255, 255, 255};
          SetPalette(pal, n);
        }

        CImageIterator iter(this);
        iter.Upset();
        ResetInterlace(image);
        // The start of the frame data is kept so that a damaged stream can be rescanned from here.
        const int32_t pos_start = fp->Tell();
        int32_t badcode = 0;
        Decoder(fp, &iter, static_cast<int16_t>(image.w), badcode);

        if (info.nEscape) return false;

        if (normal) {
          GifMix(backimage, image, *this);
          backimage.SetTransIndex(first_transparent_index);
          // The frame's own entries only: a frame of fewer colours has a shorter palette.
          backimage.SetPaletteQuad(GetPalette(), head.biClrUsed);
          Transfer(backimage);
        } else {
          // On the 24-bit path every frame is merged, so the target is forced to the last frame.
          info.nFrame = info.nNumFrames - 1;
          if (!imaRGB) {
            imaRGB = std::make_unique<CxImage>(0u);
            imaRGB->CopyInfo(*this);
            imaRGB->Create(scrwidth, scrheight, 24, CXIMAGE_FORMAT_GIF);
          }
          if (imaRGB->IsValid()) {
            // The frame's stored row image.h-1-y is its picture row y, which lands at screen row
            // t+y, stored as scrheight-1-t-y.
            for (int32_t y = 0; y < image.h; ++y)
              for (int32_t x = 0; x < image.w; ++x)
                imaRGB->SetPixelColor(image.l + x, scrheight - 1 - image.t - y,
                                      GetPixelColor(x, image.h - 1 - y));
          }
        }
        // The next frame reads this and clears the screen first when it is 2.
        prevdispmeth = (gifgce.flags >> 2) & 7;

        if (badcode == 0) {
          // Decoder reads ahead through a buffer, so this steps back over the unused buffered
          // bytes less one; with ibfmax 500 and ibf 200 it seeks back 299.
          fp->Seek(-(ibfmax - ibf - 1), SEEK_CUR);
        } else {
          // After bad codes the frame's end is unknown, so the data is scanned for the next zero
          // byte followed by ','.
          const int32_t n = SeekNextImage(fp, pos_start);
          if (n < 0) bContinue = false;
        }
        // The walk stops after the requested frame, leaving the screen composed up to it.
        if (iImage == info.nFrame) bContinue = false;
        else ++iImage;
        break;
      }
      case ';':
        bContinue = false;
        break;
      default:
        bPreviousWasNull = ch == 0;
        break;
    }
  }

  if (bTrueColor >= 2 && imaRGB && imaRGB->IsValid()) {
    // When flag bit 1 of the last control block is set, that block's transparent palette colour
    // becomes the 24-bit image's transparent colour.
    if (gifgce.flags & 1) {
      imaRGB->SetTransColor(GetPaletteColor(gifgce.transpcolindex));
      imaRGB->SetTransIndex(0);
    }
    Transfer(*imaRGB);
  }
  return IsValid();
}

// The label after '!' selects the extension, and every case ends by skipping sub-blocks up to the
// zero-length one.
bool CxImageGIF::DecodeExtension(CxFile* fp) {
  uint8_t fc;
  if (fp->Read(&fc, 1, 1) != 1) return false;
  bool bContinue = true;
  uint8_t count;
  switch (fc) {
    // A graphic control block must be 4 bytes long (flags, delay, transparent index); any other
    // length stops the walk.
    case 0xF9: {
      if (fp->Read(&count, 1, 1) != 1) return false;
      uint8_t g[4] = {};
      bContinue = count == 4 && fp->Read(g, 1, 4) == 4;
      if (bContinue) {
        gifgce.flags = g[0];
        gifgce.delaytime = le16(g + 1);
        gifgce.transpcolindex = g[3];
        // Flag bit 1 makes the transparent index the background index, and bits 2 to 4 give the
        // disposal method.
        if (gifgce.flags & 1) info.nBkgndIndex = gifgce.transpcolindex;
        info.dwFrameDelay = gifgce.delaytime;
        m_dispmeth = (gifgce.flags >> 2) & 7;
      }
      break;
    }
    // Only the first sub-block of a comment is kept; its length is at most 255, so it fits
    // m_comment with its terminator.
    case 0xFE:
      if (fp->Read(&count, 1, 1) != 1) return false;
      bContinue = cxread::readAll(fp, m_comment, count);
      m_comment[count] = 0;
      break;
    // An application block has 11 identifier bytes and then a sub-block whose bytes 1 and 2 form a
    // little-endian loop count.
    case 0xFF: {
      if (fp->Read(&count, 1, 1) != 1) return false;
      bContinue = count == 11;
      if (bContinue) {
        char AppID[11];
        bContinue = cxread::readAll(fp, AppID, 11);
        if (bContinue && fp->Read(&count, 1, 1) == 1) {
          uint8_t dati[256];
          if (cxread::readAll(fp, dati, count) && count > 2) m_loops = dati[1] + 256 * dati[2];
        } else {
          bContinue = false;
        }
      }
      break;
    }
    default: break;
  }
  // Each remaining sub-block is skipped by its length byte until a zero length ends the extension.
  while (bContinue && fp->Read(&count, 1, 1) == 1 && count != 0)
    if (!fp->Seek(count, SEEK_CUR)) break;
  return bContinue;
}

// Runs Decode's block walk on a copy of the colour table, decoding each frame into this object
// only to find where its data ends, and counts at most kMaxFrames. The file position is restored
// and the scratch image destroyed, but extension fields set along the way remain.
int32_t CxImageGIF::GetNumFrames(CxFile* fp, ColorTable* pct, uint16_t scrWidth, uint16_t scrHeight) {
  ColorTable ct = *pct;
  const int32_t pos = fp->Tell();
  int32_t nframes = 0;
  bool bPreviousWasNull = true;
  bool bContinue = true;
  while (bContinue && nframes < kMaxFrames) {
    uint8_t ch;
    if (fp->Read(&ch, 1, 1) != 1) break;
    if (!bPreviousWasNull && ch != 0) continue;
    switch (ch) {
      case '!':
        bContinue = DecodeExtension(fp);
        break;
      case ',': {
        uint8_t d[9];
        if (!cxread::readAll(fp, d, 9)) {
          bContinue = false;
          break;
        }
        Descriptor image{le16(d), le16(d + 2), le16(d + 4), le16(d + 6), d[8]};
        // Frames that reach past the screen are not counted, in line with Decode's skip.
        if (image.l + image.w > scrWidth || image.t + image.h > scrHeight) break;
        ++nframes;
        if (image.pf & 0x80) {
          ct.sogct = 1 << ((image.pf & 7) + 1);
          if (!cxread::readAll(fp, ct.paleta, 3 * ct.sogct)) {
            bContinue = false;
            break;
          }
        }
        const int bpp = ct.sogct < 3 ? 1 : (ct.sogct < 17 ? 4 : 8);
        if (!frameFitsData(fp, image.w, image.h) || !Create(image.w, image.h, bpp, CXIMAGE_FORMAT_GIF)) {
          bContinue = false;
          break;
        }
        CImageIterator iter(this);
        iter.Upset();
        ResetInterlace(image);
        const int32_t pos_start = fp->Tell();
        int32_t badcode = 0;
        Decoder(fp, &iter, static_cast<int16_t>(image.w), badcode);
        if (badcode == 0) {
          fp->Seek(-(ibfmax - ibf - 1), SEEK_CUR);
        } else if (SeekNextImage(fp, pos_start) < 0) {
          bContinue = false;
        }
        break;
      }
      case ';':
        bContinue = false;
        break;
      default:
        bPreviousWasNull = ch == 0;
        break;
    }
  }
  fp->Seek(pos, SEEK_SET);
  Destroy();
  return nframes;
}

// Scans from position for a zero byte followed by ','; because ch1 starts at 0, a ',' right at
// position also matches. It leaves the file on the ',' and returns that offset, or -1 when none is
// found.
int32_t CxImageGIF::SeekNextImage(CxFile* fp, int32_t position) {
  if (!fp->Seek(position, SEEK_SET)) return -1;
  uint8_t ch1 = 0, ch2 = 0;
  while (fp->Read(&ch2, 1, 1) == 1) {
    if (ch1 == 0 && ch2 == ',') {
      fp->Seek(-1, SEEK_CUR);
      return fp->Tell();
    }
    ch1 = ch2;
  }
  return -1;
}

// Copies the frame onto imgsrc2 at its offsets, skipping pixels equal to the frame's transparent
// index; a negative index copies every pixel. With screen height 100, top 10 and frame height 20,
// screen rows 70 to 89 take frame rows 0 to 19.
void CxImageGIF::GifMix(CxImage& imgsrc2, const Descriptor& imgdesc, CxImage& frame) {
  const int32_t ymin = std::max<int32_t>(0, int32_t(imgsrc2.GetHeight()) - imgdesc.t - imgdesc.h);
  const int32_t ymax = int32_t(imgsrc2.GetHeight()) - imgdesc.t;
  const int32_t xmin = imgdesc.l;
  // Columns are clipped to the screen width.
  const int32_t xmax = std::min<int32_t>(imgsrc2.GetWidth(), imgdesc.l + imgdesc.w);
  const int32_t ibg2 = frame.GetTransIndex();
  for (int32_t y = ymin; y < ymax; ++y) {
    for (int32_t x = xmin; x < xmax; ++x) {
      const uint8_t i2 = frame.GetPixelIndex(x - xmin, y - ymin);
      if (ibg2 < 0 || i2 != ibg2) imgsrc2.SetPixelIndex(x, y, i2);
    }
  }
}

int32_t CxImageGIF::GetByte(CxFile* file) {
  // The buffer is refilled once ibf passes its end, and ResetInterlace pushes ibf past it so that
  // a frame's first read refills; a short read puts 255 after the data, and reads past ibfmax
  // return -1.
  if (ibf >= kBufSize) {
    ibfmax = static_cast<int32_t>(file->Read(buf, 1, kBufSize));
    if (ibfmax < kBufSize) buf[ibfmax] = 255;
    ibf = 0;
  }
  if (ibf >= ibfmax) return -1;
  return buf[ibf++];
}

// A minimum size of 8 gives 9-bit codes, clear 256, end 257, a first free slot of 258 and width
// growth at 512.
int16_t CxImageGIF::InitExp(int16_t size) {
  curr_size = static_cast<int16_t>(size + 1);
  top_slot = static_cast<int16_t>(1 << curr_size);
  clear = static_cast<int16_t>(1 << size);
  ending = static_cast<int16_t>(clear + 1);
  slot = newcodes = static_cast<int16_t>(ending + 1);
  navail_bytes = nbits_left = 0;
  std::memset(stack, 0, sizeof(stack));
  std::memset(prefix, 0, sizeof(prefix));
  std::memset(suffix, 0, sizeof(suffix));
  return 0;
}

int16_t CxImageGIF::GetNextCode(CxFile* file) {
  // Codes are read least significant bit first from sub-blocks, each a length byte and then its
  // data, held in byte_buff; b1 is the current byte and nbits_left counts its unread high bits.
  if (nbits_left == 0) {
    if (navail_bytes <= 0) {
      pbytes = byte_buff;
      const int32_t n = GetByte(file);
      if (n < 0) return static_cast<int16_t>(n);
      navail_bytes = static_cast<int16_t>(n);
      for (int32_t i = 0; i < navail_bytes; ++i) {
        const int32_t x = GetByte(file);
        if (x < 0) return static_cast<int16_t>(x);
        byte_buff[i] = static_cast<uint8_t>(x);
      }
    }
    b1 = *pbytes++;
    nbits_left = 8;
    --navail_bytes;
  }
  // A zero-length sub-block leaves navail_bytes at -1 here, which ends the code stream.
  if (navail_bytes < 0) return ending;
  uint32_t ret = b1 >> (8 - nbits_left);
  // For a 9-bit code with 3 bits left, those 3 come from the top of b1, the next byte adds 8 above
  // them, 9 are kept and 2 remain.
  while (curr_size > nbits_left) {
    if (navail_bytes <= 0) {
      pbytes = byte_buff;
      const int32_t n = GetByte(file);
      if (n < 0) return static_cast<int16_t>(n);
      navail_bytes = static_cast<int16_t>(n);
      for (int32_t i = 0; i < navail_bytes; ++i) {
        const int32_t x = GetByte(file);
        if (x < 0) return static_cast<int16_t>(x);
        byte_buff[i] = static_cast<uint8_t>(x);
      }
      // A zero-length sub-block in the middle of a code also ends the stream.
      if (navail_bytes == 0) return ending;
    }
    b1 = *pbytes++;
    ret |= static_cast<uint32_t>(b1) << nbits_left;
    nbits_left = static_cast<int16_t>(nbits_left + 8);
    --navail_bytes;
  }
  nbits_left = static_cast<int16_t>(nbits_left - curr_size);
  return static_cast<int16_t>(ret & code_mask[curr_size]);
}

// Decodes one frame's LZW stream into lines of linewidth pixels and flushes each through OutLine.
// Codes above the next free slot are counted in bad_code_count, and a read failure returns 0,
// keeping the rows already written.
int16_t CxImageGIF::Decoder(CxFile* file, CImageIterator* iter, int16_t linewidth,
                            int32_t& bad_code_count) {
  bad_code_count = 0;
  const int32_t size = GetByte(file);
  if (size < 0) return static_cast<int16_t>(size);
  // The first byte is the minimum code size; outside 2 to 9 the frame is refused with -20.
  if (size < 2 || size > 9) return -20;
  InitExp(static_cast<int16_t>(size));
  int16_t oc = 0, fc = 0;
  // Read as unsigned, so widths above 32767 stay positive.
  const int32_t lineLen = static_cast<uint16_t>(linewidth);
  uint8_t* buf = static_cast<uint8_t*>(std::malloc(lineLen + 1));
  if (!buf) return -10;
  uint8_t* sp = stack;
  uint8_t* bufptr = buf;
  int32_t bufcnt = lineLen;
  int16_t c;
  // Appends a pixel and flushes a full line; an OutLine error is passed back to the caller.
  auto put = [&](uint8_t v) -> int32_t {
    *bufptr++ = v;
    if (--bufcnt == 0) {
      const int32_t r = OutLine(iter, buf, lineLen);
      if (r < 0) return r;
      bufptr = buf;
      bufcnt = lineLen;
    }
    return 0;
  };
  while ((c = GetNextCode(file)) != ending) {
    if (c < 0) {
      std::free(buf);
      return 0;
    }
    // A clear code resets the code width and the table; repeated clears are skipped, and the next
    // code is output as one pixel, with codes beyond the table taken as 0.
    if (c == clear) {
      curr_size = static_cast<int16_t>(size + 1);
      slot = newcodes;
      top_slot = static_cast<int16_t>(1 << curr_size);
      while ((c = GetNextCode(file)) == clear) {
      }
      if (c == ending) break;
      if (c < 0) {
        std::free(buf);
        return 0;
      }
      if (c >= slot) c = 0;
      oc = fc = c;
      const int32_t r = put(static_cast<uint8_t>(c));
      if (r < 0) {
        std::free(buf);
        return static_cast<int16_t>(r);
      }
    } else {
      int16_t code = c;
      // A code equal to slot stands for the previous string plus its own first pixel, so fc is
      // pushed first to come out last; a larger code is counted as bad but decoded the same way.
      if (code >= slot) {
        if (code > slot) ++bad_code_count;
        code = oc;
        *sp++ = static_cast<uint8_t>(fc);
      }
      // A corrupt chain may run long or loop: the stack bounds it and ends the frame.
      while (code >= newcodes) {
        // Raising bad_code_count makes the caller rescan for the next frame instead of seeking
        // back.
        if (sp >= stack + sizeof(stack) - 1 || code > kMaxCodes) {
          std::free(buf);
          ++bad_code_count;
          return -1;
        }
        *sp++ = suffix[code];
        code = static_cast<int16_t>(prefix[code]);
      }
      *sp++ = static_cast<uint8_t>(code);
      // The new entry is the previous string plus this string's first pixel; once the table is
      // full nothing is added and oc is left unchanged.
      if (slot < top_slot) {
        fc = code;
        suffix[slot] = static_cast<uint8_t>(fc);
        prefix[slot++] = static_cast<uint16_t>(oc);
        oc = c;
      }
      // When slot reaches 512, 9-bit codes become 10-bit and top_slot becomes 1024; growth stops
      // at 12 bits.
      if (slot >= top_slot && curr_size < 12) {
        top_slot = static_cast<int16_t>(top_slot << 1);
        ++curr_size;
      }
      // Popping reverses the stack so the pixels come out in order.
      while (sp > stack) {
        const int32_t r = put(*--sp);
        if (r < 0) {
          std::free(buf);
          return static_cast<int16_t>(r);
        }
      }
    }
  }
  int32_t ret = 0;
  // A partial last line is flushed with only the pixels it has.
  if (bufcnt != lineLen) ret = OutLine(iter, buf, lineLen - bufcnt);
  std::free(buf);
  return static_cast<int16_t>(ret);
}

// Writes one decoded line of one-byte pixels into the frame, first packing it for 1 or 4 bits per
// pixel, and returns -1 once the rows run out, which stops Decoder.
int32_t CxImageGIF::OutLine(CImageIterator* iter, uint8_t* pixels, int32_t linelen) {
  if (!iter || !GetBits()) return -1;
  const int32_t w = static_cast<int32_t>(head.biWidth);
  // Packing works in place: the target byte x/8 or x/2 is never past x, so each source byte is
  // read before it is overwritten; for example, 4-bit pixels 3 and 5 become 0x35.
  if (head.biBitCount < 8) {
    // Pack the one-byte pixels in place; a short line packs only what it has.
    const int32_t n = std::min(w, linelen);
    if (head.biBitCount == 1) {
      for (int32_t x = 0; x < n; ++x) {
        uint8_t& b = pixels[x >> 3];
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        const uint8_t v = pixels[x] & 1;
        if ((x & 7) == 0) b = 0;
        if (v) b |= bit;
      }
    } else {
      for (int32_t x = 0; x < n; ++x) {
        const uint8_t v = pixels[x] & 0x0F;
        uint8_t& b = pixels[x >> 1];
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | v) : static_cast<uint8_t>(v << 4);
      }
    }
  }
  const int32_t len = std::min<int32_t>(linelen, static_cast<int32_t>(info.dwEffWidth));
  // Interlaced rows come in four passes: every 8th row from 0, every 8th from 4, every 4th from 2
  // and every 2nd from 1, counted from the top.
  if (interlaced) {
    iter->SetY(iheight - iypos - 1);
    iter->SetRow(pixels, len);
    if ((iypos += istep) >= iheight) {
      do {
        // The end of the first pass keeps step 8, and later passes halve it; for height 3, row 0
        // is written, start 4 is passed over, then row 2, then row 1.
        if (ipass++ > 0) istep /= 2;
        iypos = istep / 2;
        // A pass with no rows in a short frame is passed over, so no line is lost.
      } while (iypos >= iheight && istep > 1);
    }
    return 0;
  }
  // Non-interlaced rows are written from the top down, one row lower per line.
  if (!iter->ItOK()) return -1;
  iter->SetRow(pixels, len);
  iter->PrevRow();
  return 0;
}
