#include "platform/Profile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "platform/FileIo.h"
#include "platform/Path.h"

namespace pf {
namespace {

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// ASCII letters match either case; the second byte of a GBK pair is compared as it is, since it
// may fall on a letter's code.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 0x81 && x <= 0xFE) {
      if (x != y) return false;
      if (++i < a.size() && a[i] != b[i]) return false;
      continue;
    }
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

struct Line {
  size_t begin;  // first byte
  size_t end;    // end of the text, before CR LF or LF
  size_t next;   // first byte of the next line
};

// Walks the lines of a file, skipping a leading UTF-8 byte-order mark (an editor may add one).
class Lines {
 public:
  explicit Lines(std::string_view s) : s_(s) {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }
  bool next(Line& line) {
    if (pos_ >= s_.size()) return false;
    size_t nl = s_.find('\n', pos_);
    line.begin = pos_;
    line.end = nl == std::string_view::npos ? s_.size() : nl;
    line.next = nl == std::string_view::npos ? s_.size() : nl + 1;
    if (line.end > line.begin && s_[line.end - 1] == '\r') --line.end;
    pos_ = line.next;
    return true;
  }
  std::string_view text(const Line& line) const { return s_.substr(line.begin, line.end - line.begin); }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

// The section name when the line is a header.
bool sectionHeader(std::string_view text, std::string_view& name) {
  text = trim(text);
  if (text.empty() || text.front() != '[') return false;
  text.remove_prefix(1);
  size_t close = text.find(']');
  name = trim(text.substr(0, close));
  return true;
}

// The key and value when the line holds '='.
bool keyLine(std::string_view text, std::string_view& key, std::string_view& value) {
  size_t eq = text.find('=');
  if (eq == std::string_view::npos) return false;
  key = trim(text.substr(0, eq));
  value = trim(text.substr(eq + 1));
  return true;
}

// Where a section and a key stand in a file.
struct Place {
  bool section = false;  // the section exists
  bool key = false;      // the key exists in it
  Line keyLine{};        // the key's line
  std::string_view keyText, value;
  Line lastLine{};  // the last non-empty line of the section (its header when it has none)
};

Place locate(std::string_view contents, std::string_view section, std::string_view key) {
  Place place;
  Lines lines(contents);
  Line line;
  bool inside = false;
  while (lines.next(line)) {
    std::string_view text = lines.text(line), name, k, v;
    if (sectionHeader(text, name)) {
      if (place.section) break;  // only the first section of that name counts
      inside = sameName(name, section);
      if (inside) {
        place.section = true;
        place.lastLine = line;
      }
      continue;
    }
    if (!inside) continue;
    if (!trim(text).empty()) place.lastLine = line;
    if (!place.key && keyLine(text, k, v) && sameName(k, key)) {
      place.key = true;
      place.keyLine = line;
      place.keyText = k;
      place.value = v;
    }
  }
  return place;
}

std::string clean(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return out;
}

// A file as an open batch holds it.
struct Pending {
  std::string file;       // the game path it was first named by
  bool exists = false;    // on disk, or created in the batch
  bool readable = true;   // an existing file that could not be read is never replaced
  std::string readError;  // why it could not be read
  bool refused = false;   // a write was refused for that
  bool changed = false;
  std::string contents;
};

struct BatchState {
  int depth = 0;
  std::map<std::string, Pending> files;  // by host path
  Profile::Batch::Report report = nullptr;
};

// The system's text for an error number.
std::string reasonOf(int err) { return err ? std::strerror(err) : "unknown error"; }

BatchState& batch() {
  static BatchState state;
  return state;
}

// The batch's copy of a file, read on first use; null outside a batch.
Pending* pending(std::string_view file) {
  BatchState& b = batch();
  if (b.depth == 0) return nullptr;
  auto [it, added] = b.files.try_emplace(toHost(file).string());
  Pending& p = it->second;
  if (added) {
    p.file = file;
    p.exists = fileExists(file);
    errno = 0;
    p.readable = !p.exists || readFile(file, p.contents);
    if (!p.readable) {
      p.readError = reasonOf(errno);
      p.contents.clear();
    }
  }
  return &p;
}

// The file's bytes as a read sees them now.
bool contentsOf(std::string_view file, std::string& contents) {
  if (Pending* p = pending(file)) {
    contents = p->contents;
    return p->exists && p->readable;
  }
  return readFile(file, contents);
}

// The value with one pair of surrounding quotes removed.
std::optional<std::string> lookup(std::string_view file, std::string_view section, std::string_view key) {
  std::string contents;
  if (!contentsOf(file, contents)) return std::nullopt;
  std::optional<std::string> value = Profile::find(contents, section, key);
  if (value && value->size() >= 2 && (value->front() == '"' || value->front() == '\'') &&
      value->back() == value->front())
    *value = value->substr(1, value->size() - 2);
  return value;
}

}  // namespace

int Profile::parseInt(std::string_view s) {
  s = trim(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Unsigned arithmetic: an oversized number wraps instead of overflowing.
  uint32_t value = 0;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    for (size_t i = 2; i < s.size(); ++i) {
      char c = s[i];
      uint32_t d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else break;
      value = value * 16 + d;
    }
  } else {
    for (char c : s) {
      if (c < '0' || c > '9') break;
      value = value * 10 + static_cast<uint32_t>(c - '0');
    }
  }
  return static_cast<int>(negative ? 0u - value : value);
}

std::optional<std::string> Profile::find(std::string_view contents, std::string_view section,
                                         std::string_view key) {
  Place place = locate(contents, section, key);
  if (!place.key) return std::nullopt;
  return std::string(place.value);
}

std::string Profile::update(std::string_view contents, std::string_view section, std::string_view key,
                            std::string_view value) {
  std::string sec = clean(section), k = clean(key), v = clean(value);
  Place place = locate(contents, sec, k);
  std::string out;
  if (place.key) {
    // The line keeps the file's spelling of the key and its own line end.
    out.append(contents.substr(0, place.keyLine.begin));
    out.append(place.keyText).append("=").append(v);
    out.append(contents.substr(place.keyLine.end));
  } else if (place.section) {
    size_t at = place.lastLine.next;
    out.append(contents.substr(0, at));
    if (contents[at - 1] != '\n') out.append("\r\n");  // the file ended without a line end
    out.append(k).append("=").append(v).append("\r\n");
    out.append(contents.substr(at));
  } else {
    out.append(contents);
    if (!out.empty() && out.back() != '\n') out.append("\r\n");
    out.append("[").append(sec).append("]\r\n");
    out.append(k).append("=").append(v).append("\r\n");
  }
  return out;
}

int Profile::getInt(std::string_view file, std::string_view section, std::string_view key, int def) {
  std::optional<std::string> value = lookup(file, section, key);
  if (!value || value->empty()) return def;
  return parseInt(*value);
}

std::string Profile::getString(std::string_view file, std::string_view section, std::string_view key,
                               std::string_view def) {
  std::optional<std::string> value = lookup(file, section, key);
  return value ? *value : std::string(def);
}

size_t Profile::getString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view def, char* buf, size_t size) {
  if (!buf || size == 0) return 0;
  std::string v = getString(file, section, key, def);
  size_t n = v.size() < size - 1 ? v.size() : size - 1;
  std::memcpy(buf, v.data(), n);
  buf[n] = '\0';
  return n;
}

bool Profile::create(std::string_view file, std::string_view contents) {
  if (Pending* p = pending(file)) {
    if (!p->exists) {
      p->exists = p->changed = true;
      p->contents = contents;
    }
    return true;
  }
  return fileExists(file) || writeFileAtomic(file, contents);
}

Profile::Batch::Batch(Report report) {
  BatchState& b = batch();
  ++b.depth;
  if (!b.report) b.report = report;
}

Profile::Batch::~Batch() {
  BatchState& b = batch();
  if (--b.depth > 0) return;
  std::map<std::string, Pending> files;
  files.swap(b.files);
  const Report report = b.report;
  b.report = nullptr;
  for (auto& entry : files) {
    const Pending& p = entry.second;
    std::string reason;
    bool replaced = false;
    if (p.refused) {
      reason = p.readError;
    } else if (p.changed) {
      errno = 0;
      if (!writeFileAtomic(p.file, p.contents, &replaced)) reason = reasonOf(errno);
    }
    if (!reason.empty() && report) report(p.file, reason, replaced);
  }
}

bool Profile::writeString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view value) {
  if (Pending* p = pending(file)) {
    if (!p->readable) {
      p->refused = true;
      return false;
    }
    std::string updated = update(p->contents, section, key, value);
    if (p->exists && updated == p->contents) return true;
    p->contents = std::move(updated);
    p->exists = p->changed = true;
    return true;
  }
  std::string contents;
  bool exists = fileExists(file);
  if (exists && !readFile(file, contents)) return false;  // never replace what could not be read
  std::string updated = update(contents, section, key, value);
  if (exists && updated == contents) return true;
  return writeFileAtomic(file, updated);
}

}  // namespace pf
