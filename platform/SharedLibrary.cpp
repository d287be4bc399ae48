#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace pf {

SharedLibrary::SharedLibrary(const std::string& soname) {
  // Local: the library's symbols serve only the lookups made through this object.
  handle_ = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ = why ? why : soname + ": cannot be opened";
  }
}

SharedLibrary::~SharedLibrary() {
  if (handle_) dlclose(handle_);
}

void* SharedLibrary::symbol(const char* name) {
  if (!handle_) return nullptr;
  dlerror();
  void* p = dlsym(handle_, name);
  if (!p) {
    const char* why = dlerror();
    error_ = why ? why : std::string(name) + ": not found";
  }
  return p;
}

}  // namespace pf
