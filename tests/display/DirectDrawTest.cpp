// The display object: keyed and clipped blits, fills, stretching, locks, the release cascade, the
// primary shown at once, and lost exclusive screens.
#include <gtest/gtest.h>

#include "platform/DirectDraw.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"

namespace {

using namespace pf;

struct DD {
  explicit DD(bool windowed = true) {
    EXPECT_EQ(DirectDrawCreate(nullptr, &dd), DD_OK);
    if (windowed) dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  }
  ~DD() {
    if (dd) dd->Release();
  }
  DDSurface* make(int w, int h, DDPIXELFORMAT f = formatRgb565()) {
    DDSURFACEDESC d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    d.dwWidth = w;
    d.dwHeight = h;
    d.ddpfPixelFormat = f;
    DDSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s), DD_OK);
    owned.push_back(s);
    return s;
  }
  DDSurface* primary() {
    DDSURFACEDESC d;
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    DDSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s), DD_OK);
    owned.push_back(s);
    return s;
  }
  void releaseAll() {
    for (DDSurface* s : owned) s->Release();
    owned.clear();
  }
  DirectDraw* dd = nullptr;
  std::vector<DDSurface*> owned;
};

// A source whose pixel (x, y) is 100 + 10y + x, with the key 0xF81F at (1, 1).
DDSurface* Numbered(DD& d, int w, int h) {
  DDSurface* s = d.make(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->pixels16()->at(x, y) = static_cast<uint16_t>(100 + 10 * y + x);
  s->pixels16()->at(1, 1) = 0xF81F;
  DDCOLORKEY key{0xF81F, 0xF81F};
  s->SetColorKey(DDCKEY_SRCBLT, &key);
  return s;
}

TEST(DirectDraw, BltFastSkipsKeyedPixelsAndClipsToBothSurfaces) {
  headless::Backend backend;
  struct Case {
    int x, y;
    RECT src;
    int probeX, probeY;  // a destination pixel that must hold...
    int wantX, wantY;    // ...this source pixel (-1: untouched, 0)
  };
  const Case cases[] = {
      {2, 2, {0, 0, 4, 4}, 2, 2, 0, 0},     // plain
      {2, 2, {0, 0, 4, 4}, 3, 3, -1, -1},   // the key is skipped
      {-2, -1, {0, 0, 4, 4}, 0, 0, 2, 1},   // off the left and top of the destination
      {6, 5, {0, 0, 4, 4}, 7, 5, 1, 0},     // off the right and bottom
      {6, 5, {0, 0, 4, 4}, 7, 4, -1, -1},   // nothing above the blit
      {3, 3, {-1, -2, 3, 3}, 4, 5, 0, 0},   // a source rectangle starting outside its surface
      {3, 3, {2, 2, 9, 9}, 4, 4, 3, 3},     // one ending outside it
      {20, 20, {0, 0, 4, 4}, 7, 5, -1, -1}, // wholly outside: nothing
  };
  for (const Case& c : cases) {
    DD d;
    DDSurface* src = Numbered(d, 4, 4);
    DDSurface* dst = d.make(8, 6);
    EXPECT_EQ(dst->BltFast(c.x, c.y, src, &c.src, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    uint16_t want = c.wantX < 0 ? 0 : static_cast<uint16_t>(100 + 10 * c.wantY + c.wantX);
    EXPECT_EQ(dst->pixels16()->at(c.probeX, c.probeY), want) << c.x << "," << c.y;
    d.releaseAll();
  }
}

// Drawing through a device context knows which pixels the key makes transparent, while the key
// is set.
TEST(DirectDraw, DeviceContextSeesTheColourKey) {
  headless::Backend backend;
  DD d;
  DDSurface* s = Numbered(d, 4, 4);
  Dc* dc = nullptr;
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  EXPECT_TRUE(dc->transparentAt(1, 1));
  EXPECT_FALSE(dc->transparentAt(0, 1));
  EXPECT_FALSE(dc->transparentAt(-1, 1));
  s->ReleaseDC(dc);
  s->SetColorKey(DDCKEY_SRCBLT, nullptr);
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  EXPECT_FALSE(dc->transparentAt(1, 1));
  s->ReleaseDC(dc);
  d.releaseAll();
}

TEST(DirectDraw, UnkeyedCopiesFillsAndStretches) {
  headless::Backend backend;
  DD d;
  DDSurface* src = Numbered(d, 4, 4);
  DDSurface* dst = d.make(8, 8);
  dst->BltFast(0, 0, src, nullptr, DDBLTFAST_NOCOLORKEY);
  EXPECT_EQ(dst->pixels16()->at(1, 1), 0xF81F);  // no key without the flag

  RECT bad{3, 0, 1, 2};
  EXPECT_EQ(dst->BltFast(0, 0, src, &bad, 0), DDERR_INVALIDRECT);

  DDBLTFX fx;
  fx.dwFillColor = 0xFFFFFF;  // a raw value, masked to the depth
  RECT fill{6, 6, 12, 12};
  EXPECT_EQ(dst->Blt(&fill, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  EXPECT_EQ(dst->pixels16()->at(7, 7), 0xFFFF);
  EXPECT_EQ(dst->pixels16()->at(5, 5), 0);  // outside both the copy and the fill

  // Twice the size: each source pixel covers 2 x 2.
  DDSurface* big = d.make(8, 8);
  RECT twice{0, 0, 8, 8};
  EXPECT_EQ(big->Blt(&twice, src, nullptr, DDBLT_WAIT), DD_OK);
  EXPECT_EQ(big->pixels16()->at(7, 6), 100 + 10 * 3 + 3);
  EXPECT_EQ(big->pixels16()->at(2, 0), 101);
  d.releaseAll();
}

TEST(DirectDraw, LocksGiveAlignedRowsAndExcludeEachOther) {
  headless::Backend backend;
  DD d;
  DDSurface* s = d.make(3, 2);
  DDSURFACEDESC desc;
  ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT), DD_OK);
  EXPECT_EQ(desc.lPitch, 8);  // rows start on 4-byte boundaries
  EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0xF800u);
  DDSURFACEDESC again;
  EXPECT_EQ(s->Lock(nullptr, &again, 0), DDERR_SURFACEBUSY);
  Dc* dc = nullptr;
  EXPECT_NE(s->GetDC(&dc), DD_OK);
  EXPECT_EQ(s->Unlock(), DD_OK);
  EXPECT_EQ(s->Unlock(), DDERR_NOTLOCKED);
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  dc->setPixel(2, 1, RGB(255, 255, 255));
  EXPECT_EQ(s->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(s->pixels16()->at(2, 1), 0xFFFF);
  d.releaseAll();
}

TEST(DirectDraw, ReleasingTheDisplayObjectTakesItsSurfacesWithIt) {
  headless::Backend backend;
  DD d;
  DDSurface* s = d.make(10, 10);
  DDSurface* t = d.make(10, 10);
  EXPECT_EQ(d.dd->surfaceCount(), 2u);
  d.dd->Release();
  d.dd = nullptr;
  // A stale variable errs instead of reading freed pixels.
  EXPECT_FALSE(s->alive());
  EXPECT_EQ(s->pixels16(), nullptr);
  DDSURFACEDESC desc;
  EXPECT_EQ(s->Lock(nullptr, &desc, 0), DDERR_INVALIDOBJECT);
  EXPECT_EQ(t->BltFast(0, 0, s, nullptr, 0), DDERR_INVALIDOBJECT);
  d.releaseAll();  // the holders' releases still free the objects
}

TEST(DirectDraw, PrimaryShowsEachBlitAtOnceInTheDesktopsFormat) {
  headless::Backend backend;
  backend.frames().setKeepPixels(true);
  for (DDPIXELFORMAT desktop : {formatRgb565(), formatRgb32(), formatRgb555()}) {
    setDesktopFormat(desktop);
    Window w("t", defWindowProc);
    w.place(112, 84);
    DD d;
    DDSurface* primary = d.primary();
    EXPECT_EQ(primary->format(), desktop);
    DDSurface* back = nullptr;
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    EXPECT_NE(primary->GetAttachedSurface(&caps, &back), DD_OK);
    EXPECT_EQ(back, nullptr);
    DDClipper* clip = nullptr;
    d.dd->CreateClipper(0, &clip);
    clip->SetHWnd(0, &w);
    primary->SetClipper(clip);
    clip->Release();

    DDSurface* frame = d.make(800, 600, desktop);
    DDBLTFX fx;
    fx.dwFillColor = desktop.dwRGBBitCount == 32 ? 0x00F8FCF8 : (desktop.dwRBitMask == 0xF800 ? 0xFFFF : 0x7FFF);
    frame->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    size_t before = backend.frames().count();
    RECT dst{112, 84, 912, 684};  // the client area on the screen
    EXPECT_EQ(primary->Blt(&dst, frame, nullptr, DDBLT_WAIT), DD_OK);
    ASSERT_EQ(backend.frames().count(), before + 1);
    uint16_t shown = backend.frames().last()->pixels[0];
    // White as each desktop holds it, handed on as 565: 555 loses green's lowest bit.
    EXPECT_EQ(shown, desktop == formatRgb555() ? 0xFFDF : 0xFFFF);
    d.releaseAll();
  }
  setDesktopFormat(formatRgb32());
}

TEST(DirectDraw, ExclusiveScreenIsLostWithoutTheFocusAndRestoredWithIt) {
  headless::Backend backend;
  Window w("t", defWindowProc);
  DD d(false);
  ASSERT_EQ(d.dd->SetCooperativeLevel(&w, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  EXPECT_EQ(d.dd->SetDisplayMode(1024, 768, 16), DDERR_UNSUPPORTED);
  ASSERT_EQ(d.dd->SetDisplayMode(800, 600, 16), DD_OK);
  EXPECT_TRUE(backend.fullScreen());
  DDSurface* primary = d.primary();
  EXPECT_TRUE(primary->is565());
  DDSurface* frame = d.make(800, 600);
  backend.setActive(false);
  EXPECT_EQ(primary->Blt(nullptr, frame, nullptr, DDBLT_WAIT), DDERR_SURFACELOST);
  EXPECT_NE(primary->Restore(), DD_OK);
  backend.setActive(true);
  EXPECT_EQ(primary->Restore(), DD_OK);
  EXPECT_EQ(primary->Blt(nullptr, frame, nullptr, DDBLT_WAIT), DD_OK);
  d.releaseAll();
  d.dd->Release();
  d.dd = nullptr;
  EXPECT_FALSE(backend.fullScreen());  // releasing the display object gives the desktop back
}

TEST(DirectDraw, DeviceContextCopyWidensNarrowsAndOverlaps) {
  headless::Backend backend;
  DD d;
  DDSurface* s = d.make(4, 4);
  s->pixels16()->at(0, 0) = 0xFFFF;
  s->pixels16()->at(1, 0) = 0x07E0;
  for (DDPIXELFORMAT f : {formatRgb24(), formatRgb32(), formatRgb555()}) {
    DDSurface* t = d.make(4, 4, f);
    ASSERT_EQ(gdiCopy(t, 0, 0, 4, 4, s, 0, 0), DD_OK);
    uint8_t r, g, b;
    readPixelRgb(*t, 0, 0, r, g, b);
    EXPECT_EQ((r << 16) | (g << 8) | b, f == formatRgb555() ? 0xF8F8F8 : 0xF8FCF8);
    readPixelRgb(*t, 1, 0, r, g, b);
    EXPECT_EQ(g, f == formatRgb555() ? 0xF8 : 0xFC);
  }
  // Within one surface: rows move down as if through a temporary.
  for (int y = 0; y < 4; ++y) s->pixels16()->at(3, y) = static_cast<uint16_t>(y + 1);
  gdiCopy(s, 0, 1, 4, 3, s, 0, 0);
  EXPECT_EQ(s->pixels16()->at(3, 0), 1);
  EXPECT_EQ(s->pixels16()->at(3, 1), 1);
  EXPECT_EQ(s->pixels16()->at(3, 3), 3);
  d.releaseAll();
}

}  // namespace
