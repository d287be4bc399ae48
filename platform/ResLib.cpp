#include "platform/ResLib.h"

#include <cstdio>
#include <cstring>
#include <map>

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

// Enough of a BMP to be worth handing out: the file header's magic and an info header.
bool looksLikeBmp(std::string_view d) { return d.size() >= 14 + 12 && d[0] == 'B' && d[1] == 'M'; }

bool readAll(std::string_view gamePath, std::string& out) {
  std::FILE* f = openFile(gamePath, "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

std::map<HResLib, std::unique_ptr<ResArchive>>& openLibs() {
  static std::map<HResLib, std::unique_ptr<ResArchive>> libs;
  return libs;
}
HResLib g_nextHandle = 1;

}  // namespace

std::unique_ptr<ResArchive> ResArchive::parse(std::string bytes, std::string* error) {
  std::unique_ptr<ResArchive> a(new ResArchive);
  a->bytes_ = std::move(bytes);
  Reader r(a->bytes_);
  std::string_view magic;
  if (!r.take(8, magic) || magic != "VVRESLIB") return fail(error, "not a resource library"), nullptr;
  uint32_t count;
  if (!r.u32(count)) return fail(error, "no entry count"), nullptr;
  // Each entry takes at least six bytes: a count beyond that cannot be honest.
  if (count > r.left() / 6) return fail(error, "entry count past the end"), nullptr;
  a->entries_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameLen, dataLen;
    std::string_view name, data;
    if (!r.u16(nameLen) || nameLen == 0 || !r.take(nameLen, name))
      return fail(error, "entry " + std::to_string(i) + ": bad name"), nullptr;
    if (!r.u32(dataLen) || !r.take(dataLen, data))
      return fail(error, "entry " + std::to_string(i) + ": data past the end"), nullptr;
    if (!looksLikeBmp(data)) return fail(error, "entry " + std::to_string(i) + ": not a bitmap"), nullptr;
    a->entries_.push_back({lower(name), data});
  }
  if (r.left() != 0) return fail(error, "bytes after the last entry"), nullptr;
  return a;
}

const std::string_view* ResArchive::find(std::string_view name) const {
  std::string key = lower(name);
  for (const Entry& e : entries_)
    if (e.name == key) return &e.data;
  return nullptr;
}

HResLib loadResLib(std::string_view gamePath) {
  std::string bytes;
  if (!readAll(gamePath, bytes)) return 0;
  std::unique_ptr<ResArchive> a = ResArchive::parse(std::move(bytes));
  if (!a) return 0;
  HResLib h = g_nextHandle++;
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
  out.assign(d->data(), d->size());
  return true;
}

}  // namespace pf
