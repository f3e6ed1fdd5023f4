#include "platform/fatal_error.h"

#include <cerrno>

namespace console {
namespace {

std::string compose(const std::string& fault, const std::string& file) {
  return file.empty() ? fault : file + ": " + fault;
}

}  // namespace

PlatformFault::PlatformFault(std::string fault, std::string file)
    : std::runtime_error(compose(fault, file)), fault_(std::move(fault)), file_(std::move(file)) {}

std::string fault_for_errno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return "file not found";
    case ENOSPC:
    case EDQUOT:
      return "disk full";
    case EROFS:
      return "disk write-protected";
    case EACCES:
    case EPERM:
      return "permission denied";
    case ENAMETOOLONG:
    case EINVAL:
      return "bad file name";
    case EISDIR:
      return "is a directory";
    case EFBIG:
      return "file too large";
    case EPIPE:
      return "device fault";
    default:
      return "device I/O error";
  }
}

}  // namespace console
