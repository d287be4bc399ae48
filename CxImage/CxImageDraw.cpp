// Drawing into a device context, and the interpolated pixel fetch the scaled path uses.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "CxImage/CxImage.h"

namespace {

// Colour for reads outside the picture when the caller gives none: white with zero alpha.
constexpr RGBQUAD kDefaultReplacement{255, 255, 255, 0};
constexpr float kPi = 3.14159265358979f;

// Inside the range the value is truncated rather than rounded: 254.9 becomes 254.
uint8_t clampByte(float v) {
  if (v <= 0.0f) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<uint8_t>(v);
}

// sin(u)/u with its limit of 1 at zero, so there is no division by zero.
float sinc(float u) { return u == 0.0f ? 1.0f : std::sin(u) / u; }

// Weight of a source pixel at signed distance t from the sample point, for each kernel method;
// methods not listed give 0.
float kernel(uint8_t method, float t) {
  const float at = std::fabs(t), t2 = t * t;
  switch (method) {
    case IM_BSPLINE: {
      if (t > 2.0f) return 0.0f;
      auto cube = [](float b) { return b > 0.0f ? b * b * b : 0.0f; };
      // Cubic B-spline as a sum of truncated cubes; at t=0 this is (8-4)/6 = 2/3.
      return (cube(t + 2) - 4 * cube(t + 1) + 6 * cube(t) - 4 * cube(t - 1)) / 6.0f;
    }
    case IM_BICUBIC:
      // Both branches give 0 at |t|=1 and the weight at 0 is 1, so the curve is continuous.
      if (at < 1.0f) return 1 - 2 * t2 + at * t2;
      if (at < 2.0f) return 4 - 8 * at + 5 * t2 - at * t2;
      return 0.0f;
    case IM_BICUBIC2: {
      // The same cubic shape with a = -0.5; both branches again give 0 at |t|=1.
      const float a = -0.5f;
      if (at < 1.0f) return (a + 2) * at * t2 - (a + 3) * t2 + 1;
      if (at < 2.0f) return a * at * t2 - 5 * a * t2 + 8 * a * at - 4 * a;
      return 0.0f;
    }
    case IM_LANCZOS: {
      // Radius 6 matches the 5 pixels before and 6 after that the caller takes for this method.
      const float r = 6.0f;
      if (at > r) return 0.0f;
      return sinc(kPi * t) * sinc(kPi * t / r);
    }
    case IM_BOX: return (t >= -0.5f && t < 0.5f) ? 1.0f : 0.0f;
    case IM_HERMITE:
      if (t >= -1.0f && t < 0.0f) return (-2 * t - 3) * t2 + 1;
      if (t >= 0.0f && t < 1.0f) return (2 * t - 3) * t2 + 1;
      return 0.0f;
    case IM_HAMMING:
      if (t >= -1.0f && t < 0.0f) return (-2 * t - 3) * 0.92f * t2 + 1;
      if (t >= 0.0f && t < 1.0f) return (2 * t - 3) * 0.92f * t2 + 1;
      return 0.0f;
    case IM_SINC: return sinc(kPi * t);
    case IM_BLACKMAN: return 0.42f + 0.5f * std::cos(kPi * t) + 0.08f * std::cos(2 * kPi * t);
    case IM_BESSEL:
      // The limit of J1(π|t|)/(2|t|) as t nears 0 is π/4, used here to avoid dividing by zero.
      if (t == 0.0f) return kPi / 4.0f;
      return static_cast<float>(std::cyl_bessel_j(1.0, static_cast<double>(std::fabs(kPi * t))) /
                                (2.0 * std::fabs(t)));
    case IM_GAUSSIAN: return std::exp(-2.0f * t2) * 0.7978846f;
    case IM_QUADRATIC:
      if (t >= -1.5f && t < -0.5f) return 0.5f * (t + 1.5f) * (t + 1.5f);
      if (t >= -0.5f && t < 0.5f) return 0.75f - t2;
      if (t >= 0.5f && t < 1.5f) return 0.5f * (t - 1.5f) * (t - 1.5f);
      return 0.0f;
    case IM_MITCHELL:
      // Whole positions weigh 8/9 at 0 and 1/18 at ±1, so even a sample exactly on a pixel draws
      // on its neighbours.
      if (at < 1.0f) return (7.0f / 6.0f) * at * t2 - 2 * t2 + 8.0f / 9.0f;
      if (at < 2.0f) return -(7.0f / 18.0f) * at * t2 + 2 * t2 - (10.0f / 3.0f) * at + 16.0f / 9.0f;
      return 0.0f;
    case IM_CATROM:
      // The weight is 1 at 0 and 0 at |t|=1 and 2, so samples on whole pixels return them
      // unchanged.
      if (at < 1.0f) return 0.5f * (3 * at * t2 - 5 * t2 + 2);
      if (at < 2.0f) return 0.5f * (-at * t2 + 5 * t2 - 8 * at + 4);
      return 0.0f;
    default: return 0.0f;
  }
}

// The overflow rules on coordinates: where a read outside the picture is taken from instead.
float overflowCoordinate(float v, float size, uint8_t ofMethod) {
  switch (ofMethod) {
    case OM_WRAP:
      // fmod keeps the sign of v, so negative values are shifted up: -1.5 in width 10 becomes 8.5.
      v = std::fmod(v, size);
      if (v < 0) v += size;
      return v;
    // Clamped to the last pixel, so reads beyond an edge repeat the edge pixel.
    case OM_REPEAT: return std::clamp(v, 0.0f, size - 1);
    case OM_MIRROR:
      // Beyond the far edge positions count back: 10.5 in width 10 gives 10 - (0.5 + 1) = 8.5.
      if (v >= size) return size - (std::fmod(v, size) + 1);
      if (v < 0) return std::fmod(-v, size);
      return v;
    default: return v;
  }
}

// Whole-pixel form of the same rules; size must be non-zero for the modulo.
int64_t overflowCoordinate(int64_t v, int64_t size, uint8_t ofMethod) {
  switch (ofMethod) {
    case OM_WRAP:
      v %= size;
      if (v < 0) v += size;
      return v;
    case OM_REPEAT: return std::clamp<int64_t>(v, 0, size - 1);
    case OM_MIRROR:
      // In width 10, position 10 gives 10 - (0 + 1) = 9 and -1 gives 1.
      if (v >= size) return size - (v % size + 1);
      if (v < 0) return (-v) % size;
      return v;
    default: return v;
  }
}

}  // namespace

// Gives a pixel's colour, or for a point outside the picture the colour its overflow rule picks;
// an empty picture always gives the replacement.
RGBQUAD CxImage::GetPixelColorWithOverflow(int32_t x, int32_t y, uint8_t ofMethod,
                                           const RGBQUAD* rplColor) {
  const RGBQUAD rpl = rplColor ? *rplColor : kDefaultReplacement;
  if (!pDib) return rpl;
  if (IsInside(x, y)) return BlindGetPixelColor(x, y);
  switch (ofMethod) {
    case OM_BACKGROUND:
      // With a transparent index set, the transparent colour stands in; otherwise the replacement
      // does.
      return info.nBkgndIndex >= 0 ? GetTransColor() : rpl;
    case OM_TRANSPARENT:
      // With an alpha plane the replacement is returned fully transparent.
      if (pAlpha) {
        RGBQUAD c = rpl;
        c.rgbReserved = 0;
        return c;
      }
      return info.nBkgndIndex >= 0 ? GetTransColor() : rpl;
    case OM_WRAP:
    case OM_REPEAT:
    case OM_MIRROR: {
      // The point is wrapped, clamped or mirrored back inside and then read without further
      // checks.
      int64_t nx = overflowCoordinate(int64_t{x}, head.biWidth, ofMethod);
      int64_t ny = overflowCoordinate(int64_t{y}, head.biHeight, ofMethod);
      return BlindGetPixelColor(static_cast<int32_t>(nx), static_cast<int32_t>(ny));
    }
    default: return rpl;
  }
}

// Samples the picture at a fractional point. Nearest neighbour rounds to a pixel, bilinear and
// methods not listed blend the 2x2 block, and the kernel methods weight a square neighbourhood.
// Non-finite points and empty pictures give the replacement.
RGBQUAD CxImage::GetPixelColorInterpolated(float x, float y, uint8_t inMethod, uint8_t ofMethod,
                                           const RGBQUAD* rplColor) {
  const RGBQUAD rpl = rplColor ? *rplColor : kDefaultReplacement;
  if (!pDib || !std::isfinite(x) || !std::isfinite(y)) return rpl;
  const int32_t width = head.biWidth, height = head.biHeight;
  if (inMethod == IM_NEAREST_NEIGHBOUR) {
    // The +0.5 picks the nearest pixel, and the clamp keeps the value within int32 so the cast is
    // defined.
    float rx = std::clamp(x + 0.5f, -2.0e9f, 2.0e9f), ry = std::clamp(y + 0.5f, -2.0e9f, 2.0e9f);
    return GetPixelColorWithOverflow(static_cast<int32_t>(rx), static_cast<int32_t>(ry), ofMethod,
                                     rplColor);
  }
  // How far the neighbourhood reaches on each side of the base pixel.
  int before, after;
  // Lanczos takes 12 pixels per axis, the other kernels 4, and bilinear and methods not listed 2.
  if (inMethod == IM_LANCZOS) {
    before = 5;
    after = 6;
  } else if (inMethod >= IM_BSPLINE && inMethod <= IM_CATROM) {
    before = 1;
    after = 2;
  } else {
    before = 0;
    after = 1;
  }
  auto outside = [&](float fx, float fy) {
    float xi = std::floor(fx), yi = std::floor(fy);
    // True only when the whole neighbourhood misses the picture, not just the base pixel.
    return xi + after < 0 || xi - before >= width || yi + after < 0 || yi - before >= height;
  };
  if (outside(x, y)) {
    // These rules do not move coordinates, so one outside read gives their colour.
    if (ofMethod == OM_COLOR || ofMethod == OM_BACKGROUND || ofMethod == OM_TRANSPARENT)
      return GetPixelColorWithOverflow(-1, -1, ofMethod, rplColor);
    x = overflowCoordinate(x, static_cast<float>(width), ofMethod);
    y = overflowCoordinate(y, static_cast<float>(height), ofMethod);
    if (outside(x, y)) return rpl;  // a rule that moves nothing
  }
  const int32_t xi = static_cast<int32_t>(std::floor(x)), yi = static_cast<int32_t>(std::floor(y));
  const bool rgb = head.biBitCount == 24;
  RGBQUAD out{0, 0, 0, 0};

  if (before == 0) {
    const float fx = x - xi, fy = y - yi;
    // A 24-bit picture with all four pixels inside takes the integer path, with weights in
    // 1/256ths read straight from the rows.
    if (rgb && xi >= 0 && yi >= 0 && xi + 1 < width && yi + 1 < height) {
      const int ax = static_cast<int>(fx * 256), ay = static_cast<int>(fy * 256);
      // fx = 0.25 and fy = 0.5 give ax = 64, ay = 128, w11 = 32, w01 = 32, w10 = 96 and w00 = 96,
      // which sum to 256.
      const int w11 = (ax * ay) >> 8, w01 = ax - w11, w10 = ay - w11, w00 = 256 - ax - w10;
      const uint8_t* p00 = GetPixelPointer(xi, yi);
      // The right neighbour is the next 3 bytes of the same row; the row above comes from its own
      // pointer.
      const uint8_t* p01 = p00 + 3;
      const uint8_t* p10 = GetPixelPointer(xi, yi + 1);
      const uint8_t* p11 = p10 + 3;
      for (int ch = 0; ch < 3; ++ch) {
        int v = (w00 * p00[ch] + w01 * p01[ch] + w10 * p10[ch] + w11 * p11[ch]) >> 8;
        (&out.rgbBlue)[ch] = static_cast<uint8_t>(std::clamp(v, 0, 255));
      }
      if (pAlpha) {
        int v = (w00 * BlindAlphaGet(xi, yi) + w01 * BlindAlphaGet(xi + 1, yi) +
                 w10 * BlindAlphaGet(xi, yi + 1) + w11 * BlindAlphaGet(xi + 1, yi + 1)) >> 8;
        out.rgbReserved = static_cast<uint8_t>(std::clamp(v, 0, 255));
      }
      return out;
    }
    // Float form of the same weights for other depths or blocks at an edge, with each neighbour
    // read through the overflow rule.
    const float w11 = fx * fy, w01 = fx - w11, w10 = fy - w11, w00 = 1 - fx - w10;
    RGBQUAD c00 = GetPixelColorWithOverflow(xi, yi, ofMethod, rplColor);
    RGBQUAD c01 = GetPixelColorWithOverflow(xi + 1, yi, ofMethod, rplColor);
    RGBQUAD c10 = GetPixelColorWithOverflow(xi, yi + 1, ofMethod, rplColor);
    RGBQUAD c11 = GetPixelColorWithOverflow(xi + 1, yi + 1, ofMethod, rplColor);
    for (int ch = 0; ch < 4; ++ch) {
      // Without an alpha plane the result's alpha stays 0.
      if (ch == 3 && !pAlpha) break;
      float v = w00 * (&c00.rgbBlue)[ch] + w01 * (&c01.rgbBlue)[ch] + w10 * (&c10.rgbBlue)[ch] +
                w11 * (&c11.rgbBlue)[ch];
      (&out.rgbBlue)[ch] = clampByte(v);
    }
    return out;
  }

  // n is 4 or 12, within the 12-entry weight arrays.
  const int n = before + after + 1;
  float kx[12], ky[12];
  for (int i = 0; i < n; ++i) {
    // Signed distance from the sample to each column and row; each pixel's weight is the product
    // of the two.
    kx[i] = kernel(inMethod, static_cast<float>(xi - before + i) - x);
    ky[i] = kernel(inMethod, static_cast<float>(yi - before + i) - y);
  }
  // When the whole neighbourhood lies inside a 24-bit picture, reads skip the overflow rule.
  const bool direct = rgb && xi - before >= 0 && xi + after < width && yi - before >= 0 &&
                      yi + after < height;
  float acc[4] = {0, 0, 0, 0};
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const int32_t px = xi - before + i, py = yi - before + j;
      RGBQUAD c = direct ? BlindGetPixelColor(px, py)
                         : GetPixelColorWithOverflow(px, py, ofMethod, rplColor);
      const float k = kx[i] * ky[j];
      acc[0] += k * c.rgbBlue;
      acc[1] += k * c.rgbGreen;
      acc[2] += k * c.rgbRed;
      // Alpha is summed for every pixel but used only when the picture has an alpha plane.
      acc[3] += k * c.rgbReserved;
    }
  }
  // The weighted sums are clamped to bytes without being divided by the total weight.
  out.rgbBlue = clampByte(acc[0]);
  out.rgbGreen = clampByte(acc[1]);
  out.rgbRed = clampByte(acc[2]);
  if (pAlpha) out.rgbReserved = clampByte(acc[3]);
  return out;
}

// Draws the picture at (x, y) scaled to cx by cy, negative sizes meaning natural size; an empty or
// disabled picture, a missing device or a zero size draws nothing and gives false. An opaque
// picture at natural size goes straight to the device. Otherwise the visible part is built in a
// 24-bit section, over a copy of the device's pixels when blending, and copied back.
bool CxImage::Draw(pf::Dc* hdc, int32_t x, int32_t y, int32_t cx, int32_t cy,
                   const RECT* pClipRect, bool bSmooth) {
  if (!pDib || !hdc || cx == 0 || cy == 0 || !info.bEnabled) return false;
  if (cx < 0) cx = head.biWidth;
  if (cy < 0) cy = head.biHeight;
  const int32_t width = head.biWidth, height = head.biHeight;

  RECT mainbox{};
  // The clip is narrowed to the given rectangle for this call and widened back at the end.
  if (pClipRect) {
    mainbox = hdc->clipBox();
    hdc->combineClip(*pClipRect, pf::ClipMode::And);
  }
  const RECT box = hdc->clipBox();
  // The far edges are 64-bit so a large offset plus size cannot overflow.
  const int64_t x1 = int64_t{x} + cx, y1 = int64_t{y} + cy;
  // Each edge is clamped into the clip box; with no overlap w or h comes out 0 and the section
  // path draws nothing.
  const int32_t left = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(x, box.left), box.right));
  const int32_t top = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(y, box.top), box.bottom));
  const int32_t right = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(x1, box.right), box.left));
  const int32_t bottom = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(y1, box.bottom), box.top));
  const int32_t w = right - left, h = bottom - top;

  const bool natural = cx == width && cy == height;
  // A key index, an alpha plane or palette alpha each send the drawing through the blend path.
  const bool blend = info.nBkgndIndex != -1 || pAlpha || info.bAlphaPaletteEnabled;
  const bool indexed = head.biClrUsed != 0;
  // Source pixels per drawn pixel: width 100 drawn at 200 gives 0.5.
  const float fx = static_cast<float>(width) / static_cast<float>(cx);
  const float fy = static_cast<float>(height) / static_cast<float>(cy);

  // The source pixel under a section pixel (r counted from the section's bottom row), kept inside
  // the picture: the float mapping can land one past the last row or column.
  auto sourceRow = [&](int32_t r, float& exact) {
    if (natural) {
      // With the bottom unclipped, bottom = y + height, so section row r maps to source row r.
      exact = static_cast<float>(height - bottom + y + r);
      return height - bottom + y + r;
    }
    // With the whole drawing visible, r = 0 gives height - cy*fy = 0, the source's bottom row.
    exact = static_cast<float>(height) - static_cast<float>(int64_t{bottom} - r - y) * fy;
    return static_cast<int32_t>(std::clamp(std::floor(exact), 0.0f, static_cast<float>(height - 1)));
  };
  auto sourceColumn = [&](int32_t c, float& exact) {
    if (natural) {
      exact = static_cast<float>(left - x + c);
      return left - x + c;
    }
    // Drawing width 100 at 200 with left = x, column 3 reads source 1.5, which floors to column 1.
    exact = static_cast<float>(int64_t{left} + c - x) * fx;
    return static_cast<int32_t>(std::clamp(std::floor(exact), 0.0f, static_cast<float>(width - 1)));
  };

  // Opaque at natural size: the whole DIB goes to the device in one call.
  if (!blend && natural) {
    hdc->setStretchBltMode(3);  // COLORONCOLOR
    hdc->setDIBitsToDevice(x, y, static_cast<unsigned>(cx), static_cast<unsigned>(cy), 0, 0, 0,
                           static_cast<unsigned>(cy), info.pImage,
                           static_cast<const BITMAPINFO*>(pDib));
  } else if (w > 0 && h > 0) {
    pf::Dc memDc;
    pf::DibSection section(w, h);
    if (section.valid()) {
      memDc.select(&section);
      // Blending starts from what the device already shows under the section.
      if (blend) memDc.bitBlt(0, 0, w, h, *hdc, left, top);
      const RGBQUAD ct = GetTransColor();
      const int32_t ci = GetTransIndex();
      const bool smooth = bSmooth && !natural;
      std::vector<int32_t> cols(static_cast<size_t>(w));
      std::vector<float> colsExact(static_cast<size_t>(w));
      // Columns are mapped once and reused for every row.
      for (int32_t c = 0; c < w; ++c) cols[c] = sourceColumn(c, colsExact[c]);
      for (int32_t r = 0; r < h; ++r) {
        float syExact;
        const int32_t sy = sourceRow(r, syExact);
        uint8_t* dst = section.row(r);
        for (int32_t c = 0; c < w; ++c, dst += 3) {
          const int32_t sx = cols[c];
          RGBQUAD color;
          uint8_t idx = 0;
          if (indexed) {
            idx = BlindGetPixelIndex(sx, sy);
            color = GetPaletteColor(idx);
          } else {
            // A picture without a palette is 24-bit after Create, so each pixel is 3 bytes in
            // blue, green, red order.
            const uint8_t* p = info.pImage + static_cast<size_t>(sy) * info.dwEffWidth + 3 * size_t(sx);
            color = RGBQUAD{p[0], p[1], p[2], 0};
          }
          if (!blend) {
            // Smoothing replaces the nearest pixel with a bilinear sample; the 0.5 shift moves
            // from pixel edges to pixel centres, and edges repeat.
            if (smooth)
              color = GetPixelColorInterpolated(colsExact[c] - 0.5f, syExact - 0.5f, IM_BILINEAR,
                                                OM_REPEAT, nullptr);
            dst[0] = color.rgbBlue;
            dst[1] = color.rgbGreen;
            dst[2] = color.rgbRed;
            continue;
          }
          uint32_t a = pAlpha ? BlindAlphaGet(sx, sy) : 255;
          // The +1 lets a maximum of 255 keep full values, 255*256>>8 = 255, while a maximum of
          // 127 halves 255 to 127.
          a = (a * (info.nAlphaMax + 1u)) >> 8;
          // With palette alpha the entry's reserved byte scales the value again in the same way.
          if (indexed && info.bAlphaPaletteEnabled) a = (a * (color.rgbReserved + 1u)) >> 8;
          // Keyed pixels are skipped and keep the device's pixel; for a 24-bit picture the key
          // matches only while its reserved byte is 0.
          if (ci != -1) {
            if (indexed ? idx == ci
                        : (color.rgbBlue == ct.rgbBlue && color.rgbGreen == ct.rgbGreen &&
                           color.rgbRed == ct.rgbRed && ct.rgbReserved == 0))
              continue;
          }
          // Fully transparent pixels keep what was copied from the device.
          if (a == 0) continue;
          // Over the colour key of a keyed surface there is nothing to blend with: mixing with
          // the key would leave pixels a step off it, which keyed copies then show. The pixel
          // becomes the picture's where it is mostly opaque and stays transparent elsewhere.
          if (a < 255 && hdc->transparentAt(left + c, top + h - 1 - r)) {
            if (a < 128) continue;
            a = 255;
          }
          if (smooth)
            color = GetPixelColorInterpolated(colsExact[c] - 0.5f, syExact - 0.5f, IM_BILINEAR,
                                              OM_REPEAT, nullptr);
          if (a == 255) {
            dst[0] = color.rgbBlue;
            dst[1] = color.rgbGreen;
            dst[2] = color.rgbRed;
          } else {
            // Blended as a/256 against 255-a: black at a = 128 over white gives (255*127)>>8 =
            // 126.
            const uint32_t na = 255 - a;
            dst[0] = static_cast<uint8_t>((dst[0] * na + color.rgbBlue * a) >> 8);
            dst[1] = static_cast<uint8_t>((dst[1] * na + color.rgbGreen * a) >> 8);
            dst[2] = static_cast<uint8_t>((dst[2] * na + color.rgbRed * a) >> 8);
          }
        }
      }
      // The finished section goes to the clipped rectangle.
      hdc->setDIBitsToDevice(left, top, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, 0, 0,
                             static_cast<unsigned>(h), section.bits(), section.info());
    }
  }

  // Or-ing in the saved clip box widens the clip back to it.
  if (pClipRect) hdc->combineClip(mainbox, pf::ClipMode::Or);
  return true;
}
