#pragma once
#include <cstdint>
#include <string>

#include "graphics/DDraw.h"
#include "platform/ResLib.h"

// Picture surfaces: every picture the game draws lives in an off-screen 16-bit surface held in a
// variable (LPDIRECTDRAWSURFACE) with a rectangle beside it (0, 0, width, height). Loads made with
// the record flag enter the picture registry, so that a switch between full screen and a window
// can release and rebuild every picture as last loaded.
//
// A painter's use:
//   LPDIRECTDRAWSURFACE lpSign = nullptr;  RECT rcSign;
//   LoadBmpSurface("Graphic\\ganghint.bmp", &lpSign, &rcSign, true);   // once, at set-up
//   SetSurfaceColorKey(&lpSign);                                         // BMP and GIF only
//   lpDDSPla->BltFast(x, y, lpSign, &rcSign, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
//   AlphaBltSurface(lpSign, x, y, 0, 0, rcSign.right, rcSign.bottom, 128);  // half faded
// Text and image objects draw through the surface's device context:
//   pf::Dc* dc; if (lpDDSPla->GetDC(&dc) == DD_OK) { ...; lpDDSPla->ReleaseDC(dc); }
// Blits clip to both surfaces; an empty variable (null) is simply not drawn by the caller.

enum PictureKind : uint8_t { PK_BMP = 0, PK_GIF = 1, PK_JPEG = 2 };

// The first picture since ClearPictureFailure that could not be had: found nowhere (damaged
// false), found on disk and unreadable (damaged true), or read with no surface to hold it
// (noSurface). When the resource library is to blame (it could not be opened, or an entry of it
// does not decode) the path is the library's. An empty path: none.
struct PictureFailure {
  std::string path;
  bool damaged = false;
  bool noSurface = false;
};

constexpr int kMaxPictures = 500;

namespace pf {
class Bitmap;
}

// Creates a surface of the bitmap's size in the current mode's format and copies the bitmap into
// it (narrowing by truncation). The rectangle is filled whether or not the creation succeeds.
HRESULT GCreateOffScreenPlain(const pf::Bitmap& bmp, LPDIRECTDRAWSURFACE* var, RECT* rc);

// BMP from the path (working folder, then program folder), else the resource of that name in
// ViVev.dll while it is loaded; found nowhere: the path goes to the error log and the program is
// asked to end. No colour key is set.
void LoadBmpSurface(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc, bool record);
// Loads into a recorded variable in place of its surface and rewrites its entry.
void ReloadBmpSurface(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc);

// GIF through gd; transparent pixels become magenta. Returns the creation result.
HRESULT LoadGifSurface(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc, bool record);
HRESULT ReloadGifSurface(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc);
// JPEG through libjpeg; never keyed.
void LoadJpegSurface(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc, bool record);
void ReloadJpegSurface(const std::string& path, LPDIRECTDRAWSURFACE* var, RECT* rc);

void ReleaseSurface(LPDIRECTDRAWSURFACE* var);
// Releases the surface and drops the variable's registry entry: for a variable that is about to
// go away with its owner, so that no later release or reload reaches it.
void ForgetSurface(LPDIRECTDRAWSURFACE* var);
// Gives the surface ColorKey as its source colour key.
void SetSurfaceColorKey(LPDIRECTDRAWSURFACE* var);
// Releases every recorded surface (the registry stays) / loads every entry again, in order.
void ReleaseAllSurfaces();
void ReloadAllSurfaces();

// Blends the source rectangle onto lpDDSPla at (x, y): alpha 0 leaves it invisible, 256 copies;
// source pixels equal to the colour key are skipped. Clipped to both surfaces.
void AlphaBltSurface(LPDIRECTDRAWSURFACE src, int x, int y, int left, int top, int right, int bottom,
                     int alpha);

// Opens the program folder's ViVev.dll; when it cannot be, `fault` names the library, missing or
// damaged. Start-up and the loads below open it through here.
pf::HResLib OpenResLib(PictureFailure& fault);

// The resource library handle (ViVev.dll) that a BMP found on no disk is taken from, read at each
// load: start-up points it at its global, and a handle of 0 means the library is not loaded.
void SetPictureResLib(pf::HResLib* lib);
// Opens the program folder's ViVev.dll into that handle for the loads that follow, and closes it
// after them. Until it is closed, a library that could not be opened is what a picture found on
// no disk reports, not the picture itself.
void OpenPictureResLib();
void ClosePictureResLib();

const PictureFailure& FirstPictureFailure();
void ClearPictureFailure();
// A picture that was read but for which no surface could be made: the program ends as for one
// that cannot be read.
void PictureSurfaceFailed(const std::string& path);

// A picture surface of w x h in the current mode's format (RGB565 in a window).
HRESULT CreatePictureSurface(int w, int h, LPDIRECTDRAWSURFACE* var);
// Copies a decoded picture into a 16-bit surface, narrowing by truncation.
HRESULT CopyRgbToSurface(LPDIRECTDRAWSURFACE s, const pf::Bitmap& bmp);

// The registry, for tests and the trace.
struct PictureEntry {
  LPDIRECTDRAWSURFACE* var;
  std::string path;
  PictureKind kind;
};
int PictureCount();
const PictureEntry* PictureAt(int i);
void ClearPictures();  // tests only: forget every entry
void RecordPicture(LPDIRECTDRAWSURFACE* var, const std::string& path, PictureKind kind);
PictureEntry* FindPicture(LPDIRECTDRAWSURFACE* var);  // the first entry of the variable
