/*
 * Takes an exclusive, non-blocking flock on a per-name file; the open descriptor holds the lock
 * until release or the destructor closes it.
 */
#include "platform/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace pf {

std::string InstanceGuard::lockPath(std::string_view name) {
  std::string safe;
  // Slashes and NULs become '_' so the name stays one file name inside the folder.
  for (char c : name) safe += (c == '/' || c == '\0') ? '_' : c;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && std::filesystem::is_directory(runtime))
    return std::string(runtime) + "/" + safe + ".lock";
  std::error_code ec;
  std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  // Outside the runtime folder the user id goes in the name, so users sharing the temporary folder
  // get separate lock files.
  return (tmp / (safe + "-" + std::to_string(getuid()) + ".lock")).string();
}

InstanceGuard::InstanceGuard(std::string_view name) {
  std::string path = lockPath(name);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;  // nowhere to lock: run unguarded rather than not at all
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r != 0) {
    // Only "already locked" counts as another holder; any other flock failure leaves the guard
    // neither held nor flagged.
    alreadyRunning_ = (errno == EWOULDBLOCK);
    ::close(fd);
    return;
  }
  fd_ = fd;
}

InstanceGuard::~InstanceGuard() { release(); }

void InstanceGuard::release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing drops the lock; the file stays for the next run
    fd_ = -1;
  }
}

}  // namespace pf
