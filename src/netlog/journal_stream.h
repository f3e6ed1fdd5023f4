// What a journal's stream carries beside the journal's own lines: the member file the net
// uses, the bytes its log held before the net began (lines of earlier nets, or of a log
// older than its journal, which no journal line gives), a keep-alive while the net is
// quiet, and word of a newer net. Each is one line of
// JSON whose first member is "stream", a name no journal line begins with. The stream's
// exit status tells how it ended.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace netlog {

inline constexpr int stream_net_closed = 0;  // the net's close was sent
inline constexpr int stream_fault = 1;
inline constexpr int stream_usage_error = 2;
inline constexpr int stream_newer_net = 3;    // a newer net was set up; its name was sent
inline constexpr int stream_no_open_net = 4;  // the directory holds no open net

// How often a quiet stream says it is still there.
inline constexpr int stream_alive_seconds = 5;

std::string stream_member_file_line(std::string_view name, std::string_view bytes);
std::string stream_log_before_line(std::string_view log_name, std::string_view bytes);
std::string stream_alive_line();
std::string stream_newer_net_line(std::string_view log_name);

struct StreamMessage {
  enum class Kind { member_file, log_before, alive, newer_net };
  Kind kind = Kind::alive;
  std::string name;   // the member file's, the log's or the newer net's log's name (PC bytes)
  std::string bytes;  // the member file's bytes, or the log's before the net
};

// True when the line is one of the stream's own rather than a journal line.
bool is_stream_message(std::string_view line);
// The stream's own line read; nothing, with the fault, when it is not one that reads.
std::optional<StreamMessage> read_stream_message(std::string_view line, std::string& fault);

}  // namespace netlog
