#pragma once
#include <string>
#include <utility>

namespace pf {

// A shared library opened when something first needs it, so that the program does not load it at
// start. A library that cannot be opened leaves the object empty with the loader's reason.
class SharedLibrary {
 public:
  explicit SharedLibrary(const std::string& soname);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }

  // The address of a symbol, or null (with the reason in error()).
  void* symbol(const char* name);
  // Looks up every symbol into its function pointer; false when any is missing.
  template <class... Fn>
  bool bind(std::pair<const char*, Fn*>... fns) {
    return (bindOne(fns.first, fns.second) && ...);
  }

 private:
  template <class Fn>
  bool bindOne(const char* name, Fn* fn) {
    *fn = reinterpret_cast<Fn>(symbol(name));
    return *fn != nullptr;
  }

  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace pf
