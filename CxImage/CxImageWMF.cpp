/*
 * Plays a placeable Windows metafile into a 24-bit picture through libwmf, loaded at run time.
 * Decode checks the 22-byte placeable header, sizes the picture from its box at kLogPixels and
 * caps it with ShrinkMetafile. It then reads the whole file into memory, with a white fill record
 * inserted ahead of the drawing records. The shared WmfPlayer supplies libwmf's entry points, and
 * libwmf allocates through wmfMalloc, wmfRealloc and wmfFree, which count bytes in one WmfMemory
 * per decode. The gd picture libwmf draws is copied into the image bottom-up, then freed here.
 */
#include "CxImage/CxImageWMF.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>
#include <libwmf/gd/gd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CxImage/CxImageRead.h"
#include "platform/SharedLibrary.h"

using cxread::le16;
using cxread::le32;

namespace {

// libwmf allocates through these, so a metafile cannot take more than its share of memory.
struct WmfMemory {
  // Bytes currently handed out to libwmf, net of frees.
  size_t used = 0;
  // 256 MiB per decode.
  static constexpr size_t kLimit = size_t{256} << 20;
};

void* wmfMalloc(void* ctx, size_t size) {
  WmfMemory* m = static_cast<WmfMemory*>(ctx);
  // Written as a subtraction so the check cannot overflow. used never goes above kLimit, so kLimit
  // - used is exact.
  if (size > WmfMemory::kLimit - m->used) return nullptr;
  // Two size_t words sit in front of each block: the first holds the requested size for free and
  // realloc, and the second is unused. The caller gets p + 2.
  size_t* p = static_cast<size_t*>(std::malloc(size + sizeof(size_t) * 2));
  if (!p) return nullptr;
  p[0] = size;
  m->used += size;
  return p + 2;
}
void wmfFree(void* ctx, void* mem) {
  if (!mem) return;
  // Steps back over the two-word prefix to find the stored size and the block that malloc
  // returned.
  size_t* p = static_cast<size_t*>(mem) - 2;
  static_cast<WmfMemory*>(ctx)->used -= p[0];
  std::free(p);
}
void* wmfRealloc(void* ctx, void* mem, size_t size) {
  if (!mem) return wmfMalloc(ctx, size);
  if (size == 0) {
    wmfFree(ctx, mem);
    return nullptr;
  }
  WmfMemory* m = static_cast<WmfMemory*>(ctx);
  size_t* p = static_cast<size_t*>(mem) - 2;
  const size_t old = p[0];
  // Only growth is checked against the limit; shrinking always passes.
  if (size > old && size - old > WmfMemory::kLimit - m->used) return nullptr;
  size_t* q = static_cast<size_t*>(std::realloc(p, size + sizeof(size_t) * 2));
  if (!q) return nullptr;
  // The count changes only after realloc succeeds. On failure, the old block and the count stay as
  // they were.
  m->used = m->used - old + size;
  q[0] = size;
  return q + 2;
}

// libwmf, opened when the first metafile is played: the program does not load it (nor what it
// loads) at start for a format none of its own pictures use.
struct WmfPlayer {
  // name is declared before lib, so lib is built from an already-set name. ok is false if the
  // library or any of the listed symbols cannot be bound, and Decode checks ok before calling
  // anything.
  explicit WmfPlayer(std::string soname) : name(std::move(soname)), lib(name) {
    ok = lib.bind(std::pair{"wmf_api_create", &api_create}, std::pair{"wmf_api_destroy", &api_destroy},
                  std::pair{"wmf_mem_open", &mem_open}, std::pair{"wmf_mem_close", &mem_close},
                  std::pair{"wmf_scan", &scan}, std::pair{"wmf_play", &play},
                  std::pair{"wmf_gd_function", &gd_function},
                  std::pair{"wmf_gd_image_pixels", &gd_image_pixels});
  }
  std::string name;
  pf::SharedLibrary lib;
  bool ok = false;
  decltype(&wmf_api_create) api_create = nullptr;
  decltype(&wmf_api_destroy) api_destroy = nullptr;
  decltype(&wmf_mem_open) mem_open = nullptr;
  decltype(&wmf_mem_close) mem_close = nullptr;
  decltype(&wmf_scan) scan = nullptr;
  decltype(&wmf_play) play = nullptr;
  decltype(&wmf_gd_function) gd_function = nullptr;
  decltype(&wmf_gd_image_pixels) gd_image_pixels = nullptr;
};

// player() reads this at each decode, so a new name makes the next decode load that library.
std::string g_playerLibrary = CxImageWMF::kPlayerLibrary;

WmfPlayer& player() {
  static std::unique_ptr<WmfPlayer> p;
  // A player whose load failed is kept as well, so a missing library is not retried until the name
  // changes.
  if (!p || p->name != g_playerLibrary) p = std::make_unique<WmfPlayer>(g_playerLibrary);
  return *p;
}

}  // namespace

void CxImageWMF::SetPlayerLibrary(const char* soname) { g_playerLibrary = soname; }

bool CxImageWMF::CheckMetafileHeader(const METAFILEHEADER& h) {
  // The checksum is the XOR of the ten 16-bit words before it. inch must lie in 1..2540, which
  // also keeps the divisions in Decode away from zero.
  if (h.key != 0x9AC6CDD7u) return false;
  const uint16_t words[10] = {static_cast<uint16_t>(h.key & 0xFFFF), static_cast<uint16_t>(h.key >> 16),
                              h.hmf, static_cast<uint16_t>(h.left), static_cast<uint16_t>(h.top),
                              static_cast<uint16_t>(h.right), static_cast<uint16_t>(h.bottom), h.inch,
                              static_cast<uint16_t>(h.reserved & 0xFFFF),
                              static_cast<uint16_t>(h.reserved >> 16)};
  uint16_t sum = 0;
  for (uint16_t w : words) sum ^= w;
  return sum == h.checksum && h.inch >= 1 && h.inch <= 2540;
}

void CxImageWMF::ShrinkMetafile(int32_t& cx, int32_t& cy) {
  // Keeps the aspect ratio: 8000x3000 becomes 4000x1500, then 1000x9000 becomes 444x4000. The
  // 64-bit products cannot overflow.
  if (cx > kMaxSize) {
    cy = static_cast<int32_t>(int64_t{cy} * kMaxSize / cx);
    cx = kMaxSize;
  }
  if (cy > kMaxSize) {
    cx = static_cast<int32_t>(int64_t{cx} * kMaxSize / cy);
    cy = kMaxSize;
  }
}

bool CxImageWMF::Decode(CxFile* hFile, int32_t nForceWidth, int32_t nForceHeight) {
  if (!hFile) return false;
  auto fail = [this](const char* t) {
    SetLastError(t);
    return false;
  };
  // The placeable header and the metafile header behind it; anything else (an enhanced
  // metafile among them) is not played here.
  const int32_t start = hFile->Tell();
  uint8_t raw[40];
  // start is kept so the whole file can be read again from that point.
  if (start < 0 || !cxread::readAll(hFile, raw, 40)) return fail("corrupted WMF");
  METAFILEHEADER mfh{le32(raw),
                     le16(raw + 4),
                     static_cast<int16_t>(le16(raw + 6)),
                     static_cast<int16_t>(le16(raw + 8)),
                     static_cast<int16_t>(le16(raw + 10)),
                     static_cast<int16_t>(le16(raw + 12)),
                     le16(raw + 14),
                     le32(raw + 16),
                     le16(raw + 20)};
  if (!CheckMetafileHeader(mfh)) return fail("corrupted WMF");
  // The standard header follows at byte 22: its type at 22, its own size in words at 24, and the
  // file size in words at 28.
  const uint16_t mtType = le16(raw + 22);
  const uint64_t length = uint64_t{le32(raw + 28)} * 2;
  const int32_t fileSize = hFile->Size();
  // length is the standard header plus the records, in bytes. It must cover at least the 18-byte
  // header and, together with the 22 placeable bytes, fit in what the file holds from start.
  if ((mtType != 1 && mtType != 2) || fileSize < 0 || length < 18 ||
      22 + length > uint64_t(fileSize - start))
    return fail("corrupted WMF");
  // A box without extent has nothing to draw, and would make no picture.
  if (mfh.right <= mfh.left || mfh.bottom <= mfh.top) return fail("empty WMF");

  // Stops before any work when the caller has set nEscape.
  if (info.nEscape) return fail("Cancelled");

  // Box units per inch are scaled to kLogPixels. For example, a box 1440 units wide at 1440 units
  // per inch gives 96 pixels.
  int32_t cx = static_cast<int32_t>((int32_t{mfh.right} - mfh.left) * kLogPixels / mfh.inch);
  int32_t cy = static_cast<int32_t>((int32_t{mfh.bottom} - mfh.top) * kLogPixels / mfh.inch);
  // A forced size replaces the computed one and is capped the same way.
  if (nForceWidth) cx = nForceWidth;
  if (nForceHeight) cy = nForceHeight;
  ShrinkMetafile(cx, cy);
  if (cx <= 0 || cy <= 0) return fail("empty WMF");
  // A pixel budget of 0 means no limit.
  if (GetPixelBudget() && uint64_t(cx) * uint64_t(cy) > GetPixelBudget())
    return fail("CXIMAGE_MAX_MEMORY exceeded");

  // libwmf reads the whole file, placeable header included, from memory. In front of the
  // records goes one that paints the whole box with the default white brush: what the metafile
  // does not paint keeps the window colour, and the picture spans the box, not just the drawing.
  std::vector<uint8_t> bytes(static_cast<size_t>(22 + length));
  if (!hFile->Seek(start, SEEK_SET) || !cxread::readAll(hFile, bytes.data(), bytes.size()))
    return fail("corrupted WMF");
  // The fill record goes right after the standard header, whose length in words must lie inside
  // the bytes read.
  const uint32_t headerWords = le16(bytes.data() + 24);
  if (headerWords < 9 || 22 + uint64_t{headerWords} * 2 > bytes.size()) return fail("corrupted WMF");
  {
    auto put16 = [](std::vector<uint8_t>& v, uint16_t x) {
      v.push_back(static_cast<uint8_t>(x));
      v.push_back(static_cast<uint8_t>(x >> 8));
    };
    std::vector<uint8_t> fill;
    // Record layout: size, function, raster operation, then the box's height, width, top and left,
    // in the order PATBLT takes them.
    put16(fill, 9);  // record size in words
    put16(fill, 0);
    put16(fill, 0x061D);  // PATBLT
    put16(fill, 0x0021);  // PATCOPY
    put16(fill, 0x00F0);
    put16(fill, static_cast<uint16_t>(mfh.bottom - mfh.top));
    put16(fill, static_cast<uint16_t>(mfh.right - mfh.left));
    put16(fill, static_cast<uint16_t>(mfh.top));
    put16(fill, static_cast<uint16_t>(mfh.left));
    bytes.insert(bytes.begin() + 22 + headerWords * 2, fill.begin(), fill.end());
    // The file size in words at byte 28 grows by the nine-word record. The insertion point lies
    // past byte 40, so byte 28 has not moved.
    const uint32_t words = le32(bytes.data() + 28) + 9;
    for (int i = 0; i < 4; ++i) bytes[28 + i] = static_cast<uint8_t>(words >> (8 * i));
  }

  WmfPlayer& wmf = player();
  // Fails with the loader's reason when libwmf or one of its functions could not be bound.
  if (!wmf.ok) return fail(("cannot play WMF: " + wmf.lib.error()).c_str());

  WmfMemory memory;
  wmfAPI_Options options{};
  options.function = wmf.gd_function;
  options.context = &memory;
  options.malloc = wmfMalloc;
  options.realloc = wmfRealloc;
  options.free = wmfFree;
  // Selects the gd device and the counted allocator, skips nonfatal metafile errors, and turns off
  // libwmf's own error and debug output.
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_ALLOC | WMF_OPT_IGNORE_NONFATAL |
                              WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  wmfAPI* api = nullptr;
  if (wmf.api_create(&api, flags, &options) != wmf_E_None) {
    // A failed create can still return an api, which is destroyed here.
    if (api) wmf.api_destroy(api);
    return fail("corrupted WMF");
  }
  bool ok = false;
  wmfD_Rect bbox;
  const bool opened = wmf.mem_open(api, bytes.data(), static_cast<long>(bytes.size())) == wmf_E_None;
  if (opened && wmf.scan(api, 0, &bbox) == wmf_E_None) {
    wmf_gd_t* ddata = WMF_GD_GetData(api);
    ddata->type = wmf_gd_image;
    // The gd device draws the scanned box into a picture cx by cy.
    ddata->bbox = bbox;
    ddata->width = static_cast<unsigned int>(cx);
    ddata->height = static_cast<unsigned int>(cy);
    if (wmf.play(api, 0, &bbox) == wmf_E_None && ddata->gd_image) {
      const int* pixels = wmf.gd_image_pixels(ddata->gd_image);
      if (pixels && !info.nEscape && Create(cx, cy, 24, CXIMAGE_FORMAT_WMF)) {
        for (int32_t y = 0; y < cy; ++y) {
          // gd rows run top-down and this image's rows run bottom-up, so gd row y goes to row
          // cy-1-y. Each int's low three bytes are stored low byte first.
          uint8_t* dst = info.pImage + size_t(cy - 1 - y) * info.dwEffWidth;
          for (int32_t x = 0; x < cx; ++x) {
            const uint32_t p = static_cast<uint32_t>(pixels[size_t(y) * cx + x]);
            dst[3 * x] = static_cast<uint8_t>(p);
            dst[3 * x + 1] = static_cast<uint8_t>(p >> 8);
            dst[3 * x + 2] = static_cast<uint8_t>(p >> 16);
          }
        }
        ok = true;
      } else if (info.nEscape) {
        SetLastError("Cancelled");
      }
      // The picture libwmf leaves behind is ours to free (libwmf has no call for it): its rows,
      // and the buffers its drawing grows (polygon crossings, dash styles, clip rectangles).
      gdImage* im = static_cast<gdImage*>(ddata->gd_image);
      // tpixels[0] is freed as the single block holding every row, then the row table itself.
      if (im->tpixels) std::free(im->tpixels[0]);
      std::free(im->tpixels);
      std::free(im->polyInts);
      std::free(im->style);
      if (im->clip) std::free(im->clip->list);
      std::free(im->clip);
      std::free(im);
      // Cleared so that nothing later reaches the freed picture.
      ddata->gd_image = nullptr;
    } else {
      SetLastError("corrupted WMF");
    }
  } else {
    SetLastError("corrupted WMF");
  }
  // mem_close runs only after a successful mem_open; api_destroy runs in every case once the api
  // exists.
  if (opened) wmf.mem_close(api);
  wmf.api_destroy(api);
  return ok;
}
