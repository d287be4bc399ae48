/*
 * Declares the GIF decoder and the row iterator it writes through. The decoder keeps its LZW
 * tables, read buffer and interlace counters as members, shared by its private steps.
 */
#pragma once
#include "CxImage/CxImage.h"

// Walks the rows of a picture from the top, for decoders that deliver rows in file order.
class CImageIterator {
 public:
  explicit CImageIterator(CxImage* image);
  void Upset();
  void SetY(int32_t y);
  void SetRow(const uint8_t* buf, int32_t n);
  bool PrevRow();
  bool ItOK() const;

 private:
  CxImage* ima;
  int32_t Itx = 0, Ity = 0;
  uint8_t* IterImage;
};

// GIF pictures, still and animated: one frame, composed over the frames before it.
class CxImageGIF : public CxImage {
 public:
  CxImageGIF();
  bool Decode(CxFile* fp);
  int32_t GetLoops() const { return m_loops; }
  const char* GetComment() const { return m_comment; }

 private:
  struct ColorTable {
    int32_t colres;
    // The number of palette entries, a power of two from 2 to 256.
    int32_t sogct;
    rgb_color paleta[256];
  };
  struct Descriptor {
    // The frame's screen offsets and size, plus flags: 0x80 for a local palette, 0x40 for
    // interlace, and the low three bits for palette size.
    uint16_t l, t, w, h;
    uint8_t pf;
  };
  struct Gce {
    // Bit 1 marks transparency, and bits 2 to 4 give the disposal method.
    uint8_t flags;
    uint16_t delaytime;
    uint8_t transpcolindex;
  };

  bool DecodeExtension(CxFile* fp);
  int32_t GetNumFrames(CxFile* fp, ColorTable* pct, uint16_t scrWidth, uint16_t scrHeight);
  int16_t Decoder(CxFile* file, CImageIterator* iter, int16_t linewidth, int32_t& bad_code_count);
  int16_t InitExp(int16_t size);
  int16_t GetNextCode(CxFile* file);
  int32_t GetByte(CxFile* file);
  int32_t OutLine(CImageIterator* iter, uint8_t* pixels, int32_t linelen);
  void GifMix(CxImage& imgsrc2, const Descriptor& imgdesc, CxImage& dst);
  int32_t SeekNextImage(CxFile* fp, int32_t position);
  void ResetInterlace(const Descriptor& d);

  ColorTable m_ct{};
  Gce gifgce{};
  int32_t m_dispmeth = 0;
  int32_t m_loops = 0;
  char m_comment[256] = {};

  // LZW state.
  int16_t curr_size = 0, clear = 0, ending = 0, newcodes = 0, top_slot = 0, slot = 0;
  int16_t navail_bytes = 0, nbits_left = 0;
  uint8_t b1 = 0;
  // Holds one sub-block of up to 255 data bytes.
  uint8_t byte_buff[257] = {};
  uint8_t* pbytes = nullptr;
  // Holds an LZW string in reverse, and its size caps the pixels one code can yield.
  uint8_t stack[4096] = {};
  uint8_t suffix[4096] = {};
  uint16_t prefix[4096] = {};

  // Input buffer.
  static constexpr int32_t kBufSize = 16383;
  // The spare byte holds the 255 end marker after a short read.
  uint8_t buf[kBufSize + 1] = {};
  // Starts past kBufSize so the first GetByte refills.
  int32_t ibf = kBufSize + 1;
  int32_t ibfmax = 0;

  // Interlace state.
  bool interlaced = false;
  int32_t iypos = 0, istep = 8, iheight = 0, ipass = 0;
};
