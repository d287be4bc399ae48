/*
 * Loads GIF pictures into picture surfaces through gd, whose two calls are looked up at run time.
 * LoadGifSurface releases the variable's old surface and reads the file as given or else from the
 * program folder. It then makes a surface of the image's size, paints it, frees the gd image and
 * may record the variable in the picture registry. ReloadGifSurface swaps a recorded variable's
 * picture and updates its registry entry, and keeps the old surface when the file cannot be read.
 */
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

#include <gd.h>

#include "display/Picture.h"
#include "platform/Path.h"
#include "shell/Log.h"

namespace {

// gd reads GIFs, which only the classic look uses: the library (and all it pulls in) is opened the
// first time a GIF is read, not at start-up. Without it no GIF gives an image.
struct GdCalls {
  gdImagePtr (*createFromGif)(FILE*) = nullptr;
  void (*destroy)(gdImagePtr) = nullptr;
};

// The library is tried once per run: after a failed open or a missing symbol, every later call
// returns nullptr without trying again, and both calls must resolve for either to be used.
const GdCalls* Gd() {
  static GdCalls calls;
  static bool tried = false;
  if (!tried) {
    tried = true;
    void* lib = dlopen(MJ_GD_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (lib) {
      calls.createFromGif = reinterpret_cast<gdImagePtr (*)(FILE*)>(dlsym(lib, "gdImageCreateFromGif"));
      calls.destroy = reinterpret_cast<void (*)(gdImagePtr)>(dlsym(lib, "gdImageDestroy"));
    }
    if (!calls.createFromGif || !calls.destroy) Log.Trace("gd: %s\n", dlerror());
  }
  return calls.createFromGif && calls.destroy ? &calls : nullptr;
}

void destroyGif(gdImagePtr im) {
  if (const GdCalls* gd = Gd()) gd->destroy(im);
}

gdImagePtr readGif(const std::string& path) {
  const GdCalls* gd = Gd();
  if (!gd) return nullptr;
  // gd reads the whole image from the stream, so the file is closed before the image is used.
  std::FILE* f = pf::openFile(path, "rb");
  if (!f) return nullptr;
  gdImagePtr im = gd->createFromGif(f);
  std::fclose(f);
  return im;
}

// Palette colours narrowed into the surface; transparent pixels as magenta.
void paintGif(LPDIRECTDRAWSURFACE s, gdImagePtr im) {
  DDSURFACEDESC d;
  if (s->Lock(nullptr, &d, pf::DDLOCK_WAIT) != DD_OK) return;
  // gd gives -1 when the image has no transparent colour, so then no pixel takes the magenta.
  int transparent = gdImageGetTransparent(im);
  // Only the overlap of surface and image is painted, so a smaller surface is never written past
  // its edge.
  int w = std::min(d.dwWidth, gdImageSX(im)), h = std::min(d.dwHeight, gdImageSY(im));
  for (int y = 0; y < h; ++y) {
    // Rows are found by the surface pitch, which may be wider than the width times two bytes.
    auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(d.lpSurface) + static_cast<size_t>(y) * d.lPitch);
    for (int x = 0; x < w; ++x) {
      int c = gdImageTrueColor(im) ? gdImageTrueColorPixel(im, x, y) : gdImagePalettePixel(im, x, y);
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
  // Only the lookup uses the resolved name; the registry keeps the path as passed.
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
    destroyGif(im);
    return r;
  }
  if (rc) *rc = RECT{0, 0, gdImageSX(im), gdImageSY(im)};
  paintGif(*var, im);
  destroyGif(im);
  if (rec) RecordPicture(var, path, PK_GIF);
  return r;
}

HRESULT ReloadGifSurface(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc) {
  PictureEntry* e = FindPicture(var);
  if (!e) {
    Log.Write("can't find save point.\n");
    return 0;
  }
  // The path is read as given, without the program-folder fallback that LoadGifSurface uses.
  gdImagePtr im = readGif(path);
  if (!im) return 0;  // the old picture stays
  ReleaseSurface(var);
  HRESULT r = CreatePictureSurface(gdImageSX(im), gdImageSY(im), var);
  if (r != DD_OK) {
    *var = nullptr;
    destroyGif(im);
    // The old surface is already released at this point, so a failed creation ends the program.
    AppTerminate();
    return r;
  }
  if (rc) *rc = RECT{0, 0, gdImageSX(im), gdImageSY(im)};
  paintGif(*var, im);
  destroyGif(im);
  e->path = path;
  e->kind = PK_GIF;
  return r;
}
