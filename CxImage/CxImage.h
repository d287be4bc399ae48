#pragma once
#include <cstdint>
#include <cstdio>

#include "CxImage/CxFile.h"
#include "platform/Bitmap.h"
#include "platform/Dc.h"
#include "platform/WinTypes.h"

// Image type numbers.
enum {
  CXIMAGE_FORMAT_UNKNOWN = 0,
  CXIMAGE_FORMAT_BMP = 1,
  CXIMAGE_FORMAT_GIF = 2,
  CXIMAGE_FORMAT_JPG = 3,
  CXIMAGE_FORMAT_PNG = 4,
  CXIMAGE_FORMAT_ICO = 5,
  CXIMAGE_FORMAT_TIF = 6,
  CXIMAGE_FORMAT_TGA = 7,
  CXIMAGE_FORMAT_PCX = 8,
  CXIMAGE_FORMAT_WBMP = 9,
  CXIMAGE_FORMAT_WMF = 10,
  CXIMAGE_FORMAT_JP2 = 11,
  CXIMAGE_FORMAT_JPC = 12,
  CXIMAGE_FORMAT_PGX = 13,
  CXIMAGE_FORMAT_PNM = 14,
  CXIMAGE_FORMAT_RAS = 15,
  CMAX_IMAGE_FORMATS = 16
};

// Overflow rules for reads outside the picture.
enum {
  OM_COLOR = 1,
  OM_BACKGROUND = 2,
  OM_TRANSPARENT = 3,
  OM_WRAP = 4,
  OM_REPEAT = 5,
  OM_MIRROR = 6
};

// Interpolation methods.
enum {
  IM_NEAREST_NEIGHBOUR = 1,
  IM_BILINEAR = 2,
  IM_BSPLINE = 3,
  IM_BICUBIC = 4,
  IM_BICUBIC2 = 5,
  IM_LANCZOS = 6,
  IM_BOX = 7,
  IM_HERMITE = 8,
  IM_HAMMING = 9,
  IM_SINC = 10,
  IM_BLACKMAN = 11,
  IM_BESSEL = 12,
  IM_GAUSSIAN = 13,
  IM_QUADRATIC = 14,
  IM_MITCHELL = 15,
  IM_CATROM = 16
};

// A palette entry as files store it: red, green, blue.
struct rgb_color {
  uint8_t r, g, b;
};

// Largest picture Create accepts: (width x height x bits) / 256 may not exceed this.
constexpr uint64_t CXIMAGE_MAX_MEMORY = 256000000;

// One picture: a DIB in one block (header, palette, bottom-up rows), an information block that goes
// along when pictures are copied or moved, and optional alpha and selection planes.
class CxImage {
 public:
  // Everything a picture carries beside its pixels; copied as a whole.
  struct Info {
    uint32_t dwEffWidth;       // bytes per pixel row
    uint8_t* pImage;           // first pixel row inside the DIB block
    uint32_t dwType;           // image type number
    char szLastError[256];
    int32_t nProgress;
    int32_t nEscape;           // -1: dimensions only; other non-zero: cancel
    int32_t nBkgndIndex;       // transparent index, -1 none
    RGBQUAD nBkgndColor;       // transparent colour
    uint8_t nQuality;
    uint8_t nJpegScale;
    int32_t nFrame;
    int32_t nNumFrames;
    uint32_t dwFrameDelay;
    int32_t xDPI;
    int32_t yDPI;
    RECT rSelectionBox;
    uint8_t nAlphaMax;
    bool bAlphaPaletteEnabled;
    bool bEnabled;
    int32_t xOffset;
    int32_t yOffset;
    uint32_t dwCodecOpt[CMAX_IMAGE_FORMATS];
    RGBQUAD last_c;
    uint8_t last_c_index;
    bool last_c_isvalid;
  };

  explicit CxImage(uint32_t imagetype = 0);
  CxImage(uint32_t dwWidth, uint32_t dwHeight, uint32_t wBpp, uint32_t imagetype = 0);
  CxImage(const CxImage& src, bool copypixels = true, bool copyselection = true,
          bool copyalpha = true);
  CxImage& operator=(const CxImage&) = delete;
  virtual ~CxImage() { Destroy(); }

  void* Create(uint32_t dwWidth, uint32_t dwHeight, uint32_t wBpp, uint32_t imagetype = 0);
  bool Destroy();
  void Copy(const CxImage& src, bool copypixels = true, bool copyselection = true,
            bool copyalpha = true);
  void CopyInfo(const CxImage& src);
  bool Transfer(CxImage& from);
  void Clear(uint8_t bval = 0);

  uint8_t* GetBits(uint32_t row = 0);
  uint32_t GetSize() const;
  bool IsInside(int32_t x, int32_t y) const;

  uint32_t GetWidth() const { return static_cast<uint32_t>(head.biWidth); }
  uint32_t GetHeight() const { return static_cast<uint32_t>(head.biHeight); }
  uint32_t GetEffWidth() const { return info.dwEffWidth; }
  uint16_t GetBpp() const { return head.biBitCount; }
  uint32_t GetType() const { return info.dwType; }
  bool IsValid() const { return pDib != nullptr; }
  bool IsIndexed() const { return head.biClrUsed != 0; }
  const char* GetLastError() const { return info.szLastError; }
  int32_t GetTransIndex() const { return info.nBkgndIndex; }
  void SetTransIndex(int32_t idx) { info.nBkgndIndex = idx; }
  RGBQUAD GetTransColor();
  void SetTransColor(RGBQUAD rgb);
  int32_t GetXDPI() const { return info.xDPI; }
  int32_t GetYDPI() const { return info.yDPI; }
  void SetXDPI(int32_t dpi);
  void SetYDPI(int32_t dpi);
  int32_t GetXOffset() const { return info.xOffset; }
  int32_t GetYOffset() const { return info.yOffset; }
  uint32_t GetCodecOption(uint32_t imagetype = 0) const;
  bool SetCodecOption(uint32_t opt, uint32_t imagetype = 0);
  uint8_t GetJpegScale() const { return info.nJpegScale; }
  int32_t GetEscape() const { return info.nEscape; }
  void SetEscape(int32_t i) { info.nEscape = i; }
  bool IsEnabled() const { return info.bEnabled; }
  void Enable(bool enable = true) { info.bEnabled = enable; }
  uint8_t AlphaGetMax() const { return info.nAlphaMax; }
  void AlphaSetMax(uint8_t nAlphaMax) { info.nAlphaMax = nAlphaMax; }
  bool AlphaPaletteIsEnabled() const { return info.bAlphaPaletteEnabled; }
  void AlphaPaletteEnable(bool enable = true) { info.bAlphaPaletteEnabled = enable; }
  int32_t GetProgress() const { return info.nProgress; }
  int32_t GetFrame() const { return info.nFrame; }
  void SetFrame(int32_t nFrame) { info.nFrame = nFrame; }
  int32_t GetNumFrames() const { return info.nNumFrames; }
  const BITMAPINFOHEADER& GetHeader() const { return head; }
  const void* GetDIB() const { return pDib; }
  RECT GetSelectionBox() const { return info.rSelectionBox; }

  // Loading (file streams and the dispatcher).
  bool Load(const char* filename, uint32_t imagetype = 0);
  bool DecodeFromStdio(std::FILE* hFile, uint32_t imagetype);
  bool Decode(CxFile* hFile, uint32_t imagetype);

  // Drawing into a device context.
  bool Draw(pf::Dc* hdc, int32_t x = 0, int32_t y = 0, int32_t cx = -1, int32_t cy = -1,
            const RECT* pClipRect = nullptr, bool bSmooth = false);
  RGBQUAD GetPixelColorInterpolated(float x, float y, uint8_t inMethod = IM_BILINEAR,
                                    uint8_t ofMethod = OM_BACKGROUND,
                                    const RGBQUAD* rplColor = nullptr);
  RGBQUAD GetPixelColorWithOverflow(int32_t x, int32_t y, uint8_t ofMethod = OM_BACKGROUND,
                                    const RGBQUAD* rplColor = nullptr);

  // Palette.
  uint32_t GetPaletteSize() const;
  RGBQUAD* GetPalette() const;
  RGBQUAD GetPaletteColor(uint8_t idx) const;
  void SetPaletteColor(uint8_t idx, uint8_t r, uint8_t g, uint8_t b, uint8_t alpha = 0);
  void SetPaletteRGB(uint32_t n, const uint8_t* r, const uint8_t* g = nullptr,
                     const uint8_t* b = nullptr);
  void SetPalette(const rgb_color* rgb, uint32_t nColors);
  void SetPaletteQuad(const RGBQUAD* pPal, uint32_t nColors = 256);
  void SetGrayPalette();
  bool IsGrayScale() const;

  // Pixels; x from the left, y from the bottom.
  uint8_t GetPixelIndex(int32_t x, int32_t y) const;
  uint8_t BlindGetPixelIndex(int32_t x, int32_t y) const;
  void SetPixelIndex(int32_t x, int32_t y, uint8_t i);
  RGBQUAD GetPixelColor(int32_t x, int32_t y, bool bGetAlpha = true) const;
  RGBQUAD BlindGetPixelColor(int32_t x, int32_t y) const;
  void SetPixelColor(int32_t x, int32_t y, RGBQUAD c, bool bSetAlpha = false);
  void SetPixelColorRef(int32_t x, int32_t y, COLORREF cr);
  uint8_t GetNearestIndex(RGBQUAD c);
  uint8_t* GetPixelPointer(int32_t x, int32_t y);
  static RGBQUAD RGBtoRGBQUAD(COLORREF cr);
  void RGBtoBGR(uint8_t* buffer, int32_t length);
  void Bitfield2RGB(const uint8_t* src, uint16_t redmask, uint16_t greenmask, uint16_t bluemask,
                    uint8_t bpp);

  // Alpha plane.
  bool AlphaIsValid() const { return pAlpha != nullptr; }
  void AlphaCreate();
  void AlphaDelete();
  void AlphaSet(int32_t x, int32_t y, uint8_t level);
  uint8_t AlphaGet(int32_t x, int32_t y) const;
  uint8_t* AlphaGetPointer(int32_t x = 0, int32_t y = 0);
  uint8_t BlindAlphaGet(int32_t x, int32_t y) const {
    return pAlpha[x + static_cast<size_t>(y) * head.biWidth];
  }
  bool AlphaFlip();
  bool AlphaMirror();

  // Selection plane.
  bool SelectionIsValid() const { return pSelection != nullptr; }
  bool SelectionDelete();
  bool SelectionIsInside(int32_t x, int32_t y) const;

  // Transforms.
  bool Flip();
  bool Mirror();
  bool RotateLeft(CxImage* iDst = nullptr);
  bool RotateRight(CxImage* iDst = nullptr);
  bool Negative();

  // Create refuses pictures of more pixels than the budget (0: the memory limit alone). The
  // default holds any picture the game has, as the display's own picture loaders do; a few bytes
  // of a damaged or hostile file cannot claim gigabytes.
  static constexpr uint64_t kDefaultPixelBudget = pf::Bitmap::kMaxPixels;
  static void SetPixelBudget(uint64_t pixels);
  static uint64_t GetPixelBudget();
  // The budget's refusals on this thread: how many so far, and the size of the last one.
  struct Refusal {
    uint64_t count = 0;
    uint32_t width = 0, height = 0;
  };
  static const Refusal& LastRefusal();

 protected:
  void Startup(uint32_t imagetype);
  void SetLastError(const char* text);
  size_t PlaneSize() const;
  bool Rotate90(CxImage* iDst, bool left);

  void* pDib = nullptr;
  BITMAPINFOHEADER head{};
  Info info{};
  uint8_t* pSelection = nullptr;
  uint8_t* pAlpha = nullptr;
};
