#include "netlog/journal_stream.h"

#include <nlohmann/json.hpp>

#include "text/cp437.h"

namespace netlog {
namespace {

using nlohmann::ordered_json;

constexpr std::string_view message_start = "{\"stream\":";

std::string hex_of(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> bytes_of(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = hex_digit(hex[i]);
    int low = hex_digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::string line_of(const ordered_json& o) { return o.dump() + "\n"; }

std::optional<std::string> name_in(const ordered_json& o, std::string& fault) {
  auto found = o.find("name");
  if (found == o.end() || !found->is_string()) {
    fault = "the stream's line names no file";
    return std::nullopt;
  }
  std::optional<std::string> name = console::utf8_to_cp437(found->get<std::string>(), fault);
  if (!name) fault = "the stream's file name: " + fault;
  return name;
}

}  // namespace

std::string stream_member_file_line(std::string_view name, std::string_view bytes) {
  return line_of({{"stream", "member_file"},
                  {"name", console::cp437_to_utf8(name)},
                  {"bytes", hex_of(bytes)}});
}

std::string stream_log_before_line(std::string_view log_name, std::string_view bytes) {
  return line_of({{"stream", "log_before"},
                  {"name", console::cp437_to_utf8(log_name)},
                  {"bytes", hex_of(bytes)}});
}

std::string stream_alive_line() { return line_of({{"stream", "alive"}}); }

std::string stream_newer_net_line(std::string_view log_name) {
  return line_of({{"stream", "newer_net"}, {"name", console::cp437_to_utf8(log_name)}});
}

bool is_stream_message(std::string_view line) { return line.starts_with(message_start); }

std::optional<StreamMessage> read_stream_message(std::string_view line, std::string& fault) {
  ordered_json o = ordered_json::parse(line, nullptr, false);
  if (o.is_discarded() || !o.is_object() || !o["stream"].is_string()) {
    fault = "a stream line that does not read";
    return std::nullopt;
  }
  std::string kind = o["stream"].get<std::string>();
  StreamMessage message;
  if (kind == "alive") return message;
  std::optional<std::string> name = name_in(o, fault);
  if (!name) return std::nullopt;
  message.name = *name;
  if (kind == "newer_net") {
    message.kind = StreamMessage::Kind::newer_net;
    return message;
  }
  if (kind != "member_file" && kind != "log_before") {
    fault = "an unknown stream line \"" + kind + "\"";
    return std::nullopt;
  }
  message.kind = kind == "member_file" ? StreamMessage::Kind::member_file
                                       : StreamMessage::Kind::log_before;
  std::optional<std::string> bytes;
  if (o["bytes"].is_string()) bytes = bytes_of(o["bytes"].get<std::string>());
  if (!bytes) {
    fault = "the " + std::string(kind == "member_file" ? "member file" : "log") +
            "'s bytes do not read";
    return std::nullopt;
  }
  message.bytes = std::move(*bytes);
  return message;
}

}  // namespace netlog
