// tallynet follow SOURCE [--mirror DIR] [--ssh 'COMMAND'] [--html FILE]: the link to the source's stream
// (started again after a silence or an end, with a growing wait, from the next sequence
// number), the follower's view on the terminal, and the faults that end it. The first
// connection is made before the terminal is taken, so that a source that cannot be followed
// is reported on one line with the terminal untouched.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "terminal/keyboard.h"

namespace follow {

struct FollowOptions {
  std::string source;
  std::string mirror;  // empty: no mirror
  std::string ssh;     // empty: "ssh"
  std::string html;    // empty: no web page
};

// The options from the arguments behind "follow"; nothing, with the fault, when they are
// wrong.
std::optional<FollowOptions> parse_follow_options(const std::vector<std::string>& arguments,
                                                  std::string& fault);

using TerminalMaker = std::function<std::unique_ptr<console::OperatorTerminal>()>;

// Follows until Q (status 0) or a fault (status 1, `report` naming it). The terminal is made
// once the stream has begun; it is restored before this returns.
int run_follow(const FollowOptions& options, const TerminalMaker& make_terminal,
               std::string& report);

}  // namespace follow
