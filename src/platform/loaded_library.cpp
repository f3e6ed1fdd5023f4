#include "platform/loaded_library.h"

#include <dlfcn.h>

#include "platform/fatal_error.h"

namespace console {
namespace {

// "libcairo.so.2: cannot be loaded (the loader's words)".
[[noreturn]] void fail_to_load(const std::string& file_name) {
  const char* reason = ::dlerror();
  std::string fault = "cannot be loaded";
  if (reason) fault += std::string(" (") + reason + ")";
  throw PlatformFault(fault, file_name);
}

}  // namespace

// Never closed: the library's own static data (caches of fonts) outlives any one call.
LoadedLibrary::LoadedLibrary(const char* file_name)
    : file_name_(file_name), handle_(::dlopen(file_name, RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) fail_to_load(file_name_);
}

void* LoadedLibrary::symbol(const char* name) const {
  ::dlerror();
  void* found = ::dlsym(handle_, name);
  if (!found) fail_to_load(file_name_);
  return found;
}

}  // namespace console
