// Where a follower reads a net from: a directory of this machine (a mount, a synced folder)
// or "[USER@]HOST:DIR" on another, reached through ssh. The stream's command line is built
// here: on this machine no shell sees it; for the far side's shell DIR is quoted, and a host
// or directory that could be read as an option or a command is refused.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace follow {

struct Source {
  bool remote = false;
  std::string host;       // [USER@]HOST, for a remote source
  std::string directory;  // the directory, here or on the far side
  std::string shown;      // as the operator gave it
};

// The source read from its text; nothing, with the fault, when it cannot be taken.
std::optional<Source> read_source(std::string_view text, std::string& fault);

// The words of a --ssh command, split as a shell splits them (quotes, backslashes) though no
// shell reads them. Empty: "ssh". Nothing, with the fault, for an unclosed quote.
std::optional<std::vector<std::string>> ssh_words(std::string_view command, std::string& fault);

// The text quoted for a POSIX shell: 'it''s' as 'it'\''s'.
std::string shell_quoted(std::string_view text);

// The program and arguments that stream the source's journal from sequence number `from`;
// `self` is this program's own path, for a source on this machine.
std::vector<std::string> stream_command(const Source& source, long from,
                                        const std::vector<std::string>& ssh,
                                        const std::string& self);

}  // namespace follow
