#include "netlog/journal.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "netlog/event_check.h"
#include "netlog/overloaded.h"

namespace netlog {
namespace {

using nlohmann::json;

constexpr std::string_view journal_tag = "tallynet-net-journal";

// A line of the journal that cannot be taken; the reader turns it into the fault's text.
struct BadLine {
  std::string what;
};

// The program's texts are PC bytes; the journal holds them as the UTF-8 of their glyphs.
json text(std::string_view bytes) { return console::cp437_to_utf8(bytes); }

const json& field(const json& object, const char* name) {
  auto found = object.find(name);
  if (found == object.end()) throw BadLine{std::string("no \"") + name + "\""};
  return *found;
}

std::string text_field(const json& object, const char* name) {
  const json& value = field(object, name);
  if (!value.is_string()) throw BadLine{std::string("\"") + name + "\" is not a text"};
  std::string fault;
  std::optional<std::string> bytes =
      console::utf8_to_cp437(value.get_ref<const std::string&>(), fault);
  if (!bytes) throw BadLine{std::string("\"") + name + "\": " + fault};
  return *bytes;
}

long long whole_field(const json& object, const char* name, long long low, long long high) {
  const json& value = field(object, name);
  if (!value.is_number_integer() || value.get<long long>() < low || value.get<long long>() > high)
    throw BadLine{std::string("\"") + name + "\" is not a whole number from " +
                  std::to_string(low) + " to " + std::to_string(high)};
  return value.get<long long>();
}

int entry_field(const json& object, const char* name) {
  return static_cast<int>(whole_field(object, name, 1, roster_capacity));
}

bool bool_field(const json& object, const char* name) {
  const json& value = field(object, name);
  if (!value.is_boolean()) throw BadLine{std::string("\"") + name + "\" is not true or false"};
  return value.get<bool>();
}

constexpr const char* list_names[] = {"priority", "routine", "contacts"};

TrafficKind list_field(const json& object) {
  std::string name = text_field(object, "list");
  for (int i = 0; i < 3; ++i)
    if (name == list_names[i]) return static_cast<TrafficKind>(i);
  throw BadLine{"\"list\" is not priority, routine or contacts"};
}

std::string time_text(const console::ClockReading& t) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.millisecond);
  return buffer;
}

console::ClockReading time_field(const json& object, const char* name) {
  std::string value = text_field(object, name);
  console::ClockReading t;
  int used = 0;
  if (value.size() != 23 ||
      std::sscanf(value.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%n", &t.year, &t.month, &t.day,
                  &t.hour, &t.minute, &t.second, &t.millisecond, &used) != 7 ||
      used != 23 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 ||
      t.minute > 59 || t.second > 60 || t.year < 0 || t.hour < 0 || t.minute < 0 || t.second < 0 ||
      t.millisecond < 0)
    throw BadLine{std::string("\"") + name + "\" is not a time YYYY-MM-DDTHH:MM:SS.mmm"};
  return t;
}

// An event line is written at every key that ends an event, so it is written straight as
// text, without the JSON library's tree, byte for byte as the library's compact dump writes
// it: no blanks, and in strings only '"', '\' and the control characters escaped (the UTF-8
// of other characters as it is). The dump puts an object's members in the order of their
// names, so each event's members are given in that order.
class JsonLine {
 public:
  JsonLine& number(std::string_view name, long long value) {
    member(name);
    out_ += std::to_string(value);
    return *this;
  }
  JsonLine& boolean(std::string_view name, bool value) {
    member(name);
    out_ += value ? "true" : "false";
    return *this;
  }
  // A word of the journal's own (a kind or list name): lower-case letters and underscores.
  JsonLine& word(std::string_view name, std::string_view word) {
    member(name);
    out_.append(1, '"').append(word).append(1, '"');
    return *this;
  }
  // PC bytes, held as the UTF-8 of their glyphs.
  JsonLine& text(std::string_view name, std::string_view bytes) {
    member(name);
    append_text(bytes);
    return *this;
  }
  JsonLine& texts(std::string_view name, const std::vector<std::string>& lines) {
    member(name);
    out_ += '[';
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) out_ += ',';
      append_text(lines[i]);
    }
    out_ += ']';
    return *this;
  }
  std::string line() && {
    out_ += "}\n";
    return std::move(out_);
  }

 private:
  void member(std::string_view name) {
    out_ += out_.empty() ? '{' : ',';
    out_.append(1, '"').append(name).append("\":");
  }

  void append_text(std::string_view bytes) {
    out_ += '"';
    for (char ch : bytes) {
      auto byte = static_cast<unsigned char>(ch);
      if (byte >= 0x20 && byte < 0x7f) {  // the PC's glyphs of these are ASCII's
        if (ch == '"' || ch == '\\') out_ += '\\';
        out_ += ch;
      } else {
        append_escaped(console::cp437_to_utf8(std::string_view(&ch, 1)));
      }
    }
    out_ += '"';
  }

  void append_escaped(std::string_view utf8) {
    static constexpr char hex[] = "0123456789abcdef";
    for (char ch : utf8) {
      auto byte = static_cast<unsigned char>(ch);
      switch (ch) {
        case '"':
          out_ += "\\\"";
          break;
        case '\\':
          out_ += "\\\\";
          break;
        case '\b':
          out_ += "\\b";
          break;
        case '\t':
          out_ += "\\t";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '\f':
          out_ += "\\f";
          break;
        case '\r':
          out_ += "\\r";
          break;
        default:
          if (byte < 0x20) {
            out_.append("\\u00").append(1, hex[byte >> 4]).append(1, hex[byte & 15]);
          } else {
            out_ += ch;
          }
      }
    }
  }

  std::string out_;
};

// The event's line, its members (the sequence number and kind among them) by name.
std::string event_line(long seq, std::string_view kind, const Event& event) {
  JsonLine o;
  std::visit(
      Overloaded{
          [&](const CheckIn& e) {
            o.text("callsign", e.callsign)
                .text("dtg", e.dtg)
                .text("entered", e.entered)
                .number("entry", e.entry)
                .word("kind", kind)
                .text("location", e.location)
                .text("name", e.name)
                .boolean("net_control", e.net_control)
                .number("seq", seq)
                .text("state_zip", e.state_zip)
                .texts("traffic", e.traffic);
          },
          [&](const RogerBatch& e) {
            o.word("kind", kind).number("seq", seq).number("through", e.through);
          },
          [&](const TrafficHandled& e) {
            o.text("dtg", e.dtg)
                .number("item", e.item)
                .word("kind", kind)
                .word("list", list_names[static_cast<int>(e.list)])
                .text("passed_to", e.passed_to)
                .number("seq", seq);
          },
          [&](const Comment& e) {
            o.text("dtg", e.dtg)
                .number("entry", e.entry)
                .word("kind", kind)
                .number("seq", seq)
                .text("text", e.text);
          },
          [&](const StationClosed& e) {
            o.text("dtg", e.dtg).number("entry", e.entry).word("kind", kind).number("seq", seq);
          },
          [&](const TrafficAdded& e) {
            o.text("dtg", e.dtg)
                .number("entry", e.entry)
                .word("kind", kind)
                .text("line", e.line)
                .number("seq", seq);
          },
          [&](const CallsignCorrected& e) {
            o.text("callsign", e.callsign)
                .number("entry", e.entry)
                .word("kind", kind)
                .text("location", e.location)
                .text("name", e.name)
                .number("seq", seq)
                .text("state_zip", e.state_zip);
          },
          [&](const NetClosed& e) { o.text("dtg", e.dtg).word("kind", kind).number("seq", seq); },
          [&](const NetResumed& e) { o.text("dtg", e.dtg).word("kind", kind).number("seq", seq); },
          [&](const NcsHandedOver& e) {
            o.text("callsign", e.callsign).text("dtg", e.dtg).word("kind", kind).number("seq", seq);
          },
          [&](const RosterRead& e) {
            o.word("kind", kind)
                .number("next_page_start", e.next_page_start)
                .boolean("roger_cleared", e.roger_cleared)
                .number("seq", seq);
          },
      },
      event);
  return std::move(o).line();
}

CheckIn check_in_from(const json& o) {
  CheckIn e{entry_field(o, "entry"),
            text_field(o, "entered"),
            text_field(o, "callsign"),
            text_field(o, "name"),
            text_field(o, "location"),
            text_field(o, "state_zip"),
            {},
            text_field(o, "dtg"),
            bool_field(o, "net_control")};
  const json& lines = field(o, "traffic");
  if (!lines.is_array()) throw BadLine{"\"traffic\" is not a list"};
  for (const json& line : lines) {
    json holder{{"traffic line", line}};
    e.traffic.push_back(text_field(holder, "traffic line"));
  }
  return e;
}

Event event_from(std::string_view kind, const json& o) {
  if (kind == "check_in") return check_in_from(o);
  if (kind == "roger_batch")
    return RogerBatch{static_cast<int>(whole_field(o, "through", 1, roster_capacity))};
  if (kind == "traffic_handled")
    return TrafficHandled{list_field(o),
                          static_cast<int>(whole_field(o, "item", 1, traffic_capacity)),
                          text_field(o, "passed_to"), text_field(o, "dtg")};
  if (kind == "comment")
    return Comment{entry_field(o, "entry"), text_field(o, "text"), text_field(o, "dtg")};
  if (kind == "station_closed") return StationClosed{entry_field(o, "entry"), text_field(o, "dtg")};
  if (kind == "traffic_added")
    return TrafficAdded{entry_field(o, "entry"), text_field(o, "line"), text_field(o, "dtg")};
  if (kind == "callsign_corrected")
    return CallsignCorrected{entry_field(o, "entry"), text_field(o, "callsign"),
                             text_field(o, "name"), text_field(o, "location"),
                             text_field(o, "state_zip")};
  if (kind == "net_closed") return NetClosed{text_field(o, "dtg")};
  if (kind == "net_resumed") return NetResumed{text_field(o, "dtg")};
  if (kind == "ncs_handed_over")
    return NcsHandedOver{text_field(o, "callsign"), text_field(o, "dtg")};
  if (kind == "roster_read")
    return RosterRead{static_cast<int>(whole_field(o, "next_page_start", 1, roster_capacity)),
                      bool_field(o, "roger_cleared")};
  throw BadLine{"unknown kind \"" + std::string(kind) + "\""};
}

JournalHeader header_from(const json& o) {
  long long version = whole_field(o, "version", 1, 1LL << 30);
  if (version > journal_format_version)
    throw BadLine{"format version " + std::to_string(version) +
                  " is newer than this program reads (" + std::to_string(journal_format_version) +
                  ")"};
  JournalHeader h;
  h.version = static_cast<int>(version);
  h.net.net_designator = text_field(o, "net_designator");
  h.net.net_call = text_field(o, "net_call");
  h.net.opening_dtg = text_field(o, "opening_dtg");
  h.net.ncs_callsign = text_field(o, "ncs_callsign");
  h.net.log_file_name = text_field(o, "log_file");
  h.member_file = text_field(o, "member_file");
  h.net.setup_time = time_field(o, "setup_time");
  h.log_offset = static_cast<std::uint64_t>(whole_field(o, "log_offset", 0, 1LL << 50));
  return h;
}

// No line the program writes comes near this (a check-in of a full list's lines, each a
// typed line of PC bytes in their longest escaped form, is some 80 KB); a longer one is not a
// line of a journal, and is not parsed.
constexpr std::size_t max_journal_line = 1 << 20;

// Takes one line into the nets read so far.
void take_line(std::string_view line, std::vector<JournalNet>& nets, NetState& state) {
  if (line.size() > max_journal_line) throw BadLine{"longer than any line of a journal"};
  json o = json::parse(line, nullptr, false);
  if (o.is_discarded() || !o.is_object()) throw BadLine{"not a JSON object"};
  if (o.contains("journal")) {
    if (!o["journal"].is_string() || o["journal"].get<std::string>() != journal_tag)
      throw BadLine{"not a TallyNet net journal"};
    nets.push_back({header_from(o), {}});
    state = {};
    state.net = nets.back().header.net;
    return;
  }
  if (nets.empty()) throw BadLine{"an event before the journal's header"};
  std::string kind = text_field(o, "kind");
  long long due = static_cast<long long>(nets.back().events.size()) + 1;
  long long seq = whole_field(o, "seq", 1, 1LL << 40);
  if (seq != due)
    throw BadLine{"sequence " + std::to_string(seq) + " where " + std::to_string(due) + " was due"};
  Event event = event_from(kind, o);
  if (state.closed) throw BadLine{"an event after the net's close"};
  if (std::string fault = event_fault(state, event); !fault.empty())
    throw BadLine{"a " + kind + " no screen could have made here: " + fault};
  netlog::apply(state, event);
  nets.back().events.push_back(std::move(event));
}

}  // namespace

std::string journal_name(std::string_view log_name) {
  std::string name(log_name);
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".LOG") == 0)
    name.resize(name.size() - 4);
  return name + ".JNL";
}

std::string journal_header_line(const JournalHeader& h) {
  json o{{"journal", journal_tag},
         {"version", h.version},
         {"net_designator", text(h.net.net_designator)},
         {"net_call", text(h.net.net_call)},
         {"opening_dtg", text(h.net.opening_dtg)},
         {"ncs_callsign", text(h.net.ncs_callsign)},
         {"log_file", text(h.net.log_file_name)},
         {"member_file", text(h.member_file)},
         {"setup_time", time_text(h.net.setup_time)},
         {"log_offset", h.log_offset}};
  return o.dump() + "\n";
}

std::string journal_event_line(long seq, const Event& event) {
  return event_line(seq, kind_name(event), event);
}

std::string JournalFold::take(std::string_view line) {
  if (!fault_.empty()) return fault_;
  ++lines_;
  try {
    take_line(line, nets_, state_);
  } catch (const BadLine& bad) {
    fault_ = "line " + std::to_string(lines_) + ": " + bad.what;
  }
  return fault_;
}

JournalReading read_journal(std::string_view bytes) {
  JournalReading reading;
  JournalFold fold;
  size_t start = 0;
  while (start < bytes.size() && reading.fault.empty()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      // The last line cut inside the journal's write: whether that may be cut off is for
      // the reader of the journal and its log to say.
      reading.torn = std::string(bytes.substr(start));
      break;
    }
    reading.fault = fold.take(bytes.substr(start, end - start));
    start = end + 1;
  }
  reading.whole_size = start;
  if (reading.fault.empty() && fold.nets().empty())
    reading.fault = reading.torn.empty() ? "line 1: no journal header"
                                         : "line 1: cut short (no line end)";
  if (reading.fault.empty()) {
    reading.nets = std::move(fold.nets());
  } else {
    reading.torn.clear();
  }
  reading.torn_line = fold.lines() + 1;
  return reading;
}

}  // namespace netlog
