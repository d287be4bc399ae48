/*
 * Emulates a DirectDraw-style display in memory. A DirectDraw object creates surfaces and clipper
 * objects and keeps a list of its surfaces; its final Release restores the display mode and kills
 * those surfaces, so later calls on them fail with DDERR_INVALIDOBJECT. Surfaces with 2-byte
 * formats keep their pixels in a Surface, which can carry a device context; the others use a
 * packed byte array, and deferred surfaces get pixels only through allocatePixels, which then runs
 * any pending filler. Writes to the primary (blits, colour fills, a released DC, the screen after
 * a lock) reach present() as 565 frames, converted when the primary has another format. The
 * display host, desktop format, fault counters and last refusal are globals shared by every
 * object.
 */
#include "platform/DirectDraw.h"

#include <algorithm>
#include <cstring>

#include "platform/Presenter.h"

namespace pf {

namespace {

// With no host, full-screen requests succeed without effect and the desktop size falls back to
// 1024x768.
DisplayHost* g_host = nullptr;
// The screen format until a display mode is set.
DDPIXELFORMAT g_desktop = formatRgb32();
// Counters that make chosen calls fail; see takeFault and createSurface.
DisplayFaults g_faults;
std::string g_refusal;

constexpr int kMaxSide = 16384;

enum class Kind { P565, P555, P24, P32, P8, Other };

// Only the bit count is checked, plus the red mask at 16 bits, so any 16-bit format whose red mask
// is not 0xF800 is handled as 555.
Kind kindOf(const DDPIXELFORMAT& f) {
  switch (f.dwRGBBitCount) {
    case 16: return f.dwRBitMask == 0xF800 ? Kind::P565 : Kind::P555;
    case 24: return Kind::P24;
    case 32: return Kind::P32;
    case 8: return Kind::P8;
    default: return Kind::Other;
  }
}

// Formats are accepted only when they equal one of the five built in, as compared by operator==
// below.
bool knownFormat(const DDPIXELFORMAT& f) {
  return f == formatRgb565() || f == formatRgb555() || f == formatRgb24() || f == formatRgb32() ||
         f == formatPalette8();
}

// 4 bytes is handled on its own because shifting 1u by 32 is undefined; 2 bytes gives 0xFFFF.
uint32_t depthMask(int bytes) { return bytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1; }

// Pixels are read and written little-endian, byte by byte, whatever the host's byte order.
uint32_t readRaw(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

void writeRaw(uint8_t* p, int bytes, uint32_t v) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t packRgb(Kind k, uint8_t r, uint8_t g, uint8_t b) {
  switch (k) {
    case Kind::P565: return rgbTo565(r, g, b);
    case Kind::P555: return static_cast<uint32_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    case Kind::P24:
    case Kind::P32: return static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(r) << 16);
    // 8-bit pixels are packed as 3-3-2 bits of red, green and blue rather than looked up in a
    // palette; white gives 224 + 28 + 3 = 255.
    case Kind::P8: return static_cast<uint32_t>(((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6));
    default: return 0;
  }
}

void unpackRgb(Kind k, uint32_t v, uint8_t& r, uint8_t& g, uint8_t& b) {
  switch (k) {
    case Kind::P565:
      r = red565(static_cast<uint16_t>(v));
      g = green565(static_cast<uint16_t>(v));
      b = blue565(static_cast<uint16_t>(v));
      return;
    case Kind::P555:
      // Unpacking shifts the bits back without filling the low ones, so full 555 red comes back as
      // 248.
      r = static_cast<uint8_t>(((v >> 10) & 0x1F) << 3);
      g = static_cast<uint8_t>(((v >> 5) & 0x1F) << 3);
      b = static_cast<uint8_t>((v & 0x1F) << 3);
      return;
    case Kind::P24:
    case Kind::P32:
      b = static_cast<uint8_t>(v);
      g = static_cast<uint8_t>(v >> 8);
      r = static_cast<uint8_t>(v >> 16);
      return;
    case Kind::P8:
      // As with 555, full red comes back as 224, not 255.
      r = static_cast<uint8_t>(((v >> 5) & 7) << 5);
      g = static_cast<uint8_t>(((v >> 2) & 7) << 5);
      b = static_cast<uint8_t>((v & 3) << 6);
      return;
    default: r = g = b = 0;
  }
}

// Intersects [x, x + w) x [y, y + h) of the destination and the matching source rectangle with
// both surfaces' bounds, moving both origins together. False when nothing is left.
bool clipPair(int& x, int& y, int& w, int& h, int& sx, int& sy, int dw, int dh, int sw, int shh) {
  if (w <= 0 || h <= 0) return false;
  // Worked in 64 bits so that sums of origins and lengths near the int limits cannot overflow.
  int64_t lx = x, ly = y, lsx = sx, lsy = sy, lw = w, lh = h;
  // A negative origin on either side moves both origins forward and shortens the length, which is
  // then limited by the room left in both surfaces. With x = -3, sx = 0, w = 10 and a source 5
  // wide, source columns 3..4 go to destination columns 0..1.
  auto cut = [](int64_t& d, int64_t& s, int64_t& len, int64_t dmax, int64_t smax) {
    if (d < 0) { s -= d; len += d; d = 0; }
    if (s < 0) { d -= s; len += s; s = 0; }
    len = std::min(len, dmax - d);
    len = std::min(len, smax - s);
  };
  cut(lx, lsx, lw, dw, sw);
  cut(ly, lsy, lh, dh, shh);
  if (lw <= 0 || lh <= 0) return false;
  x = static_cast<int>(lx); y = static_cast<int>(ly); sx = static_cast<int>(lsx); sy = static_cast<int>(lsy);
  w = static_cast<int>(lw); h = static_cast<int>(lh);
  return true;
}

}  // namespace

// The flags field is not compared, only the bit count and the three masks.
bool operator==(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b) {
  return a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask &&
         a.dwGBitMask == b.dwGBitMask && a.dwBBitMask == b.dwBBitMask;
}

DDPIXELFORMAT formatRgb565() { return DDPIXELFORMAT{DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F}; }
DDPIXELFORMAT formatRgb555() { return DDPIXELFORMAT{DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F}; }
DDPIXELFORMAT formatRgb24() { return DDPIXELFORMAT{DDPF_RGB, 24, 0xFF0000, 0x00FF00, 0x0000FF}; }
DDPIXELFORMAT formatRgb32() { return DDPIXELFORMAT{DDPF_RGB, 32, 0xFF0000, 0x00FF00, 0x0000FF}; }
DDPIXELFORMAT formatPalette8() { return DDPIXELFORMAT{0x20, 8, 0, 0, 0}; }

DisplayHost* displayHost() { return g_host; }
const std::string& displayRefusal() { return g_refusal; }
void setDisplayHost(DisplayHost* h) { g_host = h; }
void setDesktopFormat(const DDPIXELFORMAT& f) { g_desktop = f; }
DDPIXELFORMAT desktopFormat() { return g_desktop; }
DisplayFaults& displayFaults() { return g_faults; }

// Asks the backend for full screen on or off; a refusal is remembered with its reason.
static bool hostSetsFullScreen(bool on) {
  // With no host, any request succeeds.
  if (!g_host || g_host->setFullScreen(on)) return true;
  g_refusal = g_host->refusal();
  // The reason is never left empty after a refusal.
  if (g_refusal.empty()) g_refusal = "no reason given";
  return false;
}

// A positive counter fails that many calls in a row and counts down; zero or below never fails.
static bool takeFault(int& n) {
  if (n <= 0) return false;
  --n;
  return true;
}

// ---- the display object ----

HRESULT DirectDrawCreate(void*, DirectDraw** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // Each new display object starts with no refusal recorded.
  g_refusal.clear();
  if (takeFault(g_faults.failCreate)) return DDERR_GENERIC;
  *out = new DirectDraw();
  return DD_OK;
}

HRESULT DirectDraw::SetCooperativeLevel(HWND hwnd, uint32_t flags) {
  if (takeFault(g_faults.failCooperative)) return DDERR_GENERIC;
  // Exclusive mode needs both flags; either one alone counts as windowed.
  bool exclusive = (flags & DDSCL_EXCLUSIVE) && (flags & DDSCL_FULLSCREEN);
  if (exclusive && !hwnd) return DDERR_INVALIDPARAMS;
  // The desktop is shared again only once full screen has really been left.
  if (!exclusive && !hostSetsFullScreen(false)) return DDERR_GENERIC;
  // The window handle is stored even when it is null in windowed mode.
  exclusive_ = exclusive;
  hwnd_ = hwnd;
  return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(int width, int height, int bits) {
  if (!exclusive_) return DDERR_NOEXCLUSIVEMODE;
  if (takeFault(g_faults.failDisplayMode)) return DDERR_UNSUPPORTED;
  // Only the game's own screen size at 16 bits is accepted; once the mode is set, screenFormat
  // reports 565.
  if (width != kScreenWidth || height != kScreenHeight || bits != 16) return DDERR_UNSUPPORTED;
  if (!hostSetsFullScreen(true)) return DDERR_GENERIC;
  modeSet_ = true;
  return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode() {
  // The host's answer is ignored here, and the call always reports success.
  if (modeSet_ && g_host) g_host->setFullScreen(false);
  modeSet_ = false;
  return DD_OK;
}

DDPIXELFORMAT DirectDraw::screenFormat() const { return modeSet_ ? formatRgb565() : g_desktop; }

HRESULT DirectDraw::GetDisplayMode(DDSURFACEDESC* out) const {
  if (!out) return DDERR_INVALIDPARAMS;
  int w = kScreenWidth, h = kScreenHeight;
  if (!modeSet_) {
    // Without a mode set, the host supplies the desktop size.
    if (g_host) g_host->screenSize(w, h);
    else w = 1024, h = 768;
  }
  out->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  out->dwWidth = w;
  out->dwHeight = h;
  out->ddpfPixelFormat = screenFormat();
  return DD_OK;
}

HRESULT DirectDraw::CreateSurface(const DDSURFACEDESC* desc, DDSurface** out, void*) {
  return createSurface(desc, out, false);
}

HRESULT DirectDraw::createSurface(const DDSURFACEDESC* desc, DDSurface** out, bool deferred) {
  if (!desc || !out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // failSurfaceAfter counts down successful creations, and when it reaches 0 one creation fails
  // and the counter is disabled at -1. With 2, two creations succeed and the third fails.
  if (g_faults.failSurfaceAfter == 0) {
    g_faults.failSurfaceAfter = -1;
    return DDERR_OUTOFMEMORY;
  }
  if (g_faults.failSurfaceAfter > 0) --g_faults.failSurfaceAfter;
  if (!(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  // The primary ignores the requested size and the deferral, and always gets its pixels at once.
  if (desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) {
    // The primary is the window's client area in the screen's format.
    auto* s = new DDSurface(this, kScreenWidth, kScreenHeight, screenFormat(), true);
    surfaces_.push_back(s);
    *out = s;
    return DD_OK;
  }
  if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
  if (desc->dwWidth <= 0 || desc->dwHeight <= 0 || desc->dwWidth > kMaxSide || desc->dwHeight > kMaxSide)
    return DDERR_INVALIDPARAMS;
  DDPIXELFORMAT f = screenFormat();
  if (desc->dwFlags & DDSD_PIXELFORMAT) {
    // An explicit format must be one of the known five; without one, the surface takes the
    // screen's format.
    if (!knownFormat(desc->ddpfPixelFormat)) return DDERR_UNSUPPORTED;
    f = desc->ddpfPixelFormat;
  }
  auto* s = new DDSurface(this, desc->dwWidth, desc->dwHeight, f, false, deferred);
  surfaces_.push_back(s);
  *out = s;
  return DD_OK;
}

HRESULT DirectDraw::CreateSurfaceDeferred(const DDSURFACEDESC* desc, DDSurface** out,
                                          std::function<void(DDSurface&)> fill) {
  HRESULT r = createSurface(desc, out, true);
  if (r != DD_OK || !*out) return r;
  // The filler runs at once when pixels already exist; otherwise it is kept for allocatePixels.
  if ((*out)->havePixels_) {
    if (fill) fill(**out);  // the primary is never deferred
  } else {
    (*out)->filler_ = std::move(fill);
  }
  return r;
}

HRESULT DirectDraw::CreateClipper(uint32_t, DDClipper** out, void*) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = new DDClipper();
  return DD_OK;
}

size_t DirectDraw::surfaceCount() const { return surfaces_.size(); }

// Removes the surface from the list only; its reference count is untouched.
void DirectDraw::forget(DDSurface* s) { surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), s), surfaces_.end()); }

uint32_t DirectDraw::Release() {
  if (--refs_ > 0) return refs_;
  RestoreDisplayMode();
  // Surfaces are killed rather than deleted, because callers may still hold them. Their own
  // Release then deletes them, and skips forget because owner_ is null.
  for (DDSurface* s : surfaces_) s->kill();
  surfaces_.clear();
  delete this;
  return 0;
}

// ---- clipper ----

HRESULT DDClipper::SetHWnd(uint32_t, HWND hwnd) {
  hwnd_ = hwnd;
  return DD_OK;
}

uint32_t DDClipper::Release() {
  if (--refs_ > 0) return refs_;
  delete this;
  return 0;
}

// ---- surfaces ----

DDSurface::DDSurface(DirectDraw* owner, int w, int h, const DDPIXELFORMAT& f, bool primary, bool deferred)
    : owner_(owner), width_(w), height_(h), format_(f), primary_(primary) {
  if (!deferred) allocatePixels();
}

void DDSurface::allocatePixels() {
  havePixels_ = true;
  int w = width_, h = height_;
  int bpp = bytesPerPixel();
  if (bpp == 2) {
    // Rows start on 4-byte boundaries, as the display driver would lay them out.
    px16_.width = w;
    px16_.height = h;
    // The pitch in pixels is rounded up to even, so each 16-bit row is a multiple of 4 bytes;
    // width 5 gives pitch 6, or 12 bytes.
    px16_.pitch = (w + 1) & ~1;
    px16_.pixels.assign(static_cast<size_t>(px16_.pitch) * static_cast<size_t>(h), 0);
  } else {
    // Other depths round the byte pitch up to 4; width 5 at 3 bytes gives 15, rounded to 16.
    bytesPitch_ = (w * bpp + 3) & ~3;
    bytes_.assign(static_cast<size_t>(bytesPitch_) * static_cast<size_t>(h), 0);
  }
  if (filler_) {
    // The filler is cleared before it is called, so it runs only once even if it reaches pixel
    // access again.
    auto fill = std::move(filler_);
    filler_ = nullptr;
    fill(*this);
  }
}

// Frees the pixels, drops any device context and releases the clipper; the object stays until its
// own Release deletes it.
void DDSurface::kill() {
  alive_ = false;
  filler_ = nullptr;
  owner_ = nullptr;
  px16_ = Surface();
  bytes_.clear();
  bytes_.shrink_to_fit();
  dc_.reset();
  // The pointer is cleared after releasing, so the later Release does not release the clipper a
  // second time.
  if (clipper_) clipper_->Release();
  clipper_ = nullptr;
}

uint32_t DDSurface::Release() {
  if (--refs_ > 0) return refs_;
  if (owner_) owner_->forget(this);
  if (clipper_) clipper_->Release();
  delete this;
  return 0;
}

HRESULT DDSurface::usable() const {
  if (!alive_) return DDERR_INVALIDOBJECT;
  if (lost_) return DDERR_SURFACELOST;
  return DD_OK;
}

int DDSurface::pitchBytes() const { return bytesPerPixel() == 2 ? px16_.pitch * 2 : bytesPitch_; }

uint8_t* DDSurface::rowBytes(int y) {
  ensurePixels();
  if (bytesPerPixel() == 2) return reinterpret_cast<uint8_t*>(px16_.row(y));
  return bytes_.data() + static_cast<size_t>(y) * bytesPitch_;
}

const uint8_t* DDSurface::rowBytes(int y) const {
  // Read access may allocate deferred pixels, hence the cast away from const.
  const_cast<DDSurface*>(this)->ensurePixels();
  if (bytesPerPixel() == 2) return reinterpret_cast<const uint8_t*>(px16_.row(y));
  return bytes_.data() + static_cast<size_t>(y) * bytesPitch_;
}

HRESULT DDSurface::Lock(const RECT* rect, DDSURFACEDESC* desc, uint32_t) {
  if (!desc) return DDERR_INVALIDPARAMS;
  if (HRESULT r = usable(); r != DD_OK) return r;
  // A lock and a handed-out DC exclude each other, and each excludes a second one of its kind.
  if (locked_ || dcOut_) return DDERR_SURFACEBUSY;
  int x = 0, y = 0;
  if (rect) {
    // The rectangle must be non-empty and lie wholly inside the surface.
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        rect->right > width_ || rect->bottom > height_)
      return DDERR_INVALIDRECT;
    x = rect->left;
    y = rect->top;
  }
  ensurePixels();
  locked_ = true;
  // What is written through a lock is not tracked, so the next showPrimary presents the whole
  // screen; Unlock itself presents nothing.
  if (primary_) showAll_ = true;
  desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_CAPS;
  desc->dwWidth = width_;
  desc->dwHeight = height_;
  desc->lPitch = pitchBytes();
  // The pointer starts at the rectangle's top-left corner, but the pitch is the full row.
  desc->lpSurface = rowBytes(y) + x * bytesPerPixel();
  desc->ddpfPixelFormat = format_;
  desc->ddsCaps.dwCaps = primary_ ? DDSCAPS_PRIMARYSURFACE : (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  return DD_OK;
}

HRESULT DDSurface::Unlock(const void*) {
  if (!alive_) return DDERR_INVALIDOBJECT;
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  return DD_OK;
}

HRESULT DDSurface::GetPixelFormat(DDPIXELFORMAT* out) const {
  if (!out) return DDERR_INVALIDPARAMS;
  if (!alive_) return DDERR_INVALIDOBJECT;
  *out = format_;
  return DD_OK;
}

HRESULT DDSurface::GetSurfaceDesc(DDSURFACEDESC* out) const {
  if (!out) return DDERR_INVALIDPARAMS;
  if (!alive_) return DDERR_INVALIDOBJECT;
  out->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_CAPS;
  out->dwWidth = width_;
  out->dwHeight = height_;
  out->lPitch = pitchBytes();
  out->lpSurface = nullptr;
  out->ddpfPixelFormat = format_;
  out->ddsCaps.dwCaps = primary_ ? DDSCAPS_PRIMARYSURFACE : (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  return DD_OK;
}

HRESULT DDSurface::GetDC(Dc** dc) {
  if (!dc) return DDERR_INVALIDPARAMS;
  *dc = nullptr;
  if (HRESULT r = usable(); r != DD_OK) return r;
  // Device contexts exist only over 565 pixels; 555 and other depths fail.
  if (bytesPerPixel() != 2 || !is565()) return DDERR_CANTCREATEDC;
  if (locked_ || dcOut_) return DDERR_SURFACEBUSY;
  ensurePixels();
  dc_ = std::make_unique<Dc>(px16_);  // a fresh context every time
  dcOut_ = true;
  *dc = dc_.get();
  return DD_OK;
}

HRESULT DDSurface::ReleaseDC(Dc* dc) {
  if (!alive_) return DDERR_INVALIDOBJECT;
  // Only the DC handed out by GetDC can be released.
  if (!dcOut_ || dc != dc_.get()) return DDERR_INVALIDPARAMS;
  dcOut_ = false;
  dc_.reset();
  // Releasing a DC on the primary presents the whole screen.
  if (primary_) showPrimary();
  return DD_OK;
}

HRESULT DDSurface::SetColorKey(uint32_t flags, const DDCOLORKEY* key) {
  if (!alive_) return DDERR_INVALIDOBJECT;
  // Only source colour keys are supported.
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_UNSUPPORTED;
  if (!key) {
    hasKey_ = false;
    px16_.colorKey.reset();
    return DD_OK;
  }
  hasKey_ = true;
  // Only the low value is kept, masked to the pixel depth.
  key_ = key->dwColorSpaceLowValue & depthMask(bytesPerPixel());
  // A device context over the pixels sees the key too, so that drawing into it can keep the
  // transparent pixels transparent.
  if (bytesPerPixel() == 2) px16_.colorKey = static_cast<uint16_t>(key_);
  return DD_OK;
}

HRESULT DDSurface::GetColorKey(uint32_t flags, DDCOLORKEY* key) const {
  if (!key) return DDERR_INVALIDPARAMS;
  if (!alive_) return DDERR_INVALIDOBJECT;
  if (!(flags & DDCKEY_SRCBLT) || !hasKey_) return DDERR_NOTFOUND;
  key->dwColorSpaceLowValue = key->dwColorSpaceHighValue = key_;
  return DD_OK;
}

HRESULT DDSurface::GetAttachedSurface(const DDSCAPS*, DDSurface** out) {
  if (out) *out = nullptr;
  return alive_ ? DDERR_NOTFOUND : DDERR_INVALIDOBJECT;  // nothing is ever attached
}

HRESULT DDSurface::SetClipper(DDClipper* clipper) {
  if (!alive_) return DDERR_INVALIDOBJECT;
  // AddRef comes before Release, so setting the clipper that is already set cannot drop it to
  // zero.
  if (clipper) clipper->AddRef();
  if (clipper_) clipper_->Release();
  clipper_ = clipper;
  return DD_OK;
}

HRESULT DDSurface::IsLost() const {
  if (!alive_) return DDERR_INVALIDOBJECT;
  return lost_ ? DDERR_SURFACELOST : DD_OK;
}

HRESULT DDSurface::Restore() {
  if (!alive_) return DDERR_INVALIDOBJECT;
  // An exclusive screen comes back only while the game has the focus; memory surfaces keep
  // their pixels.
  if (primary_ && owner_ && owner_->exclusive() && g_host && !g_host->active()) return DDERR_NOEXCLUSIVEMODE;
  lost_ = false;
  return DD_OK;
}

void DDSurface::showPrimary(int x, int y, int w, int h) {
  // What was written outside the blits (a lock) is not known: the whole screen is shown then.
  if (showAll_) {
    showAll_ = false;
    x = y = 0;
    w = kScreenWidth;
    h = kScreenHeight;
  }
  // The area shown is cut to both the screen and the surface.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min({x + w, kScreenWidth, width_}), y1 = std::min({y + h, kScreenHeight, height_});
  if (x0 >= x1 || y0 >= y1) return;
  const FrameChange changed{x0, y0, x1 - x0, y1 - y0};
  // 565 pixels are presented straight from the surface, with the pitch in pixels.
  if (bytesPerPixel() == 2 && is565()) {
    present(px16_.pixels.data(), px16_.pitch, changed);
    return;
  }
  // What the desktop shows, handed on as the game's 565; only the blitted part is converted.
  if (shown565_.empty()) shown565_.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
  Kind k = kindOf(format_);
  int bpp = bytesPerPixel();
  for (int yy = y0; yy < y1; ++yy) {
    const uint8_t* row = rowBytes(yy) + static_cast<size_t>(x0) * bpp;
    uint16_t* out = shown565_.data() + static_cast<size_t>(yy) * kScreenWidth;
    // At 32 bits the bytes are blue, green, red and unused, read directly without unpacking.
    if (k == Kind::P32) {
      for (int xx = x0; xx < x1; ++xx, row += 4) out[xx] = rgbTo565(row[2], row[1], row[0]);
      continue;
    }
    for (int xx = x0; xx < x1; ++xx, row += bpp) {
      uint8_t r, g, b;
      unpackRgb(k, readRaw(row, bpp), r, g, b);
      out[xx] = rgbTo565(r, g, b);
    }
  }
  present(shown565_.data(), kScreenWidth, changed);
}

void DDSurface::showPrimary() { showPrimary(0, 0, kScreenWidth, kScreenHeight); }

HRESULT DDSurface::BltFast(int x, int y, DDSurface* src, const RECT* srcRect, uint32_t flags) {
  if (!src) return DDERR_INVALIDPARAMS;
  if (HRESULT r = usable(); r != DD_OK) return r;
  if (HRESULT r = src->usable(); r != DD_OK) return r;
  if (locked_ || src->locked_) return DDERR_SURFACEBUSY;
  // Blits never convert; source and destination must have the same format.
  if (!(src->format_ == format_)) return DDERR_UNSUPPORTED;
  RECT rc = srcRect ? *srcRect : RECT{0, 0, src->width_, src->height_};
  // Inverted rectangles are rejected, while an empty one succeeds after clipping without copying
  // anything.
  if (rc.right < rc.left || rc.bottom < rc.top) return DDERR_INVALIDRECT;
  // A blit to an exclusive primary while the host is inactive marks the surface lost; Restore
  // fails until the host is active again.
  if (primary_ && owner_ && owner_->exclusive() && g_host && !g_host->active()) {
    lost_ = true;
    return DDERR_SURFACELOST;
  }
  int sx = rc.left, sy = rc.top;
  int64_t w64 = int64_t{rc.right} - rc.left, h64 = int64_t{rc.bottom} - rc.top;
  // Width and height are capped before narrowing to int; clipPair then trims them to both
  // surfaces.
  int w = static_cast<int>(std::min<int64_t>(w64, kMaxSide * 2)), h = static_cast<int>(std::min<int64_t>(h64, kMaxSide * 2));
  if (!clipPair(x, y, w, h, sx, sy, width_, height_, src->width_, src->height_)) return DD_OK;

  int bpp = bytesPerPixel();
  // The key applies only when it is requested and the source has one.
  bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) && src->hasKey_;
  // Copying within one surface reads the source as it was before the copy.
  std::vector<uint8_t> temp;
  const uint8_t* srcBase = nullptr;
  size_t srcPitch = 0;
  // A copy within one surface first takes the source rectangle into a temporary, so overlapping
  // rows are read before they are overwritten.
  if (src == this) {
    srcPitch = static_cast<size_t>(w) * bpp;
    temp.resize(srcPitch * h);
    for (int j = 0; j < h; ++j) std::memcpy(temp.data() + j * srcPitch, rowBytes(sy + j) + sx * bpp, srcPitch);
    srcBase = temp.data();
  }
  for (int j = 0; j < h; ++j) {
    const uint8_t* s = srcBase ? srcBase + j * srcPitch : src->rowBytes(sy + j) + sx * bpp;
    uint8_t* d = rowBytes(y + j) + x * bpp;
    if (!keyed) {
      std::memcpy(d, s, static_cast<size_t>(w) * bpp);
    } else if (bpp == 2) {
      auto* d16 = reinterpret_cast<uint16_t*>(d);
      auto* s16 = reinterpret_cast<const uint16_t*>(s);
      uint16_t key = static_cast<uint16_t>(src->key_);
      for (int i = 0; i < w; ++i)
        if (s16[i] != key) d16[i] = s16[i];
    } else {
      for (int i = 0; i < w; ++i) {
        uint32_t v = readRaw(s + i * bpp, bpp);
        if (v != src->key_) writeRaw(d + i * bpp, bpp, v);
      }
    }
  }
  // The primary presents only the rectangle written.
  if (primary_) showPrimary(x, y, w, h);
  return DD_OK;
}

HRESULT DDSurface::Blt(const RECT* dstRect, DDSurface* src, const RECT* srcRect, uint32_t flags,
                       const DDBLTFX* fx) {
  if (HRESULT r = usable(); r != DD_OK) return r;
  if (locked_) return DDERR_SURFACEBUSY;
  RECT dr = dstRect ? *dstRect : RECT{0, 0, width_, height_};
  // The primary holds the client area of the clipper's window; the rectangle is on the screen.
  if (primary_ && dstRect && clipper_ && clipper_->window()) {
    dr.left -= clipper_->window()->x();
    dr.right -= clipper_->window()->x();
    dr.top -= clipper_->window()->y();
    dr.bottom -= clipper_->window()->y();
  }
  if (dr.right < dr.left || dr.bottom < dr.top) return DDERR_INVALIDRECT;
  if (primary_ && owner_ && owner_->exclusive() && g_host && !g_host->active()) {
    lost_ = true;
    return DDERR_SURFACELOST;
  }
  int bpp = bytesPerPixel();

  // A colour fill needs no source; the value is masked to the depth and the rectangle is cut to
  // the surface.
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    uint32_t v = fx->dwFillColor & depthMask(bpp);
    int x0 = std::max<int>(dr.left, 0), x1 = std::min<int>(dr.right, width_);
    int y0 = std::max<int>(dr.top, 0), y1 = std::min<int>(dr.bottom, height_);
    for (int y = y0; y < y1; ++y) {
      uint8_t* row = rowBytes(y);
      for (int x = x0; x < x1; ++x) writeRaw(row + x * bpp, bpp, v);
    }
    if (primary_) showPrimary(x0, y0, x1 - x0, y1 - y0);
    return DD_OK;
  }

  if (!src) return DDERR_INVALIDPARAMS;
  if (HRESULT r = src->usable(); r != DD_OK) return r;
  if (src->locked_) return DDERR_SURFACEBUSY;
  if (!(src->format_ == format_)) return DDERR_UNSUPPORTED;
  RECT sr = srcRect ? *srcRect : RECT{0, 0, src->width_, src->height_};
  if (sr.right < sr.left || sr.bottom < sr.top) return DDERR_INVALIDRECT;
  int64_t dw = int64_t{dr.right} - dr.left, dh = int64_t{dr.bottom} - dr.top;
  int64_t sw = int64_t{sr.right} - sr.left, sh = int64_t{sr.bottom} - sr.top;
  // Any empty side on either rectangle makes the blit do nothing and succeed.
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return DD_OK;
  bool keyed = (flags & DDBLT_KEYSRC) && src->hasKey_;

  // For equal sizes BltFast does the copy with primary_ cleared, so it does not present; the
  // clamped rectangle is then presented once here.
  if (dw == sw && dh == sh) {
    bool prim = primary_;
    primary_ = false;  // show once, below
    HRESULT r = BltFast(dr.left, dr.top, src, &sr, keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY);
    primary_ = prim;
    if (primary_ && r == DD_OK) {
      const int l = std::clamp<int>(dr.left, 0, width_), t = std::clamp<int>(dr.top, 0, height_);
      showPrimary(l, t, std::clamp<int>(dr.right, 0, width_) - l, std::clamp<int>(dr.bottom, 0, height_) - t);
    }
    return r;
  }

  // Stretching: each destination pixel takes the nearest source pixel; clipped to both surfaces.
  std::vector<uint8_t> snapshot;
  const DDSurface* from = src;
  // Stretching within one surface reads from a copy of all its pixels, taken before any write.
  if (src == this) {
    snapshot.assign(rowBytes(0), rowBytes(0) + static_cast<size_t>(pitchBytes()) * height_);
  }
  int x0 = static_cast<int>(std::max<int64_t>(dr.left, 0)), x1 = static_cast<int>(std::min<int64_t>(dr.right, width_));
  int y0 = static_cast<int>(std::max<int64_t>(dr.top, 0)), y1 = static_cast<int>(std::min<int64_t>(dr.bottom, height_));
  for (int y = y0; y < y1; ++y) {
    // Source rows are chosen by floor scaling; with dh = 4, sh = 2 and sr.top = 0, destination
    // rows 0 and 1 read row 0, and rows 2 and 3 read row 1.
    int64_t syy = sr.top + (int64_t{y} - dr.top) * sh / dh;
    // Source pixels outside the source leave the destination pixel unchanged.
    if (syy < 0 || syy >= from->height_) continue;
    const uint8_t* srow = snapshot.empty() ? from->rowBytes(static_cast<int>(syy))
                                           : snapshot.data() + static_cast<size_t>(syy) * pitchBytes();
    uint8_t* drow = rowBytes(y);
    for (int x = x0; x < x1; ++x) {
      int64_t sxx = sr.left + (int64_t{x} - dr.left) * sw / dw;
      if (sxx < 0 || sxx >= from->width_) continue;
      uint32_t v = readRaw(srow + sxx * bpp, bpp);
      // The key is compared with the raw pixel value.
      if (keyed && v == src->key_) continue;
      writeRaw(drow + x * bpp, bpp, v);
    }
  }
  if (primary_) showPrimary(x0, y0, x1 - x0, y1 - y0);
  return DD_OK;
}

// ---- copies across formats ----

void readPixelRgb(const DDSurface& s, int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) {
  int bpp = s.bytesPerPixel();
  unpackRgb(kindOf(s.format()), readRaw(s.rowBytes(y) + x * bpp, bpp), r, g, b);
}

// Copies between surfaces of any formats through RGB, clipped to both. It uses no colour key and
// presents nothing, even for the primary.
HRESULT gdiCopy(DDSurface* dst, int x, int y, int w, int h, DDSurface* src, int sx, int sy) {
  if (!dst || !src) return DDERR_INVALIDPARAMS;
  if (!dst->alive() || !src->alive()) return DDERR_INVALIDOBJECT;
  if (!clipPair(x, y, w, h, sx, sy, dst->width(), dst->height(), src->width(), src->height())) return DD_OK;
  Kind dk = kindOf(dst->format()), sk = kindOf(src->format());
  int dbpp = dst->bytesPerPixel(), sbpp = src->bytesPerPixel();
  std::vector<uint8_t> temp;
  size_t tpitch = static_cast<size_t>(w) * sbpp;
  // A copy within one surface reads its source from a temporary, as BltFast does.
  if (src == dst) {
    temp.resize(tpitch * h);
    for (int j = 0; j < h; ++j) std::memcpy(temp.data() + j * tpitch, src->rowBytes(sy + j) + sx * sbpp, tpitch);
  }
  for (int j = 0; j < h; ++j) {
    const uint8_t* s = temp.empty() ? src->rowBytes(sy + j) + sx * sbpp : temp.data() + j * tpitch;
    uint8_t* d = dst->rowBytes(y + j) + x * dbpp;
    // Matching kinds are copied raw; otherwise each pixel goes through RGB, so an 8-bit
    // destination gets the 3-3-2 packing.
    if (dk == sk) {
      std::memcpy(d, s, static_cast<size_t>(w) * sbpp);
      continue;
    }
    for (int i = 0; i < w; ++i) {
      uint8_t r, g, b;
      unpackRgb(sk, readRaw(s + i * sbpp, sbpp), r, g, b);
      writeRaw(d + i * dbpp, dbpp, packRgb(dk, r, g, b));
    }
  }
  return DD_OK;
}

}  // namespace pf
