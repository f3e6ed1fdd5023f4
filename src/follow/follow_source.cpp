#include "follow/follow_source.h"

#include <utility>

namespace follow {
namespace {

bool is_host_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

// A user or host name: letters, digits, ".", "-", "_", never beginning with "-" (ssh would
// take it for an option); a host may be an IPv6 address in brackets.
bool is_name(std::string_view name, bool brackets_allowed) {
  if (name.empty() || name.front() == '-') return false;
  if (brackets_allowed && name.size() > 2 && name.front() == '[' && name.back() == ']') {
    for (char c : name.substr(1, name.size() - 2))
      if (!(is_host_character(c) || c == ':')) return false;
    return true;
  }
  for (char c : name)
    if (!is_host_character(c)) return false;
  return true;
}

bool has_control_character(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

// The place of the ":" that ends a host: before any "/", outside brackets.
size_t host_end(std::string_view text) {
  size_t slash = text.find('/');
  size_t start = 0;
  if (!text.empty() && text.find('[') != std::string_view::npos) {
    size_t close = text.find(']');
    if (close != std::string_view::npos && close < slash) start = close;
  }
  size_t colon = text.find(':', start);
  return colon < slash ? colon : std::string_view::npos;
}

}  // namespace

std::optional<Source> read_source(std::string_view text, std::string& fault) {
  Source source;
  source.shown = std::string(text);
  if (text.empty()) {
    fault = "no source given";
    return std::nullopt;
  }
  if (has_control_character(text)) {
    fault = "a source holding a control character is refused";
    return std::nullopt;
  }
  size_t colon = host_end(text);
  if (colon == std::string_view::npos) {
    source.directory = std::string(text);
    return source;
  }
  std::string_view host = text.substr(0, colon);
  size_t at = host.find('@');
  bool names_good = at == std::string_view::npos
                        ? is_name(host, true)
                        : is_name(host.substr(0, at), false) && is_name(host.substr(at + 1), true);
  if (!names_good) {
    fault = "\"" + std::string(host) + "\" is not a host name ([USER@]HOST: letters, digits, . - _)";
    return std::nullopt;
  }
  source.remote = true;
  source.host = std::string(host);
  source.directory = std::string(text.substr(colon + 1));
  if (source.directory.empty()) source.directory = ".";
  return source;
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Inside double quotes a backslash keeps its meaning only before these.
bool is_escapable_in_double_quotes(char c) { return c == '"' || c == '\\' || c == '$' || c == '`'; }

}  // namespace

// The command's words as a POSIX shell splits them: blanks part words, single quotes keep
// everything, double quotes keep all but a backslash before " \\ $ `, a backslash outside
// quotes keeps the next character. Nothing is expanded: "$HOME" stays as it stands.
std::optional<std::vector<std::string>> ssh_words(std::string_view command, std::string& fault) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  for (size_t i = 0; i < command.size(); ++i) {
    char c = command[i];
    if (is_blank(c)) {
      if (in_word) words.push_back(std::exchange(word, ""));
      in_word = false;
      continue;
    }
    in_word = true;
    if (c == '\\') {
      if (++i == command.size()) {
        fault = "--ssh: the command ends in a backslash";
        return std::nullopt;
      }
      word += command[i];
    } else if (c == '\'' || c == '"') {
      size_t close = i + 1;
      for (; close < command.size() && command[close] != c; ++close) {
        if (c == '"' && command[close] == '\\' && close + 1 < command.size() &&
            is_escapable_in_double_quotes(command[close + 1]))
          ++close;
        word += command[close];
      }
      if (close == command.size()) {
        fault = std::string("--ssh: the command's ") + (c == '"' ? "double" : "single") +
                " quote is not closed";
        return std::nullopt;
      }
      i = close;
    } else {
      word += c;
    }
  }
  if (in_word) words.push_back(word);
  if (words.empty()) words.emplace_back("ssh");
  return words;
}

std::string shell_quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::vector<std::string> stream_command(const Source& source, long from,
                                        const std::vector<std::string>& ssh,
                                        const std::string& self) {
  const std::string seq = std::to_string(from);
  if (!source.remote) return {self, "stream", source.directory, "--from", seq};
  std::vector<std::string> command = ssh;
  // No terminal, no questions (a password or a new host key ends the link instead), and
  // keep-alives so that a dead link shows within seconds.
  for (const char* word : {"-T", "-o", "BatchMode=yes", "-o", "ServerAliveInterval=5", "-o",
                           "ServerAliveCountMax=3", "--"})
    command.emplace_back(word);
  command.push_back(source.host);
  command.push_back("tallynet stream " + shell_quoted(source.directory) + " --from " + seq);
  return command;
}

}  // namespace follow
