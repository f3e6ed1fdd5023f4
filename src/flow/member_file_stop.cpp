#include "flow/member_file_stop.h"

#include "platform/fatal_error.h"

namespace flow {

members::MemberTable require_end_record(Program& program,
                                        std::optional<members::MemberTable> loaded) {
  if (loaded) return std::move(*loaded);
  program.screen().line(">>> END-OF-FILE NOT DETECTED, CHECK FILE <<<").line();
  program.console.close_files();
  throw console::ProgramStop{1};
}

}  // namespace flow
