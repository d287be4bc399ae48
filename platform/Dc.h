#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Surface.h"
#include "platform/WinTypes.h"

namespace pf {

// A 24-bit bottom-up DIB in memory, as a memory device context draws into it. Rows are padded to
// 4 bytes; row 0 is the bottom row of the picture.
class DibSection {
 public:
  DibSection(int width, int height);
  bool valid() const { return !bits_.empty(); }
  int width() const { return width_; }
  int height() const { return height_; }
  size_t stride() const { return stride_; }
  uint8_t* bits() { return bits_.data(); }
  const uint8_t* bits() const { return bits_.data(); }
  // Row y counted from the bottom, as in the DIB.
  uint8_t* row(int y) { return bits_.data() + static_cast<size_t>(y) * stride_; }
  const uint8_t* row(int y) const { return bits_.data() + static_cast<size_t>(y) * stride_; }
  const BITMAPINFO* info() const { return &info_; }

 private:
  int width_ = 0, height_ = 0;
  size_t stride_ = 0;
  BITMAPINFO info_{};
  std::vector<uint8_t> bits_;
};

enum class ClipMode { And, Or, Copy };

constexpr COLORREF kInvalidColor = 0xFFFFFFFF;

// A device context over a surface (RGB565) or over a DIB section (24-bit), with a clip region made
// of rectangles. Every write is clipped to the target and to the region. Colours cross between the
// two kinds by the rules of Surface.h.
class Dc {
 public:
  Dc() = default;  // a memory context: nothing to draw on until a DIB section is selected
  explicit Dc(Surface& surface) : surface_(&surface) {}
  explicit Dc(DibSection& dib) : dib_(&dib) {}

  // Selects a DIB section into a memory context; returns the one selected before.
  DibSection* select(DibSection* dib);

  int width() const;
  int height() const;

  // The smallest rectangle around what can be drawn: the target's bounds without a clip region;
  // an empty rectangle (0, 0, 0, 0) when nothing can be drawn.
  RECT clipBox() const;
  bool hasClipRegion() const { return region_.has_value(); }
  // AND with no region takes the rectangle itself; OR adds it; Copy replaces the region.
  void combineClip(const RECT& r, ClipMode mode);
  void clearClip() { region_.reset(); }
  bool visible(int x, int y) const;

  // True where the target is a surface with a colour key and the pixel holds it: nothing is
  // there, so a blend has no background to mix with.
  bool transparentAt(int x, int y) const {
    return surface_ && surface_->colorKey && surface_->contains(x, y) && surface_->at(x, y) == *surface_->colorKey;
  }

  bool setPixel(int x, int y, COLORREF color);
  COLORREF getPixel(int x, int y) const;  // kInvalidColor outside the target

  // Copies w x h pixels from src at (sx, sy) to (x, y), as if through a temporary (overlap is
  // safe). Source pixels outside the source leave the destination as it was.
  bool bitBlt(int x, int y, int w, int h, const Dc& src, int sx, int sy);

  // Draws DIB rows onto the target: the w x h rectangle at (x, y) shows the DIB's columns from sx
  // and its rows from sy (counted from the bottom for a bottom-up DIB); bits holds the rows
  // startScan to startScan + lines - 1. Depths 1, 4, 8 (with the DIB's palette), 24 and 32.
  // Returns the number of scan lines given, or 0 when the DIB cannot be drawn.
  int setDIBitsToDevice(int x, int y, unsigned w, unsigned h, int sx, int sy, unsigned startScan,
                        unsigned lines, const void* bits, const BITMAPINFO* info);

  void setStretchBltMode(int mode) { stretchMode_ = mode; }
  int stretchBltMode() const { return stretchMode_; }

 private:
  // Calls fn(x0, x1) for each visible run [x0, x1) of row y within [x0, x1).
  template <class Fn>
  void forVisibleRuns(int y, int x0, int x1, Fn&& fn) const;
  void readRgb(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) const;
  void writeRgb(int x, int y, uint8_t r, uint8_t g, uint8_t b);

  Surface* surface_ = nullptr;
  DibSection* dib_ = nullptr;
  std::optional<std::vector<RECT>> region_;
  int stretchMode_ = 0;
};

}  // namespace pf
