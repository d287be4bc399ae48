#include "platform/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Path.h"

namespace fs = std::filesystem;

namespace pf {
namespace {

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A fresh file beside `target`, created exclusively so that two writers never share one.
int createTemporary(const fs::path& target, fs::path& tmp) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = target;
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool readFile(std::string_view gamePath, std::string& out, size_t limit) {
  out.clear();
  std::FILE* f = openFile(gamePath, "rb");
  if (!f) return false;
  char buf[65536];
  bool ok = true;
  for (;;) {
    size_t n = std::fread(buf, 1, sizeof buf, f);
    if (n == 0) {
      ok = !std::ferror(f);
      break;
    }
    size_t room = limit - out.size();  // one byte past it is kept to show the excess
    out.append(buf, n <= room ? n : room + 1);
    if (out.size() > limit) {
      ok = false;
      break;
    }
  }
  std::fclose(f);
  return ok;
}

bool writeFileAtomic(std::string_view gamePath, std::string_view bytes) {
  fs::path target = toHost(gamePath);
  fs::path tmp;
  int fd = createTemporary(target, tmp);
  if (fd < 0) return false;

  // Keep the old file's permissions; a new file gets the usual 0666 less the umask.
  struct stat old {};
  bool ok = true;
  if (::stat(target.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) ok = false;
    else ::fchmod(fd, old.st_mode & 07777);
  }
  ok = ok && writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace pf
