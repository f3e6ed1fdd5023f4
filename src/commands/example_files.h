// The example configuration and member file, byte for byte those of examples/, built into
// the program so that tallynet init can write them anywhere.
#pragma once
#include <string_view>

namespace commands {

extern const std::string_view example_configuration;  // TALLYNET.CFG
extern const std::string_view example_member_file;     // N31ABC.DAT, the members of net 31ABC

}  // namespace commands
