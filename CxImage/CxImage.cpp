/*
 * Manages a picture's lifetime. Create checks the memory limit and a process-wide pixel budget,
 * then allocates one zeroed DIB block holding the header, palette and rows. Destroy frees that
 * block and the optional alpha and selection planes, and Copy, CopyInfo and Transfer move pictures
 * between objects. Info travels with the picture, head is copied into the block's start by Create,
 * and the budget's refusals are counted per thread.
 */
#include "CxImage/CxImage.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// Shared by all threads; 0 turns the budget check in Create off.
uint64_t g_pixelBudget = CxImage::kDefaultPixelBudget;
// Per thread, so LastRefusal reports only refusals made by Create calls on the calling thread.
thread_local CxImage::Refusal t_lastRefusal;
}

void CxImage::SetPixelBudget(uint64_t pixels) { g_pixelBudget = pixels; }
uint64_t CxImage::GetPixelBudget() { return g_pixelBudget; }
const CxImage::Refusal& CxImage::LastRefusal() { return t_lastRefusal; }

CxImage::CxImage(uint32_t imagetype) { Startup(imagetype); }

CxImage::CxImage(uint32_t dwWidth, uint32_t dwHeight, uint32_t wBpp, uint32_t imagetype) {
  Startup(imagetype);
  Create(dwWidth, dwHeight, wBpp, imagetype);
}

CxImage::CxImage(const CxImage& src, bool copypixels, bool copyselection, bool copyalpha) {
  Startup(src.GetType());
  Copy(src, copypixels, copyselection, copyalpha);
}

// Sets every field to an empty picture with defaults; it frees nothing, so calling it on a picture
// that holds a block would lose that block.
void CxImage::Startup(uint32_t imagetype) {
  pDib = nullptr;
  pSelection = nullptr;
  pAlpha = nullptr;
  std::memset(&head, 0, sizeof(head));
  std::memset(&info, 0, sizeof(info));
  info.dwType = imagetype;
  info.nQuality = 90;
  info.nAlphaMax = 255;
  info.nBkgndIndex = -1;
  info.bEnabled = true;
  // Goes through the setters so head's pixels per metre match: 96 dpi gives
  // floor(96*10000/254+0.5) = 3780.
  SetXDPI(96);
  SetYDPI(96);
}

void CxImage::SetLastError(const char* text) {
  // strncpy does not terminate a text that fills the buffer, so the last byte is forced to zero;
  // longer texts are cut at 255 characters.
  std::strncpy(info.szLastError, text, sizeof(info.szLastError) - 1);
  info.szLastError[sizeof(info.szLastError) - 1] = 0;
}

void* CxImage::Create(uint32_t dwWidth, uint32_t dwHeight, uint32_t wBpp, uint32_t imagetype) {
  // Any earlier picture and its planes are freed first, so a failed Create leaves nothing behind.
  Destroy();
  // After any failure the picture is empty, down to the header's dimensions, so that nothing
  // that trusts IsInside can reach pixels that are not there.
  auto fail = [this](const char* text) -> void* {
    SetLastError(text);
    head.biWidth = head.biHeight = 0;
    head.biClrUsed = 0;
    head.biSizeImage = 0;
    info.dwEffWidth = 0;
    info.pImage = nullptr;
    return nullptr;
  };
  if (dwWidth == 0 || dwHeight == 0)
    return fail("CxImage::Create : width and height must be greater than zero");

  // Depths are rounded up to a supported one: 2 becomes 4, 5 becomes 8, and anything above 8, 16
  // and 32 included, becomes 24.
  if (wBpp <= 1) wBpp = 1;
  else if (wBpp <= 4) wBpp = 4;
  else if (wBpp <= 8) wBpp = 8;
  else wBpp = 24;

  // The limit, and beyond it what the header can hold: 32-bit dimensions and image size.
  const uint64_t w = dwWidth, h = dwHeight;
  // Each dimension is below 2^32, so w*h is exact in 64 bits; widening before multiplying by the
  // depth keeps bits exact too.
  const unsigned __int128 bits = static_cast<unsigned __int128>(w * h) * wBpp;
  // Rows are padded to whole 32-bit words: width 10 at 4 bits is 40 bits, rounded up to 64, so 8
  // bytes per row.
  const uint64_t effWidth = ((wBpp * w + 31) / 32) * 4;
  if (bits / 256 > CXIMAGE_MAX_MEMORY || w > INT32_MAX || h > INT32_MAX ||
      effWidth * h > UINT32_MAX - 2048)
    return fail("CXIMAGE_MAX_MEMORY exceeded");
  // Checked after the memory limit, so only pictures the limit would allow are counted as budget
  // refusals.
  if (g_pixelBudget && w * h > g_pixelBudget) {
    // The count grows by one per refusal, and the last refused size replaces the one before.
    t_lastRefusal = Refusal{t_lastRefusal.count + 1, dwWidth, dwHeight};
    return fail("CxImage::Create : picture larger than the pixel budget");
  }

  // Only indexed depths carry a palette, and biClrUsed then holds the full table size for the
  // depth.
  switch (wBpp) {
    case 1: head.biClrUsed = 2; break;
    case 4: head.biClrUsed = 16; break;
    case 8: head.biClrUsed = 256; break;
    default: head.biClrUsed = 0;
  }
  info.dwEffWidth = static_cast<uint32_t>(effWidth);
  info.dwType = imagetype;
  head.biSize = sizeof(BITMAPINFOHEADER);
  head.biWidth = static_cast<LONG>(dwWidth);
  head.biHeight = static_cast<LONG>(dwHeight);
  head.biPlanes = 1;
  head.biBitCount = static_cast<WORD>(wBpp);
  head.biCompression = BI_RGB;
  head.biSizeImage = static_cast<DWORD>(effWidth * h);
  head.biClrImportant = 0;

  // Zeroed whole: the palette must be, and pixels a short file never reaches stay black rather
  // than showing old heap contents.
  pDib = std::calloc(1, GetSize());
  if (!pDib) return fail("CxImage::Create can't allocate memory");

  // The block starts with a copy of head; later changes to head alone do not reach this copy.
  std::memcpy(pDib, &head, sizeof(BITMAPINFOHEADER));
  // Pixel rows begin after the header's biSize bytes and the palette.
  info.pImage = static_cast<uint8_t*>(pDib) + head.biSize + GetPaletteSize();
  return pDib;
}

// Frees the block and both planes and resets every pointer, so a second call frees nothing; head
// and the rest of info keep their values.
bool CxImage::Destroy() {
  std::free(pSelection);
  std::free(pAlpha);
  std::free(pDib);
  pSelection = pAlpha = nullptr;
  pDib = nullptr;
  info.pImage = nullptr;  // pointed into the block just freed
  return true;
}

void CxImage::Copy(const CxImage& src, bool copypixels, bool copyselection, bool copyalpha) {
  // info is taken whole first; Create then overwrites the fields it sets, such as row width, type
  // and the pixel pointer.
  info = src.info;
  Create(src.GetWidth(), src.GetHeight(), src.GetBpp(), src.GetType());
  // If Create failed the copy ends here, leaving an empty picture that keeps the source's other
  // info fields.
  if (!pDib) return;
  // Copying pixels copies the whole block, header and palette included; without them only the
  // palette is taken and the rows stay zero.
  if (copypixels && src.pDib)
    std::memcpy(pDib, src.pDib, GetSize());
  else
    SetPaletteQuad(src.GetPalette(), 256);
  // Both planes hold one byte per pixel, width times height.
  const size_t n = PlaneSize();
  // A failed allocation leaves the plane absent rather than half copied.
  if (copyselection && src.pSelection) {
    std::free(pSelection);
    pSelection = static_cast<uint8_t*>(std::malloc(n));
    if (pSelection) std::memcpy(pSelection, src.pSelection, n);
  }
  if (copyalpha && src.pAlpha) {
    std::free(pAlpha);
    pAlpha = static_cast<uint8_t*>(std::malloc(n));
    if (pAlpha) std::memcpy(pAlpha, src.pAlpha, n);
  }
}

void CxImage::CopyInfo(const CxImage& src) {
  // Does nothing once this picture holds pixels, so its own row width and pixel pointer are never
  // replaced.
  if (pDib) return;
  info = src.info;
  info.pImage = nullptr;  // the source's pixels stay the source's
}

// Takes over from's block and planes after freeing this picture's own; from is left zeroed with no
// pointers, so its destructor frees nothing.
bool CxImage::Transfer(CxImage& from) {
  Destroy();
  head = from.head;
  info = from.info;
  pDib = from.pDib;
  pSelection = from.pSelection;
  pAlpha = from.pAlpha;
  // Zeroing from's info also clears its pImage, which now points into this picture's block.
  std::memset(&from.head, 0, sizeof(from.head));
  std::memset(&from.info, 0, sizeof(from.info));
  from.pDib = nullptr;
  from.pSelection = from.pAlpha = nullptr;
  return true;
}

void CxImage::Clear(uint8_t bval) {
  if (!pDib) return;
  // The byte is spread over every pixel it holds: at 1 bit any non-zero value gives all ones, at 4
  // bits the low nibble is repeated, so 5 times 17 gives 0x55.
  if (head.biBitCount == 1) {
    if (bval) bval = 255;
  } else if (head.biBitCount == 4) {
    bval = static_cast<uint8_t>((bval & 15) * 17);
  }
  // Only the rows are written, padding included; the header and palette are untouched.
  std::memset(info.pImage, bval, head.biSizeImage);
}

uint8_t* CxImage::GetBits(uint32_t row) {
  if (!pDib) return nullptr;
  // Row 0 is answered before the height check, so it gives the first row whenever a block exists.
  if (row == 0) return info.pImage;
  if (row >= GetHeight()) return nullptr;
  // Rows are stored bottom-up, so row 0 is the picture's bottom row.
  return info.pImage + static_cast<size_t>(row) * info.dwEffWidth;
}

uint32_t CxImage::GetSize() const { return head.biSize + head.biSizeImage + GetPaletteSize(); }

// Compares against the header, which a failed Create zeroes, so no point is inside a picture that
// failed to be created.
bool CxImage::IsInside(int32_t x, int32_t y) const {
  return x >= 0 && y >= 0 && x < head.biWidth && y < head.biHeight;
}

size_t CxImage::PlaneSize() const {
  return static_cast<size_t>(GetWidth()) * static_cast<size_t>(GetHeight());
}

RGBQUAD CxImage::GetTransColor() {
  // An indexed picture with an index set takes the colour from its palette; otherwise the stored
  // colour is returned.
  if (head.biBitCount < 24 && info.nBkgndIndex >= 0)
    return GetPaletteColor(static_cast<uint8_t>(info.nBkgndIndex));
  return info.nBkgndColor;
}

void CxImage::SetTransColor(RGBQUAD rgb) {
  // The reserved byte is cleared, so a stored colour never carries alpha.
  rgb.rgbReserved = 0;
  info.nBkgndColor = rgb;
}

namespace {
LONG dpiToPixelsPerMetre(int32_t dpi) {
  // Rounds to the nearest whole pixels per metre and caps very large dpi at INT32_MAX; 300 dpi
  // gives 11811.
  double ppm = std::floor(dpi * 10000.0 / 254.0 + 0.5);
  return ppm > INT32_MAX ? INT32_MAX : static_cast<LONG>(ppm);
}
}  // namespace

void CxImage::SetXDPI(int32_t dpi) {
  // Zero or negative dpi falls back to 96.
  if (dpi <= 0) dpi = 96;
  info.xDPI = dpi;
  head.biXPelsPerMeter = dpiToPixelsPerMetre(dpi);
}

void CxImage::SetYDPI(int32_t dpi) {
  if (dpi <= 0) dpi = 96;
  info.yDPI = dpi;
  head.biYPelsPerMeter = dpiToPixelsPerMetre(dpi);
}

uint32_t CxImage::GetCodecOption(uint32_t imagetype) const {
  // Type 0 stands for the picture's own type; types out of range read as option 0 and are refused
  // by the setter.
  if (imagetype == 0) imagetype = info.dwType;
  return imagetype < CMAX_IMAGE_FORMATS ? info.dwCodecOpt[imagetype] : 0;
}

bool CxImage::SetCodecOption(uint32_t opt, uint32_t imagetype) {
  if (imagetype == 0) imagetype = info.dwType;
  if (imagetype >= CMAX_IMAGE_FORMATS) return false;
  info.dwCodecOpt[imagetype] = opt;
  return true;
}
