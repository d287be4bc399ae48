#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dc.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "platform/WinTypes.h"

// The display object the game composes its frames with: an emulated 800x600 16-bit screen, in
// exclusive full screen or in a window on a desktop of some pixel format, off-screen surfaces in
// memory with colour-keyed copies, and a primary surface whose every blit is shown at once.
namespace pf {

using HRESULT = int32_t;
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DDERR_INVALIDOBJECT = static_cast<HRESULT>(0x88760082u);
constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);
constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FFu);
constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x88760248u);
constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = static_cast<HRESULT>(0x887601E1u);
constexpr HRESULT DDERR_CANTCREATEDC = static_cast<HRESULT>(0x8876024Cu);
constexpr bool Succeeded(HRESULT r) { return r >= 0; }

// Cooperative levels.
constexpr uint32_t DDSCL_NORMAL = 0x08;
constexpr uint32_t DDSCL_FULLSCREEN = 0x01;
constexpr uint32_t DDSCL_EXCLUSIVE = 0x10;

// Surface description flags and capabilities.
constexpr uint32_t DDSD_CAPS = 0x1;
constexpr uint32_t DDSD_HEIGHT = 0x2;
constexpr uint32_t DDSD_WIDTH = 0x4;
constexpr uint32_t DDSD_PIXELFORMAT = 0x1000;
constexpr uint32_t DDSCAPS_BACKBUFFER = 0x4;
constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr uint32_t DDPF_RGB = 0x40;

// Blit flags.
constexpr uint32_t DDBLTFAST_NOCOLORKEY = 0x0;
constexpr uint32_t DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr uint32_t DDBLTFAST_WAIT = 0x10;
constexpr uint32_t DDBLT_COLORFILL = 0x400;
constexpr uint32_t DDBLT_KEYSRC = 0x8000;
constexpr uint32_t DDBLT_WAIT = 0x1000000;
constexpr uint32_t DDLOCK_WAIT = 0x1;
constexpr uint32_t DDCKEY_SRCBLT = 0x8;

struct DDPIXELFORMAT {
  uint32_t dwFlags = DDPF_RGB;
  uint32_t dwRGBBitCount = 16;
  uint32_t dwRBitMask = 0xF800, dwGBitMask = 0x07E0, dwBBitMask = 0x001F;
};
bool operator==(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b);

// The formats the emulation knows: the game's own, and the desktops a window may sit on. An 8-bit
// desktop has a fixed 3-3-2 palette.
DDPIXELFORMAT formatRgb565();
DDPIXELFORMAT formatRgb555();
DDPIXELFORMAT formatRgb24();
DDPIXELFORMAT formatRgb32();
DDPIXELFORMAT formatPalette8();

struct DDSCAPS {
  uint32_t dwCaps = 0;
};

struct DDSURFACEDESC {
  uint32_t dwFlags = 0;
  int32_t dwHeight = 0, dwWidth = 0;
  int32_t lPitch = 0;      // bytes from one row to the next (Lock fills it)
  void* lpSurface = nullptr;  // Lock fills it
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};

struct DDCOLORKEY {
  uint32_t dwColorSpaceLowValue = 0;
  uint32_t dwColorSpaceHighValue = 0;
};

struct DDBLTFX {
  uint32_t dwFillColor = 0;  // a raw pixel value, masked to the surface's depth
};

class DirectDraw;
class DDClipper;

// A surface the display object made. Reference counted: Release drops the holder's reference;
// when the display object is released first, its surfaces lose their pixels and every call on
// them fails (a stale variable errs, it never crashes).
class DDSurface {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  const DDPIXELFORMAT& format() const { return format_; }
  bool is565() const { return format_ == formatRgb565(); }
  bool alive() const { return alive_; }
  bool isPrimary() const { return primary_; }

  // The pixels of a 16-bit surface, for painting through a Dc or by hand; null for other depths
  // and once the surface is gone.
  Surface* pixels16() {
    if (!alive_ || bytesPerPixel() != 2) return nullptr;
    ensurePixels();
    return &px16_;
  }
  // A surface made with its pixels deferred gets them on first use: the memory, then the filler.
  void ensurePixels() {
    if (!havePixels_) allocatePixels();
  }
  bool pixelsDeferred() const { return !havePixels_; }

  // Copies the source rectangle (the whole source for null) to (x, y). With SRCCOLORKEY, source
  // pixels equal to the source's key are skipped. The copy is clipped to both surfaces.
  HRESULT BltFast(int x, int y, DDSurface* src, const RECT* srcRect, uint32_t flags);
  // Copies (scaled when the sizes differ) or fills (DDBLT_COLORFILL) the destination rectangle,
  // the whole surface for null. Clipped to both surfaces. Blits to the primary are shown at once.
  HRESULT Blt(const RECT* dstRect, DDSurface* src, const RECT* srcRect, uint32_t flags,
              const DDBLTFX* fx = nullptr);

  HRESULT Lock(const RECT* rect, DDSURFACEDESC* desc, uint32_t flags);
  HRESULT Unlock(const void* = nullptr);
  bool locked() const { return locked_; }
  HRESULT GetPixelFormat(DDPIXELFORMAT* out) const;
  HRESULT GetSurfaceDesc(DDSURFACEDESC* out) const;

  // A device context over the surface's pixels (16-bit surfaces); ReleaseDC hands it back.
  HRESULT GetDC(Dc** dc);
  HRESULT ReleaseDC(Dc* dc);

  HRESULT SetColorKey(uint32_t flags, const DDCOLORKEY* key);  // null key removes it
  HRESULT GetColorKey(uint32_t flags, DDCOLORKEY* key) const;
  bool hasColorKey() const { return hasKey_; }

  HRESULT GetAttachedSurface(const DDSCAPS* caps, DDSurface** out);
  HRESULT SetClipper(DDClipper* clipper);
  HRESULT IsLost() const;
  HRESULT Restore();
  void markLost() { lost_ = true; }  // as when another program takes the screen

  void AddRef() { ++refs_; }
  uint32_t Release();

  // Raw access for copies between surfaces of any depth.
  int bytesPerPixel() const { return static_cast<int>(format_.dwRGBBitCount / 8); }
  int pitchBytes() const;
  uint8_t* rowBytes(int y);
  const uint8_t* rowBytes(int y) const;

 private:
  friend class DirectDraw;
  DDSurface(DirectDraw* owner, int w, int h, const DDPIXELFORMAT& f, bool primary, bool deferred = false);
  ~DDSurface() = default;
  void kill();  // the display object went first
  void allocatePixels();
  HRESULT usable() const;
  // Shows the primary's rectangle that a blit wrote (clipped to the screen), or all of it.
  void showPrimary(int x, int y, int w, int h);
  void showPrimary();

  DirectDraw* owner_;
  int width_, height_;
  DDPIXELFORMAT format_;
  bool primary_;
  bool alive_ = true;
  bool locked_ = false;
  bool dcOut_ = false;
  bool lost_ = false;
  bool hasKey_ = false;
  uint32_t key_ = 0;
  uint32_t refs_ = 1;
  Surface px16_;              // 16-bit surfaces
  std::vector<uint8_t> bytes_;  // 8, 24 and 32-bit surfaces
  int bytesPitch_ = 0;
  std::unique_ptr<Dc> dc_;
  DDClipper* clipper_ = nullptr;
  bool showAll_ = true;                // primary: its first show, and any after a lock, is whole
  bool havePixels_ = false;
  std::function<void(DDSurface&)> filler_;  // fills deferred pixels once they are allocated
  std::vector<uint16_t> shown565_;     // primary of another format: the frame as last shown
};

// Binds blits to the primary to a window: the destination is given in screen coordinates and the
// primary holds the window's client area.
class DDClipper {
 public:
  HRESULT SetHWnd(uint32_t flags, HWND hwnd);
  HWND window() const { return hwnd_; }
  void AddRef() { ++refs_; }
  uint32_t Release();

 private:
  friend class DirectDraw;
  DDClipper() = default;
  HWND hwnd_ = nullptr;
  uint32_t refs_ = 1;
};

// What the display needs of the backend that shows the frames: exclusive full screen on and off,
// the desktop's size, and whether the game has the focus (an exclusive screen is lost without it).
class DisplayHost {
 public:
  virtual ~DisplayHost() = default;
  // False when the window system refuses the change; refusal() then says why, where it can.
  virtual bool setFullScreen(bool on) = 0;
  virtual std::string refusal() const { return {}; }
  virtual void screenSize(int& w, int& h) const = 0;
  virtual bool active() const { return true; }
};
DisplayHost* displayHost();          // null: no backend, a 1024x768 desktop always active
void setDisplayHost(DisplayHost* h);
// Why the window system refused the last change of mode asked since DirectDrawCreate; empty when
// none was refused.
const std::string& displayRefusal();

// The desktop's pixel format as a window sees it (32 bits unless set); 800x600 16-bit RGB565 is
// the one display mode full screen offers.
void setDesktopFormat(const DDPIXELFORMAT& f);
DDPIXELFORMAT desktopFormat();

// Failures that tests can inject into the next calls of each kind (0: none).
struct DisplayFaults {
  int failCreate = 0;           // DirectDrawCreate
  int failCooperative = 0;      // SetCooperativeLevel
  int failDisplayMode = 0;      // SetDisplayMode
  int failSurfaceAfter = -1;    // CreateSurface fails once this many more have succeeded
};
DisplayFaults& displayFaults();

// The display object.
class DirectDraw {
 public:
  HRESULT SetCooperativeLevel(HWND hwnd, uint32_t flags);
  HRESULT SetDisplayMode(int width, int height, int bits);
  HRESULT RestoreDisplayMode();
  HRESULT CreateSurface(const DDSURFACEDESC* desc, DDSurface** out, void* outer = nullptr);
  // The same, with no memory for the pixels until something reads or draws them; then they are
  // allocated and `fill` writes them (through Lock or the rows), once.
  HRESULT CreateSurfaceDeferred(const DDSURFACEDESC* desc, DDSurface** out, std::function<void(DDSurface&)> fill);
  HRESULT CreateClipper(uint32_t flags, DDClipper** out, void* outer = nullptr);
  HRESULT GetDisplayMode(DDSURFACEDESC* out) const;
  bool exclusive() const { return exclusive_; }

  void AddRef() { ++refs_; }
  // The last release gives up full screen and takes every surface it made with it.
  uint32_t Release();

  // Surfaces alive now (for tests and the trace).
  size_t surfaceCount() const;

 private:
  friend HRESULT DirectDrawCreate(void* guid, DirectDraw** out, void* outer);
  friend class DDSurface;
  DirectDraw() = default;
  ~DirectDraw() = default;
  DDPIXELFORMAT screenFormat() const;
  void forget(DDSurface* s);
  HRESULT createSurface(const DDSURFACEDESC* desc, DDSurface** out, bool deferred);

  HWND hwnd_ = nullptr;
  bool exclusive_ = false;
  bool modeSet_ = false;
  uint32_t refs_ = 1;
  std::vector<DDSurface*> surfaces_;
};

HRESULT DirectDrawCreate(void* guid, DirectDraw** out, void* outer = nullptr);

// The device-context copy between surfaces of any depths (what GDI does between two surface
// contexts): 16-bit pixels widen by shifts with zero low bits, wider ones narrow by truncation.
// Clipped to both surfaces; overlapping copies within one surface behave as through a temporary.
HRESULT gdiCopy(DDSurface* dst, int x, int y, int w, int h, DDSurface* src, int sx, int sy);

// One pixel of a surface of any depth as red, green and blue bytes (the rules of Surface.h).
void readPixelRgb(const DDSurface& s, int x, int y, uint8_t& r, uint8_t& g, uint8_t& b);

}  // namespace pf
