/*
 * Turns the bytes of a net log into one NetSummary per net and renders those as a text report or
 * as CSV. LogReader first splits the whole log into lines, then takes them in order: a line of
 * entry 1 opens a net, and other lines go to read_record, whose handlers pull the rest of their
 * record through next(). The handlers share the read position and the newest net, along with its
 * listings and handled items, which let traffic be counted by item. The first line that fits
 * nothing throws a CommandFault. Text stays in PC bytes until the report functions convert it.
 */
#include "commands/net_report.h"

#include "commands/command_fault.h"
#include "commands/csv.h"
#include "commands/log_lines.h"
#include "console/cp437.h"
#include "members/member_record.h"

namespace commands {
namespace {

// How each list's handling is logged, and what it appends to the item itself.
struct Handling {
  std::string_view heading;
  // Stands between the item and the station in the log's detail line; handle_item puts item_clause
  // in its place in the text it remembers.
  std::string_view log_clause;
  std::string_view item_clause;
  // What must follow the DTG at the very end of the detail line; it is cut off before the DTG is
  // looked for.
  std::string_view tail;
};
// The index is the list number, so the order must agree with list_of and with NetSummary::traffic.
constexpr std::array<Handling, 3> handlings = {{
    {"* PRIORITY TRAFFIC HANDLED", " PASSED TO ", " Passed To ", ""},
    {"* ROUTINE TRAFFIC HANDLED", " PASSED TO ", " PASSED TO ", " "},
    {"* CONTACT", "  CONTACTED ", " CONTACTED ", " "},
}};

// The blanks at the ends of these texts belong to the match, and what follows them is cut out by
// their size.
constexpr std::string_view check_in_status = "   * IN ";
constexpr std::string_view closed_status = "* CLOSED STATION ";
constexpr std::string_view added_traffic = "* ADDED TRAFFIC  ";
constexpr std::string_view net_closed = "* NET CLOSED ";
constexpr std::array<std::string_view, 4> header_lines = {
    "NET DESIGNATOR - ", "NET CALL - ", "NET OPEN DTG - ", "NET CONTROL STATION - "};
// The part of the opening DTG that later lines repeat: "100800Z" of "100800Z JAN 88".
constexpr size_t dtg_width = 7;
constexpr char end_of_text = 26;  // Ctrl-Z

// substr stops at the end of the text, so a text shorter than the start compares unequal instead
// of reading past it.
bool starts_with(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// The list a traffic line goes to by its first character, or -1.
int list_of(char first) { return first == 'P' ? 0 : first == 'R' ? 1 : first == 'C' ? 2 : -1; }

// One traffic line of a check-in, where it stands in the summary, and its list.
struct ListedLine {
  size_t list;
  size_t start;
  // One past the line's last character, so end - start is its length.
  size_t end;
};

// The lines listed at check-in run together in the summary, each after one blank (priority),
// two (routine) or three (contacts), and three blanks end it. A line typed with blanks at its
// end leaves more blanks before the next one, so a line may start wherever at least that many
// blanks stand before its letter; the first starts after exactly that many. Every real start
// is among these, so a handling that names a longer line can only join them, never split.
std::vector<ListedLine> listed_lines(std::string_view summary) {
  // For " P-1 AUSTIN  R-2 HOUSTON   C-3 W5ABC   " the lines start at 1, 13 and 27 and end at 11,
  // 24 and 36.
  std::vector<ListedLine> lines;
  for (size_t i = 0; i < summary.size(); ++i) {
    int list = list_of(summary[i]);
    if (list < 0) continue;
    // Lists 0, 1 and 2 need one, two and three blanks before their letter.
    size_t lead = static_cast<size_t>(list) + 1;
    size_t blanks = 0;
    while (blanks < i && summary[i - 1 - blanks] == ' ') ++blanks;
    // When the blanks reach back to the start of the summary this is the first line, and its count
    // must be exact. A letter inside a word has no blank before it and drops out here.
    if (blanks == i ? blanks != lead : blanks < lead) continue;
    // Only the separator is taken off the line before; further blanks stay part of its text, as
    // they were typed.
    if (!lines.empty()) lines.back().end = i - lead;
    // A provisional end that leaves out the three closing blanks. It holds for the last line only,
    // since the next start found overwrites it. The size test keeps the end from falling before
    // the start.
    size_t end = summary.size() >= i + 3 ? summary.size() - 3 : summary.size();
    lines.push_back({static_cast<size_t>(list), i, end});
  }
  return lines;
}

// The listing of one check-in: the start of its items (the callsign as the check-in took
// it and a blank), its summary, and its lines as they were read.
struct CheckInListing {
  std::string item_start;
  std::string summary;
  std::vector<ListedLine> lines;
  // The text from the start of one line to the end of another, with the blanks between them when
  // they differ. The view points into this listing's own summary, so it must not be kept once the
  // listing moves or goes.
  std::string_view text(size_t first, size_t last) const {
    return std::string_view(summary).substr(lines[first].start,
                                            lines[last].end - lines[first].start);
  }
};

// The callsign as the check-in took it: a member's at its full width, a stranger's filled
// with blanks when it has 3 to 6 characters.
std::string entry_callsign(const Identity& identity) {
  bool stranger = identity.name == "???" && identity.location == "???";
  size_t length = identity.callsign.size();
  // "W1ABC" becomes "W1ABC  ", so a member's item starts with seven characters and the blank that
  // check_in adds. A stranger's callsign outside 3 to 6 characters falls through unchanged.
  if (!stranger || (length >= 3 && length <= 6)) return members::fit_to_width(identity.callsign, 7);
  return identity.callsign;
}

std::string comment_prefix(std::string_view callsign) {
  std::string line(callsign);
  // Columns count from 1, so the next character goes to column size + 1, and next_zone less size
  // less 1 is the number of blanks to fill. If the next zone after a five-character callsign began
  // at column 15, that would be 15 - 5 - 1 = 9 blanks.
  line.append(static_cast<size_t>(next_zone(static_cast<int>(line.size()) + 1)) - line.size() - 1,
              ' ');
  line += " Comments ";
  line.append(static_cast<size_t>(next_zone(static_cast<int>(line.size()) + 1)) - line.size() - 1,
              ' ');
  return line;
}

// Reads one log once: read() moves the nets out at its end. The lines are views into the caller's
// bytes, which must outlive the reader, while the summaries hold their own strings.
class LogReader {
 public:
  // name_ has to be set before the split, because split_lines may already fail and the message
  // starts with the name. Line ends are therefore checked for the whole log before any record is
  // read.
  LogReader(std::string_view log, std::string_view name) : name_(name) { split_lines(log); }

  std::vector<NetSummary> read() {
    while (at_ < lines_.size()) {
      // Moving on before the line is handled makes at_ its number counted from 1, which is what
      // fail expects.
      std::string_view line = lines_[at_++];
      // Tested before open_, so a line of entry 1 starts another net even when the last one was
      // not closed; that one then keeps no closing DTG.
      if (starts_net(line)) {
        open_net(line);
      } else if (!open_) {
        fail(at_, "expected the check-in of entry 1, the net control station, that opens a net");
      } else {
        read_record(line);
      }
    }
    return std::move(nets_);
  }

 private:
  // The log ends at its last byte or at a Ctrl-Z, as showing it on the screen reads it.
  void split_lines(std::string_view log) {
    // Without a Ctrl-Z, find gives npos and substr keeps the whole log.
    log = log.substr(0, log.find(end_of_text));
    for (size_t at = 0; at < log.size();) {
      size_t end = log.find('\n', at);
      if (end == std::string_view::npos) {
        fail(lines_.size() + 1, "the line has no line end: the log was cut inside it");
      }
      // The first test covers an LF at the very start of a line, where the byte before it belongs
      // to another line or does not exist.
      if (end == at || log[end - 1] != '\r') {
        fail(lines_.size() + 1, "the line ends in LF alone, not in CR LF as a net log's lines do");
      }
      // Leaves out the CR as well: for "AB\r\n" at 0 the LF is at 3 and the length is 3 - 1 - 0 =
      // 2. An empty line stays in the list as an empty view, so the numbering holds.
      lines_.push_back(log.substr(at, end - 1 - at));
      at = end + 1;
    }
  }

  // It does not return, so callers may use an optional straight after testing it and failing.
  [[noreturn]] void fail(size_t line, const std::string& why) const {
    throw CommandFault(name_ + " line " + std::to_string(line) + ": " + why);
  }

  // The next line of the record being read.
  std::string_view next(std::string_view record) {
    // The line named is the last one of the log, since nothing was read after it.
    if (at_ == lines_.size()) fail(at_, "the log ends inside " + std::string(record));
    return lines_[at_++];
  }

  // Needs a net in nets_; read() passes lines to the record handlers only after open_net has added
  // one.
  NetSummary& net() { return nets_.back(); }

  // " n . " and the identity: a check-in, or a line of the closing member list.
  struct NumberedIdentity {
    int number;
    Identity identity;
  };
  // Nothing means the line has another shape and the caller may try other records. Once a number
  // and ". " are there, the line is taken for an entry, and an identity that cannot be parsed
  // stops the reading.
  std::optional<NumberedIdentity> numbered_identity(std::string_view line) const {
    std::optional<LeadingNumber> number = leading_number(line);
    if (!number) return std::nullopt;
    // next_column counts from 1 and offsets from 0. With next_column 4 the dot is at offset 3 and
    // the identity at offset 5, which is column 6, the column passed with it.
    size_t dot = static_cast<size_t>(number->next_column) - 1;
    if (line.substr(dot, 2) != ". ") return std::nullopt;
    std::optional<Identity> identity =
        parse_identity(line.substr(dot + 2), number->next_column + 2);
    if (!identity) fail(at_, "expected the number, the callsign and the station's fields");
    return NumberedIdentity{number->value, *identity};
  }

  // Number 1 is enough to tell an opening from a check-in, because check_in expects 2 or more once
  // the control station is entered. The member list also begins with entry 1, but close_net reads
  // it before this test could see it.
  bool starts_net(std::string_view line) const {
    std::optional<LeadingNumber> number = leading_number(line);
    return number && number->value == 1 && line.substr(number->next_column - 1, 2) == ". ";
  }

  void open_net(std::string_view line) {
    // The optional can be used unchecked: starts_net has already found the number and ". ", and a
    // bad identity throws.
    Identity ncs = numbered_identity(line)->identity;
    nets_.emplace_back();
    open_ = true;
    // Handled items and listings belong to one net; left over, they would make the same item in
    // the next net look handled before.
    handled_.fill({});
    listings_.clear();
    if (!next("the net control station's check-in").empty())
      fail(at_, "expected the net control station's empty status line");
    std::array<std::string, 4> values;
    // The four header lines must come in this order, as values is filled by their index.
    for (size_t i = 0; i < header_lines.size(); ++i) {
      std::string_view header = next("the net's header");
      if (!starts_with(header, header_lines[i]))
        fail(at_, "expected the header line \"" + std::string(header_lines[i]) + "\"");
      values[i] = header.substr(header_lines[i].size());
    }
    net().designator = values[0];
    net().net_call = values[1];
    net().opening_dtg = values[2];
    net().ncs = values[3];
    // A shorter opening DTG narrows what is looked for at the end of this net's detail and comment
    // lines: "0800Z" gives 5, "100800Z JAN 88" gives 7.
    dtg_length_ = std::min(dtg_width, values[2].size());
    // The control station is entry 1 with the opening DTG as its check-in. It gets no listing, so
    // listings_ holds one fewer than check_ins.
    net().check_ins.push_back(row_of(1, ncs, values[2].substr(0, dtg_length_), ""));
  }

  static CheckInRow row_of(int n, const Identity& identity, std::string dtg, std::string summary) {
    return CheckInRow{n,
                      identity.callsign,
                      identity.name,
                      identity.location,
                      identity.state_zip,
                      std::move(dtg),
                      std::move(summary),
                      ""};
  }

  void read_record(std::string_view line) {
    // Entries are tried first and comments last, because a comment line is known only by the
    // callsigns already entered. Each handler reads the remaining lines of its record, so the next
    // line seen here starts a new one.
    if (std::optional<NumberedIdentity> entry = numbered_identity(line)) return check_in(*entry);
    if (line == "* ROGERED") return;
    for (size_t list = 0; list < handlings.size(); ++list)
      if (line == handlings[list].heading) return handle_item(list);
    if (line == "* STATION CLOSING") return close_station();
    if (starts_with(line, added_traffic)) return add_traffic(line);
    if (line == "* MISTAKEN ENTRY ") return correct_entry();
    if (starts_with(line, net_closed)) return close_net(line);
    if (is_comment(line)) return;
    fail(at_, "not a record of a net log");
  }

  void check_in(const NumberedIdentity& entry) {
    // Rows are only ever added, so the entry number is always the row's index plus one;
    // correct_entry relies on this.
    int expected = static_cast<int>(net().check_ins.size()) + 1;
    if (entry.number != expected)
      fail(at_, "a check-in numbered " + std::to_string(entry.number) + " where " +
                    std::to_string(expected) + " was next");
    std::string summary(next("a check-in record"));
    std::string_view status = next("a check-in record");
    if (!starts_with(status, check_in_status) || status.size() <= check_in_status.size() ||
        status.back() != ' ')
      fail(at_, "expected the check-in's status line \"   * IN \", the DTG and a blank");
    // In "   * IN 100837Z " the prefix takes 8 of 16 characters and the last is a blank, which
    // leaves 16 - 8 - 1 = 7 for the DTG.
    std::string dtg(
        status.substr(check_in_status.size(), status.size() - check_in_status.size() - 1));
    CheckInListing listing{entry_callsign(entry.identity) + " ", summary, listed_lines(summary)};
    // A first count, which join_listed_lines lowers when a handling shows that several of these
    // lines are one.
    for (const ListedLine& line : listing.lines) ++net().traffic[line.list].listed;
    listings_.push_back(std::move(listing));
    net().check_ins.push_back(row_of(entry.number, entry.identity, dtg, summary));
  }

  // The DTG and what stands before it at the end of a detail line; nothing when it is not there.
  std::optional<std::string_view> before_dtg(std::string_view text, std::string_view& dtg) const {
    // There must be room for the DTG and the blank before it; dtg is set only when both are there.
    if (text.size() < dtg_length_ + 1 || text[text.size() - dtg_length_ - 1] != ' ')
      return std::nullopt;
    dtg = text.substr(text.size() - dtg_length_);
    return text.substr(0, text.size() - dtg_length_ - 1);
  }

  void handle_item(size_t list) {
    const Handling& kind = handlings[list];
    std::string_view detail = next("a handled-traffic record");
    std::string_view dtg;
    std::optional<std::string_view> handled;
    if (detail.size() >= kind.tail.size() &&
        detail.substr(detail.size() - kind.tail.size()) == kind.tail)
      handled = before_dtg(detail.substr(0, detail.size() - kind.tail.size()), dtg);
    if (!handled)
      fail(at_,
           "expected the item, \"" + std::string(kind.log_clause) + "\", the station and the DTG");
    // An item handled again carries its earlier clauses: the longest earlier text it goes on from.
    std::string* earlier = nullptr;
    // Once "P-1 AUSTIN PASSED TO W1AA 100900Z" is remembered as "P-1 AUSTIN Passed To W1AA
    // 100900Z", a second handling logs that text followed by " PASSED TO " and the next station.
    // The match shows it is the same item.
    for (std::string& text : handled_[list]) {
      std::string start = text + std::string(kind.log_clause);
      if (handled->size() > start.size() && starts_with(*handled, start) &&
          (earlier == nullptr || text.size() > earlier->size()))
        earlier = &text;
    }
    // For a known item the new clause starts where the earlier text ends. For a new one the last
    // occurrence counts, so the same words inside the item stay part of it.
    size_t clause = earlier ? earlier->size() : handled->rfind(kind.log_clause);
    if (clause == std::string_view::npos || handled->size() == clause + kind.log_clause.size())
      fail(at_,
           "expected the item, \"" + std::string(kind.log_clause) + "\", the station and the DTG");
    // Built as the next handling will carry it, with the item's own clause and the DTG but without
    // the tail.
    std::string now = std::string(handled->substr(0, clause)) + std::string(kind.item_clause) +
                      std::string(handled->substr(clause + kind.log_clause.size())) + " " +
                      std::string(dtg);
    // earlier points into handled_[list], so it must be used before anything is added there. A
    // repeated handling replaces the text and leaves the counts alone.
    if (earlier) {
      *earlier = now;
    } else {
      handled_[list].push_back(now);
      ++net().traffic[list].handled;
      join_listed_lines(list, handled->substr(0, clause));
    }
  }

  // An item handled for the first time names its line exactly. When that line spans several
  // lines as its summary was read, the blanks before their letters were the operator's own:
  // they are one line, counted once.
  void join_listed_lines(size_t list, std::string_view item) {
    // All listings are searched for an exact line before any is joined, since a callsign may have
    // checked in more than once and a later listing may hold the line as it stands.
    for (const CheckInListing& listing : listings_) {
      if (!starts_with(item, listing.item_start)) continue;
      for (size_t i = 0; i < listing.lines.size(); ++i)
        if (listing.lines[i].list == list &&
            listing.text(i, i) == item.substr(listing.item_start.size()))
          return;
    }
    for (CheckInListing& listing : listings_) {
      if (!starts_with(item, listing.item_start)) continue;
      std::string_view line = item.substr(listing.item_start.size());
      std::vector<ListedLine>& lines = listing.lines;
      for (size_t i = 0; i < lines.size(); ++i) {
        // Only the first line of a span must be of the handled list; the lines it takes in may
        // have been read as any list.
        for (size_t j = i + 1; lines[i].list == list && j < lines.size(); ++j) {
          if (listing.text(i, j) != line) continue;
          // Each line taken in comes off the list it was counted in, and the first keeps its
          // count. "R-2 DALLAS  RED CROSS" is first read as two routine lines and goes from 2
          // listed to 1.
          for (size_t k = i + 1; k <= j; ++k) --net().traffic[lines[k].list].listed;
          // The end has to be copied before the erase, which removes lines[j].
          lines[i].end = lines[j].end;
          lines.erase(lines.begin() + static_cast<long>(i) + 1,
                      lines.begin() + static_cast<long>(j) + 1);
          return;
        }
      }
    }
  }

  // The first entry of the callsign, as the program finds a station on the roster.
  CheckInRow& entry_of(const Identity& identity) {
    // Compares the callsign as last corrected. The reference holds only until the next check-in,
    // which may move the rows.
    for (CheckInRow& row : net().check_ins)
      if (row.callsign == identity.callsign) return row;
    fail(at_, "no station of the callsign " + console::cp437_to_utf8(identity.callsign) +
                  " has checked in");
  }

  Identity identity_line(std::string_view record) {
    std::optional<Identity> identity = parse_identity(next(record), 1);
    if (!identity) fail(at_, "expected the callsign and the station's fields");
    return *identity;
  }

  void close_station() {
    CheckInRow& row = entry_of(identity_line("a station-closing record"));
    std::string_view status = next("a station-closing record");
    if (!starts_with(status, closed_status) || status.size() <= closed_status.size() ||
        status.back() != ' ')
      fail(at_, "expected the status line \"* CLOSED STATION \", the DTG and a blank");
    // Must come before the DTG is stored: an empty one means a first closing. Closing again
    // updates the DTG without counting the station twice.
    if (row.closed_dtg.empty()) ++net().stations_closed;
    row.closed_dtg = status.substr(closed_status.size(), status.size() - closed_status.size() - 1);
  }

  void add_traffic(std::string_view line) {
    // The prefix has 17 characters, so the rest begins at column 18. The DTG is checked for but
    // not kept.
    if (!after_zone_advance(line.substr(added_traffic.size()),
                            static_cast<int>(added_traffic.size()) + 1))
      fail(at_, "expected \"* ADDED TRAFFIC  \" and the DTG at the next zone");
    CheckInRow& row = entry_of(identity_line("an added-traffic record"));
    std::string summary(next("an added-traffic record"));
    // An unchanged summary means nothing was added, so nothing is counted.
    if (summary != row.summary) {
      std::string start = row.summary + " ";
      // The letter right after the old summary and one blank decides the list; a summary that does
      // not go on from the old one gives -1.
      int list = summary.size() > start.size() && starts_with(summary, start)
                     ? list_of(summary[start.size()])
                     : -1;
      if (list < 0)
        fail(at_, "expected the station's earlier summary, a blank and a line starting P, R or C");
      // The record adds one line, so it is counted directly and the listing from the check-in
      // stays as it was.
      ++net().traffic[list].listed;
      // The next addition is compared with this longer summary.
      row.summary = summary;
    }
    next("an added-traffic record");  // the status line, unchanged by added traffic
  }

  void correct_entry() {
    std::string_view line = next("a mistaken-entry record");
    std::optional<LeadingNumber> number = leading_number(line);
    std::optional<std::string_view> rest;
    // Here the identity stands at the next zone after the number, not after ". ", so its column is
    // worked out with next_zone.
    if (number)
      rest = after_zone_advance(line.substr(number->next_column - 1), number->next_column);
    std::optional<Identity> identity;
    if (rest) identity = parse_identity(*rest, next_zone(number->next_column));
    if (!identity) fail(at_, "expected the entry number, the callsign and the station's fields");
    // Both bounds must hold before the number less one is used as an index.
    if (number->value < 1 || number->value > static_cast<int>(net().check_ins.size()))
      fail(at_, "entry " + std::to_string(number->value) + " has not checked in");
    CheckInRow& row = net().check_ins[number->value - 1];
    // The record repeats the summary only for an entry that has one, so the stored row decides how
    // many lines to read.
    if (!row.summary.empty()) next("a mistaken-entry record");
    next("a mistaken-entry record");  // the status line, unchanged by the correction
    // Only the identity changes. listings_ keeps the callsign of the check-in, which is how
    // handled items start.
    row.callsign = identity->callsign;
    row.name = identity->name;
    row.location = identity->location;
    row.state_zip = identity->state_zip;
  }

  bool is_comment(std::string_view line) {
    for (const CheckInRow& row : net().check_ins) {
      std::string prefix = comment_prefix(row.callsign);
      // The exact length keeps a longer line that merely starts this way from passing as a comment
      // heading.
      if (starts_with(line, prefix) && line.size() == prefix.size() + dtg_length_) {
        next("a comment record");  // the comment itself: any text
        ++net().comments;
        return true;
      }
    }
    return false;
  }

  void close_net(std::string_view line) {
    std::optional<std::string_view> dtg =
        after_zone_advance(line.substr(net_closed.size()), static_cast<int>(net_closed.size()) + 1);
    if (!dtg) fail(at_, "expected \"* NET CLOSED \" and the DTG at the next zone");
    net().closing_dtg = std::string(*dtg);
    open_ = false;
    // A log may end right after the closing line, without a member list.
    if (at_ == lines_.size()) return;
    if (next("the member list") != "   <NET MEMBERS>") fail(at_, "expected \"   <NET MEMBERS>\"");
    // The member list names every entry once; a log cut short keeps the net closed.
    for (int n = 1; n <= static_cast<int>(net().check_ins.size()) && at_ < lines_.size(); ++n) {
      // The entries are read only to check their numbers; the rows already hold the stations.
      std::optional<NumberedIdentity> member = numbered_identity(next("the member list"));
      if (!member || member->number != n)
        fail(at_, "expected entry " + std::to_string(n) + " of the member list");
    }
  }

  std::string name_;
  // Views into the log's bytes, without CR LF.
  std::vector<std::string_view> lines_;
  size_t at_ = 0;  // lines read so far: the number of the line just read
  std::vector<NetSummary> nets_;
  bool open_ = false;
  size_t dtg_length_ = dtg_width;
  std::array<std::vector<std::string>, 3> handled_;  // the texts of the items handled so far
  // One per check-in from entry 2 on, in order, for the open net.
  std::vector<CheckInListing> listings_;
};

std::string utf8(std::string_view bytes) { return console::cp437_to_utf8(bytes); }

std::string trimmed(std::string_view text) {
  // A text of blanks alone has no such position and gives an empty string, as does an empty one.
  size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string()
                                         : without_trailing_blanks(text.substr(start));
}

std::string report_line(std::string_view label, std::string_view value) {
  std::string line = "  " + std::string(label);
  // Values start at column 24. The longest label, "Net control station:", takes 20 characters
  // after the two blanks, which leaves one blank before its value.
  line.resize(23, ' ');
  return line + std::string(value) + "\n";
}

std::string traffic_line(std::string_view label, const TrafficCount& count) {
  return report_line(label, std::to_string(count.listed) + " listed, " +
                                std::to_string(count.handled) + " handled");
}

std::string net_block(const NetSummary& net, size_t n, size_t of, std::string_view log_name) {
  std::string text = "Net " + std::to_string(n) + " of " + std::to_string(of) + " in " +
                     std::string(log_name) + "\n";
  text += report_line("Net designator:", utf8(net.designator));
  text += report_line("Net call:", utf8(net.net_call));
  text += report_line("Opening DTG:", utf8(net.opening_dtg));
  text += report_line("Net control station:", utf8(net.ncs));
  text += report_line("Check-ins (QNI):", std::to_string(net.check_ins.size()));
  text += traffic_line("Priority traffic:", net.traffic[0]);
  text += traffic_line("Routine traffic:", net.traffic[1]);
  text += traffic_line("Contacts:", net.traffic[2]);
  text += report_line("Stations closed:", std::to_string(net.stations_closed));
  text += report_line("Comments:", std::to_string(net.comments));
  // A net without a closing DTG still gets its line, so every block has the same lines.
  text += report_line("Closing DTG:", net.closing_dtg ? utf8(*net.closing_dtg) : "not closed");
  return text;
}

}  // namespace

std::vector<NetSummary> read_net_log(std::string_view log, std::string_view log_name) {
  // The reader lives only for this expression; the nets returned do not refer to the log.
  return LogReader(log, log_name).read();
}

std::string report_text(const std::vector<NetSummary>& nets, std::string_view log_name) {
  if (nets.empty()) return std::string(log_name) + " holds no net\n";
  std::string text;
  for (size_t i = 0; i < nets.size(); ++i) {
    if (i > 0) text += "\n";
    text += net_block(nets[i], i + 1, nets.size(), log_name);
  }
  return text;
}

std::string report_csv(const std::vector<NetSummary>& nets) {
  std::string csv = csv_row({"net", "entry", "callsign", "name", "location", "state_zip",
                             "check_in_dtg", "traffic_summary", "closed_dtg"});
  for (size_t i = 0; i < nets.size(); ++i) {
    for (const CheckInRow& row : nets[i].check_ins) {
      // The net's number is repeated on each row, because entry numbers start again at 1 in every
      // net. Padding is taken off the fields here, not in the rows, whose summaries add_traffic
      // compares blank for blank.
      csv += csv_row({std::to_string(i + 1), std::to_string(row.number), utf8(row.callsign),
                      utf8(without_trailing_blanks(row.name)),
                      utf8(without_trailing_blanks(row.location)),
                      utf8(without_trailing_blanks(row.state_zip)), utf8(row.check_in_dtg),
                      utf8(trimmed(row.summary)), utf8(row.closed_dtg)});
    }
  }
  return csv;
}

}  // namespace commands
