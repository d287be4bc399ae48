/*
 * Implements a device context that draws either into an RGB565 surface or into a 24-bit bottom-up
 * DIB section, and clips every write to the target's bounds and to an optional clip region made of
 * rectangles. combineClip maintains that region. visible and forVisibleRuns turn it into the
 * pixels and row runs that may be written. readRgb and writeRgb hide the two pixel layouts, so
 * setPixel, bitBlt and setDIBitsToDevice behave the same on either target. A disengaged region
 * means the whole target is drawable, while an engaged but empty region means nothing is.
 */
#include "platform/Dc.h"

#include <algorithm>
#include <cstring>

namespace pf {

namespace {

// The pixel data may hold at most 2 GiB; above that the constructor leaves the section invalid,
// with empty bits.
constexpr int64_t kMaxDibBytes = int64_t{1} << 31;

RECT intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // An empty overlap is normalised to (0, 0, 0, 0), so no inverted rectangle ever reaches the
  // region.
  if (r.left >= r.right || r.top >= r.bottom) return RECT{0, 0, 0, 0};
  return r;
}

bool isEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Inclusive on every side, so two equal rectangles each cover the other.
bool covers(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

}  // namespace

DibSection::DibSection(int width, int height) {
  // Non-positive sizes leave every member zero, and valid() then reports false.
  if (width <= 0 || height <= 0) return;
  // Each row takes 24 bits per pixel, rounded up to whole 32-bit words; width 5 gives 120 bits,
  // which is 4 words or 16 bytes.
  int64_t stride = ((int64_t{width} * 24 + 31) / 32) * 4;
  if (stride * height > kMaxDibBytes) return;
  width_ = width;
  height_ = height;
  stride_ = static_cast<size_t>(stride);
  info_.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info_.bmiHeader.biWidth = width;
  // A positive height marks the DIB as bottom-up, which matches the row flip in readRgb and
  // writeRgb.
  info_.bmiHeader.biHeight = height;
  info_.bmiHeader.biPlanes = 1;
  info_.bmiHeader.biBitCount = 24;
  bits_.assign(stride_ * static_cast<size_t>(height), 0);
}

// Only the pointer is swapped; the caller keeps ownership of both sections.
DibSection* Dc::select(DibSection* dib) {
  DibSection* old = dib_;
  dib_ = dib;
  return old;
}

int Dc::width() const {
  // A surface target takes precedence over a selected DIB. A memory context with no DIB has size
  // 0, which makes every drawing call do nothing.
  if (surface_) return surface_->width;
  return dib_ ? dib_->width() : 0;
}

int Dc::height() const {
  if (surface_) return surface_->height;
  return dib_ ? dib_->height() : 0;
}

// Returns the bounding box of the region's rectangles after each is cut to the target. For
// example, rectangles (-5,0,10,10) and (20,20,30,30) on a 100x100 target give (0,0,30,30).
RECT Dc::clipBox() const {
  RECT bounds{0, 0, width(), height()};
  if (isEmpty(bounds)) return RECT{0, 0, 0, 0};
  if (!region_) return bounds;
  RECT box{0, 0, 0, 0};
  bool any = false;
  for (const RECT& r : *region_) {
    RECT v = intersect(r, bounds);
    if (isEmpty(v)) continue;
    if (!any) {
      box = v;
      any = true;
    } else {
      box.left = std::min(box.left, v.left);
      box.top = std::min(box.top, v.top);
      box.right = std::max(box.right, v.right);
      box.bottom = std::max(box.bottom, v.bottom);
    }
  }
  return box;
}

void Dc::combineClip(const RECT& r, ClipMode mode) {
  switch (mode) {
    case ClipMode::Copy:
      // Copy with an empty rectangle leaves an engaged empty region, so nothing can be drawn.
      region_.emplace();
      if (!isEmpty(r)) region_->push_back(r);
      break;
    case ClipMode::And:
      if (!region_) {
        region_.emplace();
        if (!isEmpty(r)) region_->push_back(r);
      } else {
        // Intersects each stored rectangle with r on its own and drops those that vanish, which
        // intersects the whole union with r.
        std::vector<RECT> kept;
        for (const RECT& old : *region_) {
          RECT v = intersect(old, r);
          if (!isEmpty(v)) kept.push_back(v);
        }
        *region_ = std::move(kept);
      }
      break;
    case ClipMode::Or:
      if (!region_) return;  // no region already shows everything
      if (isEmpty(r)) return;
      // Stored rectangles that r contains are dropped, and r is not added when a stored one
      // already contains it. Partial overlaps stay, so rectangles may overlap; forVisibleRuns
      // merges them for that reason.
      std::erase_if(*region_, [&](const RECT& old) { return covers(r, old); });
      for (const RECT& old : *region_)
        if (covers(old, r)) return;
      region_->push_back(r);
      break;
  }
  // A region that takes in the whole target is no region at all.
  if (region_) {
    // With no target the bounds are empty, so the region is kept as it is.
    RECT bounds{0, 0, width(), height()};
    for (const RECT& old : *region_) {
      if (!isEmpty(bounds) && covers(old, bounds)) {
        region_.reset();
        break;
      }
    }
  }
}

// A point is drawable only inside the target and inside at least one region rectangle.
bool Dc::visible(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return false;
  if (!region_) return true;
  for (const RECT& r : *region_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

template <class Fn>
void Dc::forVisibleRuns(int y, int x0, int x1, Fn&& fn) const {
  // Rows outside the target, and spans cut to nothing by the target width, produce no call.
  if (y < 0 || y >= height()) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width());
  if (x0 >= x1) return;
  if (!region_) {
    fn(x0, x1);
    return;
  }
  // The runs of the rectangles crossing this row, merged so that no pixel is visited twice.
  std::vector<std::pair<int, int>> runs;
  for (const RECT& r : *region_) {
    if (y < r.top || y >= r.bottom) continue;
    int a = std::max<int>(x0, r.left), b = std::min<int>(x1, r.right);
    if (a < b) runs.emplace_back(a, b);
  }
  // Runs sorted by start are merged when they overlap or touch; [2,5), [4,8) and [10,12) produce
  // fn(2,8) and then fn(10,12).
  std::sort(runs.begin(), runs.end());
  // curB = -1 means no run is pending; every real run ends at 1 or more, because 0 <= a < b.
  int curA = 0, curB = -1;
  for (auto [a, b] : runs) {
    if (curB < 0) {
      curA = a;
      curB = b;
    } else if (a <= curB) {
      curB = std::max(curB, b);
    } else {
      fn(curA, curB);
      curA = a;
      curB = b;
    }
  }
  if (curB >= 0) fn(curA, curB);
}

void Dc::readRgb(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) const {
  if (surface_) {
    // Colour conversion from 565 uses the helpers of Surface.h; coordinates must already lie
    // inside the target.
    uint16_t p = surface_->at(x, y);
    r = red565(p);
    g = green565(p);
    b = blue565(p);
  } else {
    // DIB rows are stored bottom-up, so y is flipped: on a DIB of height 10, y = 0 reads stored
    // row 9.
    const uint8_t* q = dib_->row(dib_->height() - 1 - y) + static_cast<size_t>(x) * 3;
    b = q[0];
    g = q[1];
    r = q[2];
  }
}

void Dc::writeRgb(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  if (surface_) {
    surface_->at(x, y) = rgbTo565(r, g, b);
  } else {
    uint8_t* q = dib_->row(dib_->height() - 1 - y) + static_cast<size_t>(x) * 3;
    q[0] = b;
    q[1] = g;
    q[2] = r;
  }
}

// Returns false when the pixel is clipped by the target or the region, and writes nothing then.
bool Dc::setPixel(int x, int y, COLORREF color) {
  if (!visible(x, y)) return false;
  writeRgb(x, y, GetRValue(color), GetGValue(color), GetBValue(color));
  return true;
}

COLORREF Dc::getPixel(int x, int y) const {
  // Only the target's bounds are checked; the clip region does not limit reads.
  if (x < 0 || y < 0 || x >= width() || y >= height()) return kInvalidColor;
  uint8_t r, g, b;
  readRgb(x, y, r, g, b);
  return RGB(r, g, b);
}

bool Dc::bitBlt(int x, int y, int w, int h, const Dc& src, int sx, int sy) {
  // Returns false for an empty size, or when either context has no target.
  if (w <= 0 || h <= 0 || width() <= 0 || src.width() <= 0) return false;
  // Only the part that lies inside the source is copied; take it into a temporary first.
  int ax = std::max(0, -sx), ay = std::max(0, -sy);
  int bx = std::min(w, src.width() - sx), by = std::min(h, src.height() - sy);
  // Nothing of the source overlaps the rectangle, yet the call still counts as done.
  if (ax >= bx || ay >= by) return true;
  int tw = bx - ax, th = by - ay;
  // The temporary holds r, g, b triples in the order readRgb fills them, so a source that is also
  // the destination is read before any pixel changes.
  std::vector<uint8_t> tmp(static_cast<size_t>(tw) * th * 3);
  for (int j = 0; j < th; ++j) {
    uint8_t* q = tmp.data() + static_cast<size_t>(j) * tw * 3;
    for (int i = 0; i < tw; ++i, q += 3) src.readRgb(sx + ax + i, sy + ay + j, q[0], q[1], q[2]);
  }
  for (int j = 0; j < th; ++j) {
    int dy = y + ay + j;
    const uint8_t* line = tmp.data() + static_cast<size_t>(j) * tw * 3;
    // Each destination row is clipped to target and region; dx - x - ax gives the column inside
    // the temporary.
    forVisibleRuns(dy, x + ax, x + ax + tw, [&](int a, int b) {
      for (int dx = a; dx < b; ++dx) {
        const uint8_t* q = line + static_cast<size_t>(dx - x - ax) * 3;
        writeRgb(dx, dy, q[0], q[1], q[2]);
      }
    });
  }
  return true;
}

int Dc::setDIBitsToDevice(int x, int y, unsigned w, unsigned h, int sx, int sy, unsigned startScan,
                          unsigned lines, const void* bits, const BITMAPINFO* info) {
  if (!bits || !info || width() <= 0) return 0;
  const BITMAPINFOHEADER& hd = info->bmiHeader;
  int bpp = hd.biBitCount;
  if (hd.biCompression != BI_RGB) return 0;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return 0;
  // Only positive widths and non-zero heights are drawn; a negative height means top-down rows.
  if (hd.biWidth <= 0 || hd.biHeight == 0 || hd.biHeight == INT32_MIN) return 0;
  const int64_t dibW = hd.biWidth;
  const bool topDown = hd.biHeight < 0;
  const int64_t dibH = topDown ? -int64_t{hd.biHeight} : int64_t{hd.biHeight};
  // Rows are padded to 32 bits; a 1-bit DIB 10 pixels wide has a stride of 4 bytes.
  const size_t stride = static_cast<size_t>(((dibW * bpp + 31) / 32) * 4);
  uint32_t colors = hd.biClrUsed;
  // A count of 0, or one above 2^bpp, means the full table; a 4-bit DIB with biClrUsed 0 uses 16
  // entries. Indices past the table draw black.
  if (bpp <= 8 && (colors == 0 || colors > (1u << bpp))) colors = 1u << bpp;
  const RGBQUAD* pal = info->bmiColors;
  const uint8_t* base = static_cast<const uint8_t*>(bits);
  // An empty rectangle draws nothing but still reports the given lines.
  if (w == 0 || h == 0) return static_cast<int>(lines);
  const int64_t rw = w;

  for (int64_t j = 0; j < static_cast<int64_t>(h); ++j) {
    int64_t dy = int64_t{y} + j;
    if (dy < 0 || dy >= height()) continue;
    // The DIB row shown on this line: bottom-up DIBs put their row sy at the rectangle's bottom.
    int64_t srow = topDown ? sy + j : sy + (int64_t{h} - 1 - j);
    if (srow < 0 || srow >= dibH) continue;
    // For a bottom-up DIB the supplied bits begin at row startScan; for a top-down one startScan
    // is not subtracted. Rows outside the supplied lines leave the destination unchanged.
    int64_t scan = srow - (topDown ? 0 : startScan);
    if (scan < 0 || scan >= static_cast<int64_t>(lines)) continue;
    const uint8_t* line = base + static_cast<size_t>(scan) * stride;
    // Limits the line to destination columns whose DIB column lies in [0, dibW). With x = 10, sx =
    // -2, w = 5 and dibW = 100, columns 12..14 show DIB columns 0..2.
    int64_t first = std::max<int64_t>(x, x - int64_t{sx});  // columns before the DIB's first
    int64_t last = std::min<int64_t>(int64_t{x} + rw, int64_t{x} - sx + dibW);
    if (first >= last) continue;
    // Narrowed to int after clamping; forVisibleRuns then cuts the span to the target width.
    int a0 = static_cast<int>(std::clamp<int64_t>(first, INT32_MIN, INT32_MAX));
    int b0 = static_cast<int>(std::clamp<int64_t>(last, INT32_MIN, INT32_MAX));
    forVisibleRuns(static_cast<int>(dy), a0, b0, [&](int a, int b) {
      for (int dx = a; dx < b; ++dx) {
        int64_t c = int64_t{dx} - x + sx;
        uint8_t r, g, bl;
        if (bpp >= 24) {
          // Bytes are stored blue, green, red; for 32 bits the fourth byte is skipped.
          const uint8_t* p = line + static_cast<size_t>(c) * (bpp / 8);
          bl = p[0];
          g = p[1];
          r = p[2];
        } else {
          unsigned idx;
          if (bpp == 8) {
            idx = line[c];
          } else if (bpp == 4) {
            uint8_t v = line[c >> 1];
            // At 4 bits the even column is the high nibble.
            idx = (c & 1) ? (v & 0x0F) : (v >> 4);
          } else {
            // At 1 bit the leftmost pixel is the most significant bit.
            idx = (line[c >> 3] >> (7 - (c & 7))) & 1;
          }
          RGBQUAD q = idx < colors ? pal[idx] : RGBQUAD{0, 0, 0, 0};
          bl = q.rgbBlue;
          g = q.rgbGreen;
          r = q.rgbRed;
        }
        writeRgb(dx, static_cast<int>(dy), r, g, bl);
      }
    });
  }
  // The count of given lines is returned even when clipping drew nothing.
  return static_cast<int>(lines);
}

}  // namespace pf
