/*
 * Maps the game's GBK, backslash paths onto the host file system: toHost converts each component
 * to UTF-8 and, when the exact name is missing, takes a directory entry that matches it without
 * regard to ASCII case. The "P:\" prefix stands for programDir, found lazily from /proc/self/exe
 * unless set. openFile opens in binary and, for text-mode writes, wraps the stream with
 * fopencookie so each LF is written as CRLF; text-mode reads pass bytes through unchanged.
 */
#include "platform/Path.h"

#include <unistd.h>

#include <cstring>
#include <system_error>
#include <vector>

#include "platform/Gbk.h"

namespace fs = std::filesystem;

namespace pf {
namespace {

fs::path g_programDir;

fs::path executableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When /proc/self/exe cannot be read, the working folder stands in.
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

bool asciiEqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    // Only ASCII letters fold; bytes of 0x80 and above, GBK ones included, must match exactly.
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// Appends one component, reusing an existing entry that differs only in ASCII case.
fs::path appendComponent(const fs::path& base, const std::string& name) {
  fs::path exact = base / name;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  fs::path dir = base.empty() ? fs::path(".") : base;
  // An unreadable folder ends the scan, and the exact spelling is returned.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (asciiEqualNoCase(entry, name)) return base / entry;
  }
  return exact;
}

// Text-mode writes: the FILE* hands bytes to this cookie, which expands LF to CRLF.
ssize_t crlfWrite(void* cookie, const char* buf, size_t size) {
  FILE* f = static_cast<FILE*>(cookie);
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (buf[i] == '\n') {
      if (i > start && fwrite(buf + start, 1, i - start, f) != i - start) return -1;
      if (fwrite("\r\n", 1, 2, f) != 2) return -1;
      start = i + 1;
    }
  }
  if (size > start && fwrite(buf + start, 1, size - start, f) != size - start) return -1;
  // The whole size counts as written though each LF cost two bytes, because the stream counts the
  // bytes it handed over.
  return static_cast<ssize_t>(size);
}
ssize_t crlfRead(void* cookie, char* buf, size_t size) {
  // Reads return the file's bytes as they are, CRs included.
  return static_cast<ssize_t>(fread(buf, 1, size, static_cast<FILE*>(cookie)));
}
int crlfClose(void* cookie) { return fclose(static_cast<FILE*>(cookie)); }

// The path starts with the prefix that stands for the program folder.
bool inProgramFolder(std::string_view path) {
  // Either case of P and either separator: "p:/a" qualifies, "P:" alone does not.
  return path.size() >= 3 && (path[0] == 'P' || path[0] == 'p') && path[1] == ':' &&
         (path[2] == '\\' || path[2] == '/');
}

}  // namespace

const std::string& programFolder() {
  static const std::string prefix = "P:\\";
  return prefix;
}

fs::path programDir() {
  if (g_programDir.empty()) g_programDir = executableDir();
  return g_programDir;
}

void setProgramDir(const fs::path& dir) { g_programDir = dir; }

fs::path toHost(std::string_view gamePath) {
  std::string_view rest = gamePath;
  fs::path out;
  if (inProgramFolder(rest)) {
    out = programDir();
    rest.remove_prefix(3);
  } else if (!rest.empty() && rest[0] == '/') {
    out = "/";
    rest.remove_prefix(1);
  }
  size_t pos = 0;
  // Example: "P:\graphic\..\Table.bmp" becomes programDir, then graphic or an entry like Graphic,
  // then "..", then Table.bmp matched by case; empty and "." components from doubled separators
  // are skipped.
  while (pos <= rest.size()) {
    size_t next = rest.find_first_of("\\/", pos);
    if (next == std::string_view::npos) next = rest.size();
    std::string_view comp = rest.substr(pos, next - pos);
    if (!comp.empty() && comp != ".") {
      if (comp == "..")
        out = out.empty() ? fs::path("..") : out / "..";
      else
        out = appendComponent(out, gbkToUtf8(comp));
    }
    pos = next + 1;
  }
  return out;
}

std::string shownPath(std::string_view gamePath) {
  std::string shown(inProgramFolder(gamePath) ? gamePath.substr(3) : gamePath);
  // Folders are parted as this system parts them; the second byte of a double-byte character may
  // be a backslash, and stays one.
  for (size_t i = 0; i < shown.size(); ++i) {
    // A lead byte with a byte after it skips both, so a trail byte of 0x5C stays a backslash.
    if (isGbkLead(static_cast<unsigned char>(shown[i])) && i + 1 < shown.size()) ++i;
    else if (shown[i] == '\\') shown[i] = '/';
  }
  return shown;
}

std::FILE* openFile(std::string_view gamePath, const char* mode) {
  fs::path host = toHost(gamePath);
  bool text = std::strchr(mode, 'b') == nullptr;
  // Any mode with w, a or + counts as writing, "r+" included, so it gets the CRLF wrapper too.
  bool writes = std::strpbrk(mode, "wa+") != nullptr;
  std::string binMode = mode;
  if (text) binMode += 'b';
  std::FILE* f = std::fopen(host.c_str(), binMode.c_str());
  if (!f || !text || !writes) return f;
  cookie_io_functions_t io{};
  io.read = crlfRead;
  io.write = crlfWrite;
  io.close = crlfClose;
  // The wrapper takes the caller's mode, and closing it closes the inner stream through crlfClose.
  std::FILE* wrapped = fopencookie(f, mode, io);
  if (!wrapped) {
    // If wrapping fails the inner stream is closed here, so the caller gets null and nothing stays
    // open.
    std::fclose(f);
    return nullptr;
  }
  return wrapped;
}

bool fileExists(std::string_view gamePath) {
  std::error_code ec;
  return fs::is_regular_file(toHost(gamePath), ec);
}

bool directoryExists(std::string_view gamePath) {
  std::error_code ec;
  return fs::is_directory(toHost(gamePath), ec);
}

bool createDirectory(std::string_view gamePath) {
  std::error_code ec;
  return fs::create_directory(toHost(gamePath), ec);
}

bool deleteFile(std::string_view gamePath) {
  std::error_code ec;
  // std::filesystem::remove deletes an empty folder as well as a file; an error gives false.
  return fs::remove(toHost(gamePath), ec);
}

}  // namespace pf
