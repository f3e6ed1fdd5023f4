#include "netlog/journal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "netlog/event_check.h"
#include "netlog/log_records.h"
#include "text/cp437.h"

namespace netlog {
namespace {

using nlohmann::json;

// Marks a header line as this program's; the reader compares it exactly, so a changed tag makes
// journals already written unreadable.
constexpr std::string_view journal_tag = "tallynet-net-journal";

// A line of the journal that cannot be taken; the reader turns it into the fault's text.
struct BadLine {
  std::string what;
};

// The program's texts are PC bytes; the journal holds them as the UTF-8 of their glyphs.
json text(std::string_view bytes) { return console::cp437_to_utf8(bytes); }

// A journal line as read: the JSON library's tree, or the flat object of the journal's own
// compact form (FlatReader), which needs no tree and leaves its texts in the line. The members
// of either are found by name and their values asked for alike, so that a line reads the same
// either way.
const json* member_named(const json& object, std::string_view name) {
  auto found = object.find(std::string(name));
  return found == object.end() ? nullptr : &*found;
}
bool is_text(const json& value) { return value.is_string(); }
bool is_whole(const json& value) { return value.is_number_integer(); }
long long whole_of(const json& value) { return value.get<long long>(); }
bool is_truth(const json& value) { return value.is_boolean(); }
bool truth_of(const json& value) { return value.get<bool>(); }
bool is_tag(const json& value) {
  return value.is_string() && value.get_ref<const std::string&>() == journal_tag;
}
std::optional<std::string> pc_bytes_of(const json& value, std::string& fault) {
  return console::utf8_to_cp437(value.get_ref<const std::string&>(), fault);
}

// A text of the compact form. A plain one (printable ASCII, no escape) is its own PC bytes
// and stays in the line; any other is held with its escapes undone, as UTF-8.
struct FlatText {
  std::string_view raw;  // the bytes between the quotes
  bool plain = true;
  std::string utf8;  // when not plain; its room kept from line to line
};
std::optional<std::string> pc_bytes_of(const FlatText& text, std::string& fault) {
  if (text.plain) return std::string(text.raw);
  return console::utf8_to_cp437(text.utf8, fault);
}

// A member's value in the compact form: a text, a whole number, true or false, or a list of
// texts; a line holding anything else is read through the tree.
struct FlatValue {
  enum class Kind { text, whole, truth, texts } kind = Kind::text;
  FlatText text;
  long long whole = 0;
  std::vector<FlatText> texts;  // a list's, the first `used`; the others keep their room
  std::size_t used = 0;
};
// The members of one line, the first `used`; the others keep their room for the next line.
struct FlatLine {
  std::vector<std::pair<std::string_view, FlatValue>> members;
  std::size_t used = 0;
};
const FlatValue* member_named(const FlatLine& object, std::string_view name) {
  for (std::size_t i = 0; i < object.used; ++i)
    if (object.members[i].first == name) return &object.members[i].second;
  return nullptr;
}
bool is_text(const FlatValue& value) { return value.kind == FlatValue::Kind::text; }
bool is_whole(const FlatValue& value) { return value.kind == FlatValue::Kind::whole; }
long long whole_of(const FlatValue& value) { return value.whole; }
bool is_truth(const FlatValue& value) { return value.kind == FlatValue::Kind::truth; }
bool truth_of(const FlatValue& value) { return value.whole != 0; }
bool is_tag(const FlatValue& value) {
  return is_text(value) && (value.text.plain ? value.text.raw : value.text.utf8) == journal_tag;
}
std::optional<std::string> pc_bytes_of(const FlatValue& value, std::string& fault) {
  return pc_bytes_of(value.text, fault);
}

template <class Object>
const auto& field(const Object& object, std::string_view name) {
  const auto* found = member_named(object, name);
  if (!found) throw BadLine{"no \"" + std::string(name) + "\""};
  return *found;
}

template <class Value>
std::string text_value(const Value& value, std::string_view name) {
  if (!is_text(value)) throw BadLine{"\"" + std::string(name) + "\" is not a text"};
  std::string fault;
  std::optional<std::string> bytes = pc_bytes_of(value, fault);
  if (!bytes) throw BadLine{"\"" + std::string(name) + "\": " + fault};
  return std::move(*bytes);
}

template <class Object>
std::string text_field(const Object& object, std::string_view name) {
  return text_value(field(object, name), name);
}

template <class Object>
long long whole_field(const Object& object, std::string_view name, long long low,
                      long long high) {
  const auto& value = field(object, name);
  if (!is_whole(value) || whole_of(value) < low || whole_of(value) > high)
    throw BadLine{"\"" + std::string(name) + "\" is not a whole number from " +
                  std::to_string(low) + " to " + std::to_string(high)};
  return whole_of(value);
}

template <class Object>
bool bool_field(const Object& object, std::string_view name) {
  const auto& value = field(object, name);
  if (!is_truth(value)) throw BadLine{"\"" + std::string(name) + "\" is not true or false"};
  return truth_of(value);
}

constexpr std::string_view list_names[] = {"priority", "routine", "contacts"};

template <class Object>
TrafficKind list_field(const Object& object, std::string_view member) {
  std::string name = text_field(object, member);
  for (int i = 0; i < 3; ++i)
    if (name == list_names[i]) return static_cast<TrafficKind>(i);
  throw BadLine{"\"" + std::string(member) + "\" is not priority, routine or contacts"};
}

// A four-digit year gives exactly 23 characters, such as 2026-12-10T08:37:12.345, the length
// time_field insists on.
std::string time_text(const console::ClockReading& t) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.millisecond);
  return buffer;
}

template <class Object>
console::ClockReading time_field(const Object& object, std::string_view name) {
  std::string value = text_field(object, name);
  console::ClockReading t;
  int used = 0;
  if (value.size() != 23 ||
      std::sscanf(value.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%n", &t.year, &t.month, &t.day,
                  &t.hour, &t.minute, &t.second, &t.millisecond, &used) != 7 ||
      used != 23 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 ||
      t.minute > 59 || t.second > 60 || t.year < 0 || t.hour < 0 || t.minute < 0 || t.second < 0 ||
      t.millisecond < 0)
    throw BadLine{"\"" + std::string(name) + "\" is not a time YYYY-MM-DDTHH:MM:SS.mmm"};
  return t;
}

// An event line is written at every key that ends an event, so it is written straight as
// text, without the JSON library's tree, byte for byte as the library's compact dump writes
// it: no blanks, and in strings only '"', '\' and the control characters escaped (the UTF-8
// of other characters as it is). The dump puts an object's members in the order of their
// names; each member is made as "\"name\":value" and the members sorted, which orders them
// by name because '"' sorts before every character of a name.

void append_escaped(std::string& out, std::string_view utf8) {
  static constexpr char hex[] = "0123456789abcdef";
  for (char ch : utf8) {
    auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (byte < 0x20) {
          out.append("\\u00").append(1, hex[byte >> 4]).append(1, hex[byte & 15]);
        } else {
          out += ch;
        }
    }
  }
}

// PC bytes, held as the UTF-8 of their glyphs.
void put_value(std::string& out, const std::string& bytes) {
  out += '"';
  for (char ch : bytes) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7f) {  // the PC's glyphs of these are ASCII's
      if (ch == '"' || ch == '\\') out += '\\';
      out += ch;
    } else {
      append_escaped(out, console::cp437_to_utf8(std::string_view(&ch, 1)));
    }
  }
  out += '"';
}
void put_value(std::string& out, const std::vector<std::string>& lines) {
  out += '[';
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += ',';
    put_value(out, lines[i]);
  }
  out += ']';
}
void put_value(std::string& out, long long value) { out += std::to_string(value); }
void put_value(std::string& out, int value) { out += std::to_string(value); }
void put_value(std::string& out, bool value) { out += value ? "true" : "false"; }
// A word of the journal's own (a kind or list name): lower-case letters and underscores.
void put_word(std::string& out, std::string_view word) {
  out.append(1, '"').append(word).append(1, '"');
}
void put_value(std::string& out, TrafficKind list) {
  put_word(out, list_names[static_cast<int>(list)]);
}

std::string member(std::string_view name) {
  std::string out(1, '"');
  out.append(name).append("\":");
  return out;
}

template <class Value>
void put_member(std::vector<std::string>& members, std::string_view name, const Value& value) {
  members.push_back(member(name));
  put_value(members.back(), value);
}
// A value that may be missing is written only when it is there.
template <class Value>
void put_member(std::vector<std::string>& members, std::string_view name,
                const std::optional<Value>& value) {
  if (value) put_member(members, name, *value);
}
// Only an identity from the licence database is marked: "identity_from":"licences".
void put_member(std::vector<std::string>& members, std::string_view name, IdentitySource from) {
  if (from == IdentitySource::member_file) return;
  members.push_back(member(name));
  put_word(members.back(), "licences");
}
void put_member(std::vector<std::string>& members, std::string_view,
                const members::StationIdentity& station) {
  put_member(members, "callsign", station.callsign);
  put_member(members, "name", station.name);
  put_member(members, "location", station.location);
  put_member(members, "state_zip", station.state_zip);
}

// The event's line: its values, its kind and the sequence number, in the order of their names.
template <class E>
std::string event_line(long seq, std::string_view kind, const E& event) {
  std::vector<std::string> members;
  std::apply([&](const auto&... f) { (put_member(members, f.name, event.*(f.member)), ...); },
             E::fields());
  members.push_back(member("kind"));
  put_word(members.back(), kind);
  members.push_back(member("seq"));
  put_value(members.back(), static_cast<long long>(seq));
  std::sort(members.begin(), members.end());
  std::string line = "{";
  for (size_t i = 0; i < members.size(); ++i) {
    if (i > 0) line += ',';
    line += members[i];
  }
  line += "}\n";
  return line;
}

// Each kind of value taken from its member, as the event's fields name them.
template <class Object>
void take_value(const Object& o, std::string_view name, int& value, int high) {
  value = static_cast<int>(whole_field(o, name, 1, high));
}
template <class Object>
void take_value(const Object& o, std::string_view name, std::string& value, int) {
  value = text_field(o, name);
}
template <class Object>
void take_value(const Object& o, std::string_view name, std::optional<std::string>& value, int) {
  if (member_named(o, name))
    value = text_field(o, name);
  else
    value.reset();
}
template <class Object>
void take_value(const Object& o, std::string_view name, bool& value, int) {
  value = bool_field(o, name);
}
template <class Object>
void take_value(const Object& o, std::string_view name, IdentitySource& value, int) {
  if (!member_named(o, name)) return;
  if (text_field(o, name) != "licences")
    throw BadLine{"\"" + std::string(name) + "\" is not licences"};
  value = IdentitySource::licences;
}
template <class Object>
void take_value(const Object& o, std::string_view name, TrafficKind& value, int) {
  value = list_field(o, name);
}
template <class Object>
void take_value(const Object& o, std::string_view, members::StationIdentity& value, int) {
  value = {text_field(o, "callsign"), text_field(o, "name"), text_field(o, "location"),
           text_field(o, "state_zip")};
}
void take_lines(const json& lines, std::string_view name, std::vector<std::string>& value) {
  if (!lines.is_array()) throw BadLine{"\"" + std::string(name) + "\" is not a list"};
  const std::string line_name = std::string(name) + " line";
  for (const json& line : lines) value.push_back(text_value(line, line_name));
}
void take_lines(const FlatValue& lines, std::string_view name, std::vector<std::string>& value) {
  if (lines.kind != FlatValue::Kind::texts)
    throw BadLine{"\"" + std::string(name) + "\" is not a list"};
  const std::string line_name = std::string(name) + " line";
  std::string fault;
  for (std::size_t i = 0; i < lines.used; ++i) {
    std::optional<std::string> bytes = pc_bytes_of(lines.texts[i], fault);
    if (!bytes) throw BadLine{"\"" + line_name + "\": " + fault};
    value.push_back(std::move(*bytes));
  }
}
template <class Object>
void take_value(const Object& o, std::string_view name, std::vector<std::string>& value, int) {
  take_lines(field(o, name), name, value);
}

template <class E, class Object>
Event read_kind(const Object& o) {
  E event;
  std::apply([&](const auto&... f) { (take_value(o, f.name, event.*(f.member), f.high), ...); },
             E::fields());
  return event;
}

// The reader of each kind, in the variant's order, as the kind names are.
template <class Object, size_t... I>
constexpr auto make_readers(std::index_sequence<I...>) {
  return std::array<Event (*)(const Object&), sizeof...(I)>{
      &read_kind<std::variant_alternative_t<I, Event>, Object>...};
}
template <class Object>
constexpr auto kind_readers =
    make_readers<Object>(std::make_index_sequence<std::variant_size_v<Event>>{});

template <class Object>
Event event_from(std::string_view kind, const Object& o) {
  for (size_t i = 0; i < event_kind_names.size(); ++i)
    if (kind == event_kind_names[i]) return kind_readers<Object>[i](o);
  throw BadLine{"unknown kind \"" + std::string(kind) + "\""};
}

template <class Object>
JournalHeader header_from(const Object& o) {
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

// The bytes from the start that are printable ASCII other than '"' and '\\': a text's own
// bytes, written as they are. Eight at a time: in a word of eight bytes, the lowest byte that
// has its high bit set, is below a blank, or is '"', '\\' or DEL is the run's end (the
// borrows of the tests can mark only bytes above the lowest one they find).
std::size_t plain_run(std::string_view bytes) {
  constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  auto zero_byte = [&](std::uint64_t w) { return (w - ones) & ~w & highs; };
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes.data() + at, 8);
    std::uint64_t ends = (w & highs) | ((w - 0x20 * ones) & ~w & highs) |
                         zero_byte(w ^ ('"' * ones)) | zero_byte(w ^ ('\\' * ones)) |
                         zero_byte(w ^ (0x7f * ones));
    if (ends != 0) {
      int first = std::endian::native == std::endian::little ? std::countr_zero(ends)
                                                             : std::countl_zero(ends);
      return at + static_cast<std::size_t>(first) / 8;
    }
  }
  while (at < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[at]);
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') break;
    ++at;
  }
  return at;
}

// Reads a line of the journal's compact form into a flat object: one object of texts, whole
// numbers, true or false and lists of texts, no blanks, each name once. False for anything
// else (blanks, other values, a name twice, a fault of any kind), which the JSON library then
// reads and judges, so that a line reads to the same values and the same faults either way.
// The line is gone over once; a plain text is not copied, and nothing is allocated once the
// room of the line before serves.
class FlatReader {
 public:
  explicit FlatReader(std::string_view line) : s_(line) {}

  bool read(FlatLine& out) {
    out.used = 0;
    if (!eat('{')) return false;
    if (eat('}')) return at_ == s_.size();
    do {
      std::string_view name;
      if (!read_name(name) || !eat(':') || member_named(out, name)) return false;
      if (out.used == out.members.size()) out.members.emplace_back();
      out.members[out.used].first = name;
      if (!read_value(out.members[out.used].second)) return false;
      ++out.used;
    } while (eat(','));
    return eat('}') && at_ == s_.size();
  }

 protected:
  bool eat(char c) {
    if (at_ >= s_.size() || s_[at_] != c) return false;
    ++at_;
    return true;
  }
  unsigned char peek() const { return at_ < s_.size() ? static_cast<unsigned char>(s_[at_]) : 0; }

  // A name of the journal's own: plain ASCII, no escapes.
  bool read_name(std::string_view& name) {
    if (!eat('"')) return false;
    std::size_t start = at_;
    while (at_ < s_.size() && s_[at_] != '"') {
      unsigned char c = peek();
      if (c < 0x20 || c >= 0x7f || c == '\\') return false;
      ++at_;
    }
    name = s_.substr(start, at_ - start);
    return eat('"');
  }

  bool read_value(FlatValue& value) {
    unsigned char c = peek();
    if (c == '"') {
      value.kind = FlatValue::Kind::text;
      return read_text(value.text);
    }
    if (c == '[') return read_texts(value);
    if (c == 't' || c == 'f') {
      std::string_view word = c == 't' ? "true" : "false";
      if (s_.substr(at_, word.size()) != word) return false;
      at_ += word.size();
      value.kind = FlatValue::Kind::truth;
      value.whole = c == 't';
      return true;
    }
    return read_whole(value);
  }

  bool read_texts(FlatValue& value) {
    value.kind = FlatValue::Kind::texts;
    value.used = 0;
    ++at_;
    if (eat(']')) return true;
    do {
      if (value.used == value.texts.size()) value.texts.emplace_back();
      if (!read_text(value.texts[value.used++])) return false;
    } while (eat(','));
    return eat(']');
  }

  // A whole number as the dump writes one: no leading zero, no fraction, no exponent, and
  // short enough to need no range check.
  bool read_whole(FlatValue& value) {
    bool negative = eat('-');
    std::size_t start = at_;
    long long n = 0;
    while (peek() >= '0' && peek() <= '9') {
      if (at_ - start < 18) n = n * 10 + (s_[at_] - '0');
      ++at_;
    }
    std::size_t digits = at_ - start;
    if (digits == 0 || digits > 18 || (s_[start] == '0' && (digits > 1 || negative))) return false;
    unsigned char next = peek();
    if (next == '.' || next == 'e' || next == 'E') return false;
    value.kind = FlatValue::Kind::whole;
    value.whole = negative ? -n : n;
    return true;
  }

  // A text: a plain one is left where it stands; at its first escape or byte beyond printable
  // ASCII, it is read on into the text's own room with its escapes undone.
  bool read_text(FlatText& text) {
    if (!eat('"')) return false;
    std::size_t start = at_;
    at_ += plain_run(s_.substr(at_));
    if (peek() == '"') {
      text.raw = s_.substr(start, at_ - start);
      text.plain = true;
      ++at_;
      return true;
    }
    text.plain = false;
    text.utf8.assign(s_.substr(start, at_ - start));
    return read_text_on(text.utf8);
  }

  bool read_text_on(std::string& text) {
    for (;;) {
      std::size_t start = at_;
      while (at_ < s_.size()) {
        unsigned char c = peek();
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++at_;
      }
      text.append(s_.substr(start, at_ - start));
      unsigned char c = peek();
      if (at_ >= s_.size() || c < 0x20) return false;
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c == '\\' ? !read_escape(text) : !read_utf8(text)) return false;
    }
  }

  bool read_escape(std::string& text) {
    ++at_;
    if (at_ >= s_.size()) return false;
    char c = s_[at_++];
    switch (c) {
      case '"': text += '"'; return true;
      case '\\': text += '\\'; return true;
      case '/': text += '/'; return true;
      case 'b': text += '\b'; return true;
      case 'f': text += '\f'; return true;
      case 'n': text += '\n'; return true;
      case 'r': text += '\r'; return true;
      case 't': text += '\t'; return true;
      case 'u': return read_code_point(text);
      default: return false;
    }
  }

  // \uXXXX outside the surrogates (a pair is left to the library), as UTF-8.
  bool read_code_point(std::string& text) {
    if (at_ + 4 > s_.size()) return false;
    unsigned point = 0;
    for (int i = 0; i < 4; ++i) {
      char h = s_[at_++];
      unsigned digit = h >= '0' && h <= '9'   ? h - '0'
                       : h >= 'a' && h <= 'f' ? h - 'a' + 10
                       : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                              : 16;
      if (digit == 16) return false;
      point = point * 16 + digit;
    }
    if (point >= 0xD800 && point <= 0xDFFF) return false;
    if (point < 0x80) {
      text += static_cast<char>(point);
    } else if (point < 0x800) {
      text += static_cast<char>(0xC0 | (point >> 6));
      text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (point >> 12));
      text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (point & 0x3F));
    }
    return true;
  }

  // One character of well-formed UTF-8: no overlong form, no surrogate, none past U+10FFFF.
  bool read_utf8(std::string& text) {
    unsigned char lead = peek();
    std::size_t size = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      size = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      size = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (at_ + size > s_.size()) return false;
    for (std::size_t i = 1; i < size; ++i) {
      auto c = static_cast<unsigned char>(s_[at_ + i]);
      if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
    }
    text.append(s_.substr(at_, size));
    at_ += size;
    return true;
  }

  std::string_view s_;
  std::size_t at_ = 0;
};

// An event line exactly as the writer writes it: the kind's members in the order of their
// names, each value in the compact form. Such a line is read member after member against the
// kind's names in that order, each value straight into the event, with nothing looked up by
// name; an optional member may be missing. False for any other line (another order, another
// member, a value out of its range, a text without a PC form), which the flat reader then reads
// as the library does and whose fault it names.
class WrittenEventReader : FlatReader {
 public:
  WrittenEventReader(std::string_view line, FlatText& scratch)
      : FlatReader(line), scratch_(scratch) {}

  // A member's name as it stands in the line, `"name":` (with the comma before it where it is
  // not the first), matched eight bytes at a time.
  class Mark {
   public:
    Mark() = default;
    explicit Mark(std::string_view token) : size_(token.size()) {
      std::array<char, 8 * words_most> padded{};
      token.copy(padded.data(), std::min(token.size(), padded.size()));
      for (std::size_t i = 0; i < words_most; ++i)
        std::memcpy(&words_[i], padded.data() + 8 * i, 8);
      if (size_ >= 8) std::memcpy(&tail_, token.data() + size_ - 8, 8);
      mask_ = size_ >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size_)) - 1;
      if (std::endian::native != std::endian::little)
        mask_ = ~std::uint64_t{0} << (64 - 8 * std::min<std::size_t>(size_, 8));
    }
    // Whether the bytes from `at` begin with it.
    bool begins(std::string_view bytes, std::size_t at) const {
      std::size_t left = bytes.size() - at;
      if (left < size_ || size_ > 8 * words_most) return false;
      const char* p = bytes.data() + at;
      if (left < 8) {
        for (std::size_t i = 0; i < size_; ++i)
          if (p[i] != reinterpret_cast<const char*>(words_.data())[i]) return false;
        return true;
      }
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      if ((w & mask_) != (words_[0] & mask_)) return false;
      for (std::size_t i = 1; 8 * (i + 1) <= size_; ++i) {
        std::memcpy(&w, p + 8 * i, 8);
        if (w != words_[i]) return false;
      }
      if (size_ > 8 && size_ % 8 != 0) {
        std::memcpy(&w, p + size_ - 8, 8);
        if (w != tail_) return false;
      }
      return true;
    }
    std::size_t size() const { return size_; }

   private:
    static constexpr std::size_t words_most = 4;  // a name of up to 28 letters
    std::array<std::uint64_t, words_most> words_{};
    std::uint64_t tail_ = 0, mask_ = 0;
    std::size_t size_ = 0;
  };

  template <class E>
  struct Step {
    std::string_view name;
    bool optional;
    bool (*read)(WrittenEventReader&, E&);
    Mark first{}, later{};  // the name as the first member, and after a comma
  };

  // The members of the kind in the writer's order, its values' readers beside them.
  template <class E>
  static const std::vector<Step<E>>& steps() {
    static const std::vector<Step<E>> steps = [] {
      std::vector<Step<E>> made;
      add_steps<E>(made, std::make_index_sequence<std::tuple_size_v<decltype(E::fields())>>{});
      made.push_back({"kind", false, &read_kind_name<E>});
      made.push_back({"seq", false, &read_seq<E>});
      std::sort(made.begin(), made.end(),
                [](const auto& a, const auto& b) { return a.name < b.name; });
      for (Step<E>& step : made) {
        const std::string token = "\"" + std::string(step.name) + "\":";
        step.first = Mark(token);
        step.later = Mark("," + token);
      }
      return made;
    }();
    return steps;
  }

  template <class E>
  bool read(E& event) {
    if (!eat('{')) return false;
    bool first = true;
    for (const Step<E>& step : steps<E>()) {
      const Mark& mark = first ? step.first : step.later;
      if (!mark.begins(s_, at_)) {
        if (step.optional) continue;
        return false;
      }
      at_ += mark.size();
      if (!step.read(*this, event)) return false;
      first = false;
    }
    return eat('}') && at_ == s_.size();
  }

  long long seq() const { return seq_; }

 private:
  template <class E, std::size_t... I>
  static void add_steps(std::vector<Step<E>>& steps, std::index_sequence<I...>) {
    (add_step<E, I>(steps), ...);
  }
  template <class E, std::size_t I>
  static void add_step(std::vector<Step<E>>& steps) {
    constexpr auto f = std::get<I>(E::fields());
    using Value = std::remove_cvref_t<decltype(std::declval<E&>().*(f.member))>;
    if constexpr (std::is_same_v<Value, members::StationIdentity>) {
      steps.push_back({"callsign", false, &read_part<E, I, &members::StationIdentity::callsign>});
      steps.push_back({"name", false, &read_part<E, I, &members::StationIdentity::name>});
      steps.push_back({"location", false, &read_part<E, I, &members::StationIdentity::location>});
      steps.push_back({"state_zip", false, &read_part<E, I, &members::StationIdentity::state_zip>});
    } else {
      constexpr bool optional = std::is_same_v<Value, std::optional<std::string>> ||
                                std::is_same_v<Value, IdentitySource>;
      steps.push_back({f.name, optional, &read_field<E, I>});
    }
  }
  template <class E, std::size_t I>
  static bool read_field(WrittenEventReader& r, E& event) {
    constexpr auto f = std::get<I>(E::fields());
    return r.value(event.*(f.member), f.high);
  }
  template <class E, std::size_t I, std::string members::StationIdentity::*Part>
  static bool read_part(WrittenEventReader& r, E& event) {
    constexpr auto f = std::get<I>(E::fields());
    return r.text((event.*(f.member)).*Part);
  }
  template <class E>
  static bool read_kind_name(WrittenEventReader& r, E&) {
    std::string_view kind;
    return r.word(kind) && kind == E::journal_name;
  }
  template <class E>
  static bool read_seq(WrittenEventReader& r, E&) {
    FlatValue number;
    if (peek_is_digit(r) && r.read_whole(number) && number.whole >= 1 &&
        number.whole <= 1LL << 40) {
      r.seq_ = number.whole;
      return true;
    }
    return false;
  }
  static bool peek_is_digit(const WrittenEventReader& r) {
    return r.peek() >= '1' && r.peek() <= '9';
  }

  // A word of the journal's own (a kind, a list's name), plain; any other is left to the flat
  // reader, and so is a word written with escapes.
  bool word(std::string_view& out) {
    if (!read_text(scratch_) || !scratch_.plain) return false;
    out = scratch_.raw;
    return true;
  }

  // A text into PC bytes: a plain one as it stands, any other converted.
  bool text(std::string& out) {
    if (!read_text(scratch_)) return false;
    if (scratch_.plain) {
      out = std::string(scratch_.raw);
      return true;
    }
    std::string fault;
    std::optional<std::string> bytes = console::utf8_to_cp437(scratch_.utf8, fault);
    if (!bytes) return false;
    out = std::move(*bytes);
    return true;
  }
  bool value(std::string& out, int) { return text(out); }
  bool value(std::optional<std::string>& out, int) { return text(out.emplace()); }
  bool value(int& out, int high) {
    FlatValue number;
    if (!peek_is_digit(*this) || !read_whole(number) || number.whole > high) return false;
    out = static_cast<int>(number.whole);
    return true;
  }
  bool value(bool& out, int) {
    FlatValue truth;
    if (!read_value(truth) || truth.kind != FlatValue::Kind::truth) return false;
    out = truth.whole != 0;
    return true;
  }
  bool value(IdentitySource& out, int) {
    std::string_view from;
    if (!word(from) || from != "licences") return false;
    out = IdentitySource::licences;
    return true;
  }
  bool value(TrafficKind& out, int) {
    std::string_view list;
    if (!word(list)) return false;
    for (int i = 0; i < 3; ++i)
      if (list == list_names[i]) {
        out = static_cast<TrafficKind>(i);
        return true;
      }
    return false;
  }
  bool value(std::vector<std::string>& out, int) {
    if (!eat('[')) return false;
    if (eat(']')) return true;
    do {
      if (!text(out.emplace_back())) return false;
    } while (eat(','));
    return eat(']');
  }

  FlatText& scratch_;
  long long seq_ = 0;
};

// The reader of a written event line for each kind, in the variant's order: it reads the
// event in place at the end of the net's events, and takes it out again where the line is not
// as written.
template <class E>
bool read_written(std::string_view line, FlatText& scratch, std::vector<Event>& events,
                  long long& seq) {
  WrittenEventReader reader(line, scratch);
  if (!reader.read(std::get<E>(events.emplace_back(std::in_place_type<E>)))) {
    events.pop_back();
    return false;
  }
  seq = reader.seq();
  return true;
}
template <size_t... I>
constexpr auto make_written_readers(std::index_sequence<I...>) {
  return std::array<bool (*)(std::string_view, FlatText&, std::vector<Event>&, long long&),
                    sizeof...(I)>{&read_written<std::variant_alternative_t<I, Event>>...};
}
constexpr auto written_readers =
    make_written_readers(std::make_index_sequence<std::variant_size_v<Event>>{});

// The kind the line names; its reader checks that it is the line's "kind" member.
std::optional<std::size_t> kind_named(std::string_view line) {
  // Looked for from its letter, which few bytes of a line are, where every name and text
  // starts with a quote.
  constexpr std::string_view kind_member = "kind\":\"";
  std::size_t at = line.find(kind_member);
  if (at == std::string_view::npos) return std::nullopt;
  at += kind_member.size();
  std::size_t end = line.find('"', at);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view kind = line.substr(at, end - at);
  for (std::size_t i = 0; i < event_kind_names.size(); ++i)
    if (kind == event_kind_names[i]) return i;
  return std::nullopt;
}

// Checks the event read last into the last net's events and applies it, writing its log
// lines to `log` where there is one; one that cannot be taken is taken out again.
void take_read_event(long long seq, std::string_view kind, std::vector<JournalNet>& nets,
                     NetState& state, console::PrintChannel* log) {
  std::vector<Event>& events = nets.back().events;
  const Event& event = events.back();
  std::string fault;
  long long due = static_cast<long long>(events.size());
  if (seq != due)
    fault = "sequence " + std::to_string(seq) + " where " + std::to_string(due) + " was due";
  else if (state.closed)
    fault = "an event after the net's close";
  else if (std::string why = event_fault(state, event); !why.empty())
    fault = "a " + std::string(kind) + " no screen could have made here: " + why;
  if (!fault.empty()) {
    events.pop_back();
    throw BadLine{fault};
  }
  apply_and_log(state, event, log);
}

// Takes one event line (its object read) into the last net read.
template <class Object>
void take_event(const Object& o, std::vector<JournalNet>& nets, NetState& state,
                console::PrintChannel* log) {
  if (nets.empty()) throw BadLine{"an event before the journal's header"};
  std::string kind = text_field(o, "kind");
  long long seq = whole_field(o, "seq", 1, 1LL << 40);
  long long due = static_cast<long long>(nets.back().events.size()) + 1;
  if (seq != due)
    throw BadLine{"sequence " + std::to_string(seq) + " where " + std::to_string(due) + " was due"};
  nets.back().events.push_back(event_from(kind, o));
  take_read_event(seq, kind, nets, state, log);
}

// An event line as the writer writes it, read straight into its event; false for any other.
bool take_written_event(std::string_view line, std::vector<JournalNet>& nets, NetState& state,
                        console::PrintChannel* log) {
  static thread_local FlatText scratch;
  if (nets.empty()) return false;
  std::optional<std::size_t> kind = kind_named(line);
  long long seq = 0;
  if (!kind || !written_readers[*kind](line, scratch, nets.back().events, seq)) return false;
  take_read_event(seq, event_kind_names[*kind], nets, state, log);
  return true;
}

// Takes one line's object: a header starts a net, any other line is an event of the last.
template <class Object>
void take_object(const Object& o, std::vector<JournalNet>& nets, NetState& state,
                 console::PrintChannel* log) {
  if (const auto* tag = member_named(o, "journal")) {
    if (!is_tag(*tag)) throw BadLine{"not a TallyNet net journal"};
    nets.push_back({header_from(o), {}});
    state.clear();
    state.net = nets.back().header.net;
    return;
  }
  take_event(o, nets, state, log);
}

// Takes one line into the nets read so far. A line in the compact form the program writes is
// read without the JSON library's tree; any other line through it.
void take_line(std::string_view line, LineParser parser, std::vector<JournalNet>& nets,
               NetState& state, console::PrintChannel* log) {
  if (line.size() > max_journal_line) throw BadLine{"longer than any line of a journal"};
  if (parser == LineParser::written_first && take_written_event(line, nets, state, log)) return;
  static thread_local FlatLine flat;
  if (parser != LineParser::general && FlatReader(line).read(flat))
    return take_object(flat, nets, state, log);
  json o = json::parse(line, nullptr, false);
  if (o.is_discarded() || !o.is_object()) throw BadLine{"not a JSON object"};
  take_object(o, nets, state, log);
}

}  // namespace

std::optional<JournalLineMark> mark_of_journal_line(std::string_view line) {
  json o = json::parse(line, nullptr, false);
  if (o.is_discarded() || !o.is_object()) return std::nullopt;
  if (o.contains("journal")) return JournalLineMark{true, 0, false};
  auto seq = o.find("seq");
  auto kind = o.find("kind");
  if (seq == o.end() || !seq->is_number_integer() || kind == o.end() || !kind->is_string())
    return std::nullopt;
  return JournalLineMark{false, seq->get<long>(), kind->get<std::string>() == "net_closed"};
}

// Only an upper-case ".LOG" at the end is replaced; another name keeps all its characters, so
// NOTALOG gives NOTALOG.JNL.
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
  // dump() escapes line ends inside texts, so the "\n" added here is the only one and a record
  // stays on one line.
  return o.dump() + "\n";
}

std::string journal_event_line(long seq, const Event& event) {
  return std::visit([&](const auto& e) { return event_line(seq, kind_name(event), e); }, event);
}

std::string JournalFold::take(std::string_view line) {
  if (!fault_.empty()) return fault_;
  ++lines_;
  try {
    take_line(line, parser_, nets_, state_, log_);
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
