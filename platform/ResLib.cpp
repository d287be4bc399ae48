/*
 * Parses and checks resource libraries and hands out numbered handles to them. loadResLib refuses
 * an oversized file by its size, reads the rest, and passes the bytes to ResArchive::parse. The
 * parser checks the magic, the trailing CRC-32, the entry count, and each name, length and bitmap.
 * It then records lower-cased names with views into the archive's own byte buffer. Open archives
 * live in a static map keyed by handle: freeResLib erases an entry, and findResBitmap copies bytes
 * out of one, so a stale handle only misses.
 */
#include "platform/ResLib.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/Bitmap.h"
#include "platform/FileIo.h"
#include "platform/Path.h"

namespace pf {
namespace {

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

// Reads little-endian fields, refusing to pass the end.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool u16(uint32_t& v) { return le(2, v); }
  bool u32(uint32_t& v) { return le(4, v); }
  bool take(size_t n, std::string_view& out) {
    // Written as n > size - pos rather than pos + n > size, so a huge n cannot wrap the sum.
    if (n > b_.size() - pos_) return false;
    out = b_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  size_t left() const { return b_.size() - pos_; }

 private:
  bool le(size_t n, uint32_t& v) {
    if (n > left()) return false;
    v = 0;
    // Byte i lands at bits 8i: the bytes 34 12 give 0x1234.
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b_[pos_ + i])) << (8 * i);
    pos_ += n;
    return true;
  }
  std::string_view b_;
  size_t pos_ = 0;
};

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

bool printable(std::string_view name) {
  // Space, control bytes and bytes 0x80 and up all fail, whichever way char is signed.
  for (char c : name)
    if (c <= ' ' || c > '~') return false;
  return true;
}

// The library's bytes, when it is a file no larger than a library can be.
bool readLibrary(std::string_view gamePath, std::string& out) {
  std::error_code ec;
  // An error from file_size refuses the file, and the size test comes first so an oversized file
  // is never read into memory.
  const uint64_t size = std::filesystem::file_size(toHost(gamePath), ec);
  return !ec && size <= kMaxResLibBytes && readFile(gamePath, out, kMaxResLibBytes);
}

std::map<HResLib, std::unique_ptr<ResArchive>>& openLibs() {
  static std::map<HResLib, std::unique_ptr<ResArchive>> libs;
  return libs;
}
HResLib g_nextHandle = 1;

}  // namespace

uint32_t ResArchive::checksum(std::string_view body) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GB a call.
  for (size_t at = 0; at < body.size();) {
    // Chunks of 1 GB keep each length within zlib's uInt.
    const size_t n = std::min<size_t>(body.size() - at, 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(body.data() + at), static_cast<uInt>(n));
    at += n;
  }
  return static_cast<uint32_t>(crc);
}

std::unique_ptr<ResArchive> ResArchive::parse(std::string bytes, std::string* error) {
  std::unique_ptr<ResArchive> a(new ResArchive);
  // Entries hold views into bytes_, which stays inside this heap object, so the views stay valid
  // for the archive's life.
  a->bytes_ = std::move(bytes);
  std::string_view all(a->bytes_);
  if (all.size() < 8 || all.substr(0, 8) != "VVRESLIB")
    return fail(error, "not a resource library"), nullptr;
  // Any byte changed anywhere makes the library damaged, whatever it still looks like.
  if (all.size() < 8 + 4) return fail(error, "no checksum"), nullptr;
  const std::string_view body = all.substr(0, all.size() - 4);
  uint32_t stored = 0;
  // The last four bytes are the stored CRC; this read cannot fail, as at least 12 bytes are known
  // to exist.
  Reader(all.substr(body.size())).u32(stored);
  if (checksum(body) != stored) return fail(error, "checksum mismatch"), nullptr;
  Reader r(body.substr(8));
  uint32_t count;
  if (!r.u32(count)) return fail(error, "no entry count"), nullptr;
  // Each entry takes at least six bytes: a count beyond that cannot be honest.
  if (count > r.left() / 6) return fail(error, "entry count past the end"), nullptr;
  a->entries_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameLen, dataLen;
    std::string_view name, data;
    const std::string at = "entry " + std::to_string(i);
    if (!r.u16(nameLen) || nameLen == 0 || !r.take(nameLen, name) || !printable(name))
      return fail(error, at + ": bad name"), nullptr;
    if (!r.u32(dataLen) || !r.take(dataLen, data))
      return fail(error, at + ": data past the end"), nullptr;
    std::string why;
    if (!Bitmap::checkBmp(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &why))
      return fail(error, at + " (" + std::string(name) + "): " + why), nullptr;
    a->entries_.push_back({lower(name), data});
  }
  // Trailing bytes make the archive damaged rather than being ignored.
  if (r.left() != 0) return fail(error, "bytes after the last entry"), nullptr;
  return a;
}

const std::string_view* ResArchive::find(std::string_view name) const {
  std::string key = lower(name);
  // Linear scan in file order, so a repeated name resolves to its first entry.
  for (const Entry& e : entries_)
    if (e.name == key) return &e.data;
  return nullptr;
}

HResLib loadResLib(std::string_view gamePath) {
  std::string bytes;
  if (!readLibrary(gamePath, bytes)) return 0;
  std::unique_ptr<ResArchive> a = ResArchive::parse(std::move(bytes));
  if (!a) return 0;
  HResLib h = g_nextHandle++;
  // Handles wrap past 0, which means none, back to 1.
  if (g_nextHandle == 0) g_nextHandle = 1;
  openLibs()[h] = std::move(a);
  return h;
}

bool freeResLib(HResLib lib) { return openLibs().erase(lib) > 0; }

bool findResBitmap(HResLib lib, std::string_view name, std::string& out) {
  auto it = openLibs().find(lib);
  if (it == openLibs().end()) return false;
  const std::string_view* d = it->second->find(name);
  if (!d) return false;
  // A copy, so the caller's bytes outlive freeResLib.
  out.assign(d->data(), d->size());
  return true;
}

}  // namespace pf
