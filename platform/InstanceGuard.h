#pragma once
#include <string>
#include <string_view>

namespace pf {

// A named guard held for the life of the process: only one holder per name and user at a time.
// A lock on a file in the user's runtime folder ($XDG_RUNTIME_DIR, else the temporary folder with
// the user id in the name); the kernel drops it when the process ends, even by a crash.
class InstanceGuard {
 public:
  explicit InstanceGuard(std::string_view name);
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;

  // Another holder has the name (this guard holds nothing).
  bool alreadyRunning() const { return alreadyRunning_; }
  bool held() const { return fd_ >= 0; }
  // Lets the name go early (the exit routine does this).
  void release();

  static std::string lockPath(std::string_view name);

 private:
  int fd_ = -1;
  bool alreadyRunning_ = false;
};

}  // namespace pf
