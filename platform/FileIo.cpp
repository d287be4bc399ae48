#include "platform/FileIo.h"

#include <fcntl.h>
#include <signal.h>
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

// A rename reaches the disk with its folder.
bool syncFolder(const fs::path& dir) {
  if (int err = fileFaults().folderSyncError) {
    errno = err;
    return false;
  }
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // a file system that cannot sync folders
  int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

// The file a write to `path` lands in: a symbolic link is followed, link by link, to the file it
// names, which may not exist yet. Empty, with errno ELOOP, for links that lead round in a circle.
fs::path writeTarget(fs::path path) {
  for (int links = 0; links < 40; ++links) {  // the system's own limit
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    fs::path to = fs::read_symlink(path, ec);
    if (ec) return path;  // gone meanwhile: the write goes to the name itself
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  errno = ELOOP;
  return {};
}

bool allDigits(std::string_view s) {
  if (s.empty() || s.size() > 9) return false;  // a process id fits in an int
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The process id in a name that createTemporary made, or -1.
pid_t temporaryOwner(std::string_view name) {
  size_t at = name.rfind(".tmp-");
  if (at == std::string_view::npos || at == 0) return -1;
  std::string_view rest = name.substr(at + 5);
  size_t dash = rest.find('-');
  if (dash == std::string_view::npos || !allDigits(rest.substr(0, dash)) || !allDigits(rest.substr(dash + 1)))
    return -1;
  return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

// A process that may still write its temporary file. Our own id belongs to an earlier process:
// this one has none open between its writes.
bool running(pid_t pid) {
  if (pid == ::getpid()) return false;
  return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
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
      errno = EFBIG;
      break;
    }
  }
  std::fclose(f);
  return ok;
}

FileFaults& fileFaults() {
  static FileFaults faults;
  return faults;
}

bool writeFileAtomic(std::string_view gamePath, std::string_view bytes, bool* replaced) {
  if (replaced) *replaced = false;
  fs::path target = writeTarget(toHost(gamePath));
  if (target.empty()) return false;
  // Only a regular file is replaced, and only one that may be written: a file without any write
  // bit is read-only, as the owner meant it, even to a program that runs as root.
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  if (exists && (old.st_mode & 0222) == 0) {
    errno = EACCES;
    return false;
  }

  fs::path tmp;
  int fd = createTemporary(target, tmp);
  if (fd < 0) return false;
  FileFaults& faults = fileFaults();
  if (faults.killWriteAfter >= 0 && faults.killWriteAfter-- == 0) {
    faults.killWriteAfter = 0;  // nothing writes after the kill
    writeAll(fd, bytes.data(), bytes.size() / 2);
    ::close(fd);
    return false;
  }

  // Keep the old file's permissions; a new file gets the usual 0666 less the umask.
  if (exists) ::fchmod(fd, old.st_mode & 07777);
  bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    errno = err;  // the reason, not the clean-up's
    return false;
  }
  if (replaced) *replaced = true;
  return syncFolder(target.parent_path());
}

int removeStaleTemporaries(std::initializer_list<std::string_view> gameFolders) {
  int removed = 0;
  for (std::string_view folder : gameFolders) {
    std::error_code ec;
    for (fs::directory_iterator it(toHost(folder), ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& path = it->path();
      pid_t owner = temporaryOwner(path.filename().native());
      struct stat st {};
      if (owner < 0 || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || running(owner)) continue;
      if (::unlink(path.c_str()) == 0) ++removed;
    }
  }
  return removed;
}

}  // namespace pf
