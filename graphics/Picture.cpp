#include "graphics/Picture.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/JpegPicture.h"
#include "platform/Path.h"
#include "log/Log.h"

namespace {

std::vector<PictureEntry> g_registry;
pf::HResLib* g_resLib = nullptr;

PictureEntry* findEntry(LPDIRECTDRAWSURFACE* var) {
  for (auto& e : g_registry)
    if (e.var == var) return &e;
  return nullptr;
}

void record(LPDIRECTDRAWSURFACE* var, const std::string& path, PictureKind kind) {
  // The game records far fewer; a load past the last entry is kept out of the registry.
  if (static_cast<int>(g_registry.size()) >= kMaxPictures) {
    Log.Trace("picture registry full: %s\n", path.c_str());
    return;
  }
  g_registry.push_back(PictureEntry{var, path, kind});
}

PictureFailure g_failure;
// The resource library when OpenPictureResLib could not open it for the loads under way: the
// reason a picture is then found nowhere.
PictureFailure g_resLibFault;

std::string resLibFile() { return pf::programFolder() + "ViVev.dll"; }

// A picture that cannot be had ends the program: its path goes to the error log, a line of its
// own, and the first failure is kept for the report. `fault` names what is to blame when that is
// not the picture itself: the library it was to come from.
void PictureFailed(const std::string& path, bool onDisk, const PictureFailure* fault = nullptr) {
  Log.Write("%s\n", path.c_str());
  if (g_failure.path.empty()) g_failure = fault ? *fault : PictureFailure{path, onDisk};
  AppTerminate();
}

// A picture found on no disk, from an open library. A name the library lacks is a missing picture;
// an entry that is there but does not decode makes the library damaged.
bool loadFromLib(pf::HResLib lib, const std::string& path, pf::Bitmap& bmp) {
  std::string bytes;
  if (!pf::findResBitmap(lib, path, bytes)) {
    PictureFailed(path, false);
    return false;
  }
  if (bmp.loadBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) return true;
  const PictureFailure damaged{resLibFile(), true};
  PictureFailed(path, false, &damaged);
  return false;
}

// A BMP from the working folder, the program folder, or the resource library while it is loaded.
// Found nowhere (or unreadable): the path goes to the error log and the program is asked to end.
void findAndLoadBmp(const std::string& path, pf::Bitmap& bmp) {
  bool ok = false;
  const std::string inProgram = pf::programFolder() + path;
  const std::string* onDisk =
      pf::fileExists(path) ? &path : pf::fileExists(inProgram) ? &inProgram : nullptr;
  if (onDisk) {
    ok = bmp.loadFromFile(*onDisk);
    if (!ok) PictureFailed(path, true);
  } else if (g_resLib && *g_resLib) {
    ok = loadFromLib(*g_resLib, path, bmp);
  } else if (g_resLib) {
    // Not loaded: no load under way needs it, or it could not be opened for this one.
    PictureFailed(path, false, g_resLibFault.path.empty() ? nullptr : &g_resLibFault);
  } else {
    // No start-up gave us its library (a game object built by a tool or a test): read the
    // program folder's own for this one picture.
    PictureFailure fault;
    if (pf::HResLib lib = OpenResLib(fault)) {
      ok = loadFromLib(lib, path, bmp);
      pf::freeResLib(lib);
    } else {
      PictureFailed(path, false, &fault);
    }
  }
  if (!ok) bmp.clear();
}

DDSURFACEDESC pictureDesc(int w, int h) {
  DDSURFACEDESC d;
  d.dwFlags = pf::DDSD_CAPS | pf::DDSD_HEIGHT | pf::DDSD_WIDTH;
  d.ddsCaps.dwCaps = pf::DDSCAPS_OFFSCREENPLAIN | pf::DDSCAPS_SYSTEMMEMORY;
  d.dwWidth = w;
  d.dwHeight = h;
  // A window's pictures are RGB565 whatever the desktop; full screen takes the display mode's.
  if (!bFullScreen) {
    d.dwFlags |= pf::DDSD_PIXELFORMAT;
    d.ddpfPixelFormat = pf::formatRgb565();
  }
  return d;
}

// Narrowing by truncation into the surface's 16-bit layout.
uint16_t pack16(const pf::DDPIXELFORMAT& f, uint8_t r, uint8_t g, uint8_t b) {
  if (f.dwRBitMask == 0xF800) return pf::rgbTo565(r, g, b);
  return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// One row of 24-bit RGB into a locked 16-bit surface, narrowed into its layout.
void storeRgbRow(const DDSURFACEDESC& d, int y, const uint8_t* p, int width) {
  if (d.ddpfPixelFormat.dwRGBBitCount != 16 || y < 0 || y >= d.dwHeight) return;
  const int w = std::min(d.dwWidth, width);
  auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(d.lpSurface) + static_cast<size_t>(y) * d.lPitch);
  if (d.ddpfPixelFormat.dwRBitMask == 0xF800) {
    for (int x = 0; x < w; ++x, p += 3) row[x] = pf::rgbTo565(p[0], p[1], p[2]);
  } else {
    for (int x = 0; x < w; ++x, p += 3) row[x] = pack16(d.ddpfPixelFormat, p[0], p[1], p[2]);
  }
}

// The file a picture path names: the working folder's, else the program folder's; empty when
// neither exists (the resource library may still have it).
std::string pictureFile(const std::string& path) {
  if (pf::fileExists(path)) return path;
  if (pf::fileExists(pf::programFolder() + path)) return pf::programFolder() + path;
  return {};
}

bool sizeOk(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= pf::Bitmap::kMaxSide && h <= pf::Bitmap::kMaxSide && w * h <= pf::Bitmap::kMaxPixels;
}

uint32_t le(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// A BMP file's size from its header alone.
bool bmpHeaderSize(const std::string& file, int& w, int& h) {
  std::ifstream in(pf::toHost(file), std::ios::binary);
  uint8_t hd[26] = {};
  if (!in.read(reinterpret_cast<char*>(hd), sizeof hd) || hd[0] != 'B' || hd[1] != 'M') return false;
  const uint32_t info = le(hd + 14, 4);
  int64_t ww, hh;
  if (info == 12) {
    ww = le(hd + 18, 2);
    hh = le(hd + 20, 2);
  } else if (info >= 40) {
    ww = static_cast<int32_t>(le(hd + 18, 4));
    hh = static_cast<int32_t>(le(hd + 22, 4));
    if (hh < 0) hh = -hh;  // rows stored top-down
  } else {
    return false;
  }
  if (!sizeOk(ww, hh)) return false;
  w = static_cast<int>(ww);
  h = static_cast<int>(hh);
  return true;
}

// A JPEG file's size from its frame header, found in the file's first part.
bool jpegHeaderSize(const std::string& file, int& w, int& h) {
  std::ifstream in(pf::toHost(file), std::ios::binary);
  std::vector<uint8_t> b(64 * 1024);
  in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
  b.resize(static_cast<size_t>(in.gcount()));
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
  for (size_t i = 2; i + 9 < b.size();) {
    if (b[i] != 0xFF) return false;
    const uint8_t m = b[i + 1];
    if (m == 0xFF) {
      ++i;
      continue;
    }
    const size_t len = (static_cast<size_t>(b[i + 2]) << 8) | b[i + 3];
    const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) {
      const int64_t hh = (b[i + 5] << 8) | b[i + 6], ww = (b[i + 7] << 8) | b[i + 8];
      if (!sizeOk(ww, hh)) return false;
      w = static_cast<int>(ww);
      h = static_cast<int>(hh);
      return true;
    }
    if (m == 0xD9 || m == 0xDA || len < 2) return false;
    i += 2 + len;
  }
  return false;
}

// A picture whose file's header was read: its surface is made now and filled when first drawn,
// so that start-up decodes only what the first frames show. A file that fails to decode then
// ends the program as a missing one does at start.
bool deferPicture(const std::string& path, const std::string& file, int w, int h, bool jpeg,
                  LPDIRECTDRAWSURFACE* var, RECT* rc) {
  if (!lpDD) return false;
  ReleaseSurface(var);
  if (rc) *rc = RECT{0, 0, w, h};
  DDSURFACEDESC d = pictureDesc(w, h);
  auto fill = [path, file, jpeg](pf::DDSurface& s) {
    pf::Bitmap bmp;
    bool ok;
    if (jpeg) {
      // Straight into the surface, a row at a time.
      pf::JpegPicture jpg;
      DDSURFACEDESC d;
      ok = jpg.loadFromFile(file) && s.Lock(nullptr, &d, pf::DDLOCK_WAIT) == DD_OK;
      if (ok) {
        int width = 0;
        ok = jpg.decodeRows([&](int w, int) { return width = w, true; },
                            [&](int y, const uint8_t* rgb) { storeRgbRow(d, y, rgb, width); });
        s.Unlock();
      }
      if (ok) return;
    } else {
      ok = bmp.loadFromFile(file);
    }
    if (!ok) {
      PictureFailed(path, true);
      return;
    }
    CopyRgbToSurface(&s, bmp);
  };
  if (lpDD->CreateSurfaceDeferred(&d, var, std::move(fill)) != DD_OK) *var = nullptr;
  return true;
}

// A BMP into its variable: deferred when its file is on disk with a sound header, else at once
// (from the resource library, or to report what is wrong with it).
void loadBmpInto(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc) {
  const std::string file = pictureFile(path);
  int w, h;
  if (!file.empty() && bmpHeaderSize(file, w, h) && deferPicture(path, file, w, h, false, var, rc)) return;
  pf::Bitmap bmp;
  findAndLoadBmp(path, bmp);
  GCreateOffScreenPlain(bmp, var, rc);
}

}  // namespace

pf::HResLib OpenResLib(PictureFailure& fault) {
  const std::string file = resLibFile();
  const pf::HResLib lib = pf::loadResLib(file);
  fault = lib ? PictureFailure{} : PictureFailure{file, pf::fileExists(file)};
  return lib;
}

void SetPictureResLib(pf::HResLib* lib) { g_resLib = lib; }

void OpenPictureResLib() {
  if (g_resLib) *g_resLib = OpenResLib(g_resLibFault);
}

void ClosePictureResLib() {
  if (g_resLib && *g_resLib) pf::freeResLib(*g_resLib);
  if (g_resLib) *g_resLib = 0;
  g_resLibFault = PictureFailure{};
}

const PictureFailure& FirstPictureFailure() { return g_failure; }
void ClearPictureFailure() { g_failure = PictureFailure{}; }

void PictureSurfaceFailed(const std::string& path) {
  const PictureFailure noSurface{path, false, true};
  PictureFailed(path, true, &noSurface);
}

HRESULT CreatePictureSurface(int w, int h, LPDIRECTDRAWSURFACE* var) {
  if (!lpDD) return pf::DDERR_INVALIDOBJECT;
  DDSURFACEDESC d = pictureDesc(w, h);
  return lpDD->CreateSurface(&d, var);
}


HRESULT CopyRgbToSurface(LPDIRECTDRAWSURFACE s, const pf::Bitmap& bmp) {
  DDSURFACEDESC d;
  HRESULT r = s->Lock(nullptr, &d, pf::DDLOCK_WAIT);
  if (r != DD_OK) return r;
  for (int y = 0; y < std::min(d.dwHeight, bmp.height()); ++y) storeRgbRow(d, y, bmp.pixel(0, y), bmp.width());
  s->Unlock();
  return DD_OK;
}

HRESULT GCreateOffScreenPlain(const pf::Bitmap& bmp, LPDIRECTDRAWSURFACE* var, RECT* rc) {
  ReleaseSurface(var);
  if (rc) *rc = RECT{0, 0, bmp.width(), bmp.height()};
  HRESULT r = CreatePictureSurface(bmp.width(), bmp.height(), var);
  if (r != DD_OK) {
    *var = nullptr;
    return r;
  }
  CopyRgbToSurface(*var, bmp);
  return r;
}

void LoadBmpSurface(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc, bool rec) {
  loadBmpInto(path, var, rc);
  if (rec) record(var, path, PK_BMP);
}

void ReloadBmpSurface(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc) {
  PictureEntry* e = findEntry(var);
  if (!e) {
    Log.Write("can't find save point.\n");
    return;
  }
  ReleaseSurface(var);
  loadBmpInto(path, var, rc);
  e->path = path;
  e->kind = PK_BMP;
}

// ---- JPEG ----

namespace {

void loadJpegInto(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc) {
  const std::string file = pictureFile(path);
  int w, h;
  if (!file.empty() && jpegHeaderSize(file, w, h) && deferPicture(path, file, w, h, true, var, rc)) return;
  pf::JpegPicture jpg;
  bool onDisk = true;
  if (pf::fileExists(path))
    jpg.loadFromFile(path);
  else if (pf::fileExists(pf::programFolder() + path))
    jpg.loadFromFile(pf::programFolder() + path);
  else
    onDisk = false;
  pf::Bitmap bmp;
  if (!onDisk || jpg.empty() || !jpg.decodeTo(bmp)) {
    bmp.clear();
    PictureFailed(path, onDisk);
  }
  GCreateOffScreenPlain(bmp, var, rc);
}

}  // namespace

void LoadJpegSurface(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc, bool rec) {
  loadJpegInto(path, var, rc);
  if (rec) record(var, path, PK_JPEG);
}

void ReloadJpegSurface(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc) {
  PictureEntry* e = findEntry(var);
  if (!e) {
    Log.Write("can't find save point.\n");
    return;
  }
  ReleaseSurface(var);
  loadJpegInto(path, var, rc);
  e->path = path;
  e->kind = PK_JPEG;
}

// ---- the registry and the small operations ----

void ReleaseSurface(LPDIRECTDRAWSURFACE* var) {
  if (!var || !*var) return;
  (*var)->Release();
  *var = nullptr;
}

void ForgetSurface(LPDIRECTDRAWSURFACE* var) {
  ReleaseSurface(var);
  g_registry.erase(std::remove_if(g_registry.begin(), g_registry.end(),
                                  [var](const PictureEntry& e) { return e.var == var; }),
                   g_registry.end());
}

void SetSurfaceColorKey(LPDIRECTDRAWSURFACE* var) {
  if (var && *var) (*var)->SetColorKey(pf::DDCKEY_SRCBLT, &ColorKey);
}

void ReleaseAllSurfaces() {
  for (auto& e : g_registry) ReleaseSurface(e.var);
}

void ReloadAllSurfaces() {
  // Copied first: a load appends nothing (the record flag is off), but stay safe all the same.
  std::vector<PictureEntry> entries = g_registry;
  for (const auto& e : entries) {
    RECT scratch;
    switch (e.kind) {
      case PK_GIF: LoadGifSurface(e.path, e.var, &scratch, false); break;
      case PK_JPEG: LoadJpegSurface(e.path, e.var, &scratch, false); break;
      default: LoadBmpSurface(e.path, e.var, &scratch, false); break;
    }
    if (e.kind != PK_JPEG) SetSurfaceColorKey(e.var);
  }
}

int PictureCount() { return static_cast<int>(g_registry.size()); }
const PictureEntry* PictureAt(int i) {
  return i >= 0 && i < PictureCount() ? &g_registry[static_cast<size_t>(i)] : nullptr;
}
void ClearPictures() { g_registry.clear(); }
void RecordPicture(LPDIRECTDRAWSURFACE* var, const std::string& path, PictureKind kind) { record(var, path, kind); }
PictureEntry* FindPicture(LPDIRECTDRAWSURFACE* var) { return findEntry(var); }

void AlphaBltSurface(LPDIRECTDRAWSURFACE src, int x, int y, int left, int top, int right, int bottom,
                     int alpha) {
  if (!src || !lpDDSPla) return;
  DDSURFACEDESC dd, sd;
  if (lpDDSPla->Lock(nullptr, &dd, pf::DDLOCK_WAIT) != DD_OK) return;
  if (src != lpDDSPla && src->Lock(nullptr, &sd, pf::DDLOCK_WAIT) != DD_OK) {
    lpDDSPla->Unlock();
    return;
  }
  if (src == lpDDSPla) sd = dd;
  const auto& f = dd.ddpfPixelFormat;
  bool is565 = f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800 && sd.ddpfPixelFormat.dwRGBBitCount == 16;
  // Keep the rectangle inside the source and the composition surface, moving both sides together.
  int64_t l = left, t = top, r = right, b = bottom, dx = x, dy = y;
  if (l < 0) { dx -= l; l = 0; }
  if (t < 0) { dy -= t; t = 0; }
  r = std::min<int64_t>(r, sd.dwWidth);
  b = std::min<int64_t>(b, sd.dwHeight);
  if (dx < 0) { l -= dx; dx = 0; }
  if (dy < 0) { t -= dy; dy = 0; }
  r = std::min<int64_t>(r, l + (dd.dwWidth - dx));
  b = std::min<int64_t>(b, t + (dd.dwHeight - dy));
  if (is565 && r > l && b > t) {
    uint16_t key = static_cast<uint16_t>(ColorKey.dwColorSpaceLowValue);
    for (int64_t j = 0; j < b - t; ++j) {
      auto* s = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(sd.lpSurface) + (t + j) * sd.lPitch) + l;
      auto* d = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(dd.lpSurface) + (dy + j) * dd.lPitch) + dx;
      for (int64_t i = 0; i < r - l; ++i) {
        int sp = s[i], dp = d[i];
        if (sp == key) continue;
        int sb = sp & 0x1F, sg = (sp >> 5) & 0x3F, sr = sp >> 11;
        int db = dp & 0x1F, dg = (dp >> 5) & 0x3F, dr = dp >> 11;
        int ob = db + (((sb - db) * alpha) >> 8);
        int og = dg + (((sg - dg) * alpha) >> 8);
        int orr = dr + (((sr - dr) * alpha) >> 8);
        d[i] = static_cast<uint16_t>(((orr & 0x1F) << 11) | ((og & 0x3F) << 5) | (ob & 0x1F));
      }
    }
  }
  if (src != lpDDSPla) src->Unlock();
  lpDDSPla->Unlock();
}
