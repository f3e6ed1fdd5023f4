// A shared library of the host loaded when a command first needs it, not at the program's
// start: the libraries only some commands use (drawing a PDF, reading a zip) would otherwise
// be loaded, and their symbols bound, by every run, a report over one small log included.
#pragma once
#include <string>

namespace console {

class LoadedLibrary {
 public:
  // Loads the library by its file name ("libcairo.so.2"); one that does not load throws
  // PlatformFault "cannot be loaded" naming it, with the loader's reason. It stays loaded
  // for the rest of the run.
  explicit LoadedLibrary(const char* file_name);

  // The library's function of that name, of the type of the declaration it has in the
  // library's header (decltype(&name)); one the library lacks throws as above.
  template <typename Function>
  Function function(const char* name) const {
    return reinterpret_cast<Function>(symbol(name));
  }

 private:
  void* symbol(const char* name) const;

  std::string file_name_;
  void* handle_;
};

}  // namespace console
