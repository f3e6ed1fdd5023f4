// The stop shared by the screens that load a member file: a file without its end record among
// its first 51 records cannot be used, and the program ends after saying so.
#pragma once
#include <optional>

#include "flow/program.h"
#include "members/member_file.h"

namespace flow {

// The loaded table; when there is none, prints the end-of-file message and a blank line,
// closes every file and stops the program.
members::MemberTable require_end_record(Program& program,
                                        std::optional<members::MemberTable> loaded);

}  // namespace flow
