#include <algorithm>
#include <cstdio>

#include <gd.h>

#include "graphics/Picture.h"
#include "platform/Path.h"
#include "platform/SharedLibrary.h"
#include "log/Log.h"

namespace {

// gd, opened when the first GIF picture is read: only the classic look has GIF pictures, so the
// program does not load gd (nor the decoders gd loads) at start. Without it a GIF reads as broken.
struct Gd {
  Gd() : lib("libgd.so.3") {
    ok = lib.bind(std::pair{"gdImageCreateFromGif", &createFromGif}, std::pair{"gdImageDestroy", &destroy},
                  std::pair{"gdImageGetPixel", &getPixel});
  }
  pf::SharedLibrary lib;
  bool ok = false;
  decltype(&gdImageCreateFromGif) createFromGif = nullptr;
  decltype(&gdImageDestroy) destroy = nullptr;
  decltype(&gdImageGetPixel) getPixel = nullptr;
};

Gd& gd() {
  static Gd g;
  return g;
}

gdImagePtr readGif(const std::string& path) {
  std::FILE* f = pf::openFile(path, "rb");
  if (!f) return nullptr;
  gdImagePtr im = gd().ok ? gd().createFromGif(f) : nullptr;
  std::fclose(f);
  return im;
}

// Palette colours narrowed into the surface; transparent pixels as magenta.
void paintGif(LPDIRECTDRAWSURFACE s, gdImagePtr im) {
  DDSURFACEDESC d;
  if (s->Lock(nullptr, &d, pf::DDLOCK_WAIT) != DD_OK) return;
  int transparent = gdImageGetTransparent(im);
  int w = std::min(d.dwWidth, gdImageSX(im)), h = std::min(d.dwHeight, gdImageSY(im));
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(d.lpSurface) + static_cast<size_t>(y) * d.lPitch);
    for (int x = 0; x < w; ++x) {
      int c = gd().getPixel(im, x, y);
      if (c == transparent)
        row[x] = pf::rgbTo565(255, 0, 255);
      else
        row[x] = pf::rgbTo565(static_cast<uint8_t>(gdImageRed(im, c)), static_cast<uint8_t>(gdImageGreen(im, c)),
                              static_cast<uint8_t>(gdImageBlue(im, c)));
    }
  }
  s->Unlock();
}

}  // namespace

HRESULT LoadGifSurface(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc, bool rec) {
  ReleaseSurface(var);
  std::string name = pf::fileExists(path) ? path : pf::programFolder() + path;
  gdImagePtr im = readGif(name);
  if (!im) {
    // Unreadable: a one-pixel stand-in in a window, none in full screen.
    int side = bFullScreen ? 0 : 1;
    HRESULT r = CreatePictureSurface(side, side, var);
    if (r == DD_OK) {
      if (rc) *rc = RECT{0, 0, 0, 0};
      if (rec) RecordPicture(var, path, PK_GIF);
    } else {
      *var = nullptr;
    }
    return r;
  }
  HRESULT r = CreatePictureSurface(gdImageSX(im), gdImageSY(im), var);
  if (r != DD_OK) {
    *var = nullptr;
    gd().destroy(im);
    return r;
  }
  if (rc) *rc = RECT{0, 0, gdImageSX(im), gdImageSY(im)};
  paintGif(*var, im);
  gd().destroy(im);
  if (rec) RecordPicture(var, path, PK_GIF);
  return r;
}

HRESULT ReloadGifSurface(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc) {
  PictureEntry* e = FindPicture(var);
  if (!e) {
    Log.Write("can't find save point.\n");
    return 0;
  }
  gdImagePtr im = readGif(path);
  if (!im) return 0;  // the old picture stays
  ReleaseSurface(var);
  HRESULT r = CreatePictureSurface(gdImageSX(im), gdImageSY(im), var);
  if (r != DD_OK) {
    *var = nullptr;
    gd().destroy(im);
    PictureSurfaceFailed(path);
    return r;
  }
  if (rc) *rc = RECT{0, 0, gdImageSX(im), gdImageSY(im)};
  paintGif(*var, im);
  gd().destroy(im);
  e->path = path;
  e->kind = PK_GIF;
  return r;
}
