// The start-up's offer of an open net: when the working directory holds a log whose last net
// is open, whose journal matches it and which no running copy holds, the operator may carry
// that net on before the main menu comes up.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "flow/program.h"
#include "netlog/log_rebuild.h"
#include "netlog/resume.h"

namespace shell {

// What the start-up finds: the net to offer, or a damaged journal that stops the offer, and
// the nets closed in their journal whose logs lack the close.
struct OfferedNet {
  std::optional<netlog::ResumePlan> plan;
  // The net's log is missing or cut short: rebuilt from its journal before the resume.
  std::optional<netlog::LogRebuild> rebuild;
  std::optional<netlog::OpenNet> damaged;
  std::vector<netlog::ResumePlan> to_complete;
  explicit operator bool() const { return plan.has_value(); }
};
OfferedNet net_to_offer(const console::Disk& disk);

// Completes the nets closed in their journal (the main menu says so in one line); shows a
// damaged journal, or the net found and asks "Resume This Net <Y/N> ": Y resumes it, N (or no
// net to offer) goes to the main menu.
flow::ScreenId offer_resume(flow::Program& program);

}  // namespace shell
