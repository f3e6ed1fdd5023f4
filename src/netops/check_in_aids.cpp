#include "netops/check_in_aids.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "members/callsign_distance.h"
#include "members/member_directory.h"
#include "netlog/log_records.h"
#include "netops/licence_texts.h"

namespace netops {
namespace {

std::string already_in_line(int n, const netlog::RosterEntry& entry) {
  std::string line = "ALREADY IN AS #" + std::to_string(n) + " AT " + entry.check_in_dtg;
  if (!entry.closed_dtg.empty()) line += netlog::closed_entry_mark;
  return line;
}

// The latest roster entry with this callsign, or 0.
int latest_entry_of(const netlog::NetRoster& roster, std::string_view callsign) {
  for (int n = roster.count(); n >= 1; --n) {
    if (roster.at(n).callsign == callsign) return n;
  }
  return 0;
}

// Appends the callsigns after the heading, one blank between them, as many as fit.
std::string listed(std::string heading, const std::vector<std::string>& callsigns) {
  for (size_t i = 0; i < callsigns.size(); ++i) {
    std::string_view gap = i == 0 ? "" : " ";
    // The first callsign that does not fit ends the list, even if a later, shorter one would.
    // After "MEMBERS: " and one callsign of 5 characters, another of 5 needs 9 + 5 + 1 + 5 = 20
    // columns.
    if (heading.size() + gap.size() + callsigns[i].size() > aid_width) break;
    heading.append(gap).append(callsigns[i]);
  }
  return heading;
}

// The member callsigns, blanks trimmed, in member-file order.
std::vector<std::string_view> member_callsigns(const members::MemberDirectory& directory) {
  std::vector<std::string_view> callsigns;
  for (int n = 1; n <= directory.record_count; ++n) {
    if (members::is_end_record(directory.at(n))) break;
    callsigns.push_back(members::trimmed_callsign(directory.at(n).callsign));
  }
  return callsigns;
}

// The member callsigns that contain the text: those that begin with it, then the others,
// each once, in member-file order.
std::vector<std::string> members_containing(const std::vector<std::string_view>& callsigns,
                                            std::string_view text) {
  std::vector<std::string> starting, inside;
  for (std::string_view callsign : callsigns) {
    size_t at = callsign.find(text);
    if (at == std::string_view::npos) continue;
    std::vector<std::string>& group = at == 0 ? starting : inside;
    if (std::find(group.begin(), group.end(), callsign) == group.end())
      group.emplace_back(callsign);
  }
  starting.insert(starting.end(), inside.begin(), inside.end());
  return starting;
}

bool is_member(const members::MemberDirectory& directory, std::string_view callsign) {
  for (int n = 1; n <= directory.record_count; ++n) {
    if (members::is_end_record(directory.at(n))) break;
    // Compared untrimmed, so the caller's callsign must be filled out as the member file's is.
    if (directory.at(n).callsign == callsign) return true;
  }
  return false;
}

// The callsign aid for the line's first item (what the check-in would take), with the
// members containing a text and those close to it found by the functions given.
template <class Containing, class CloseRanking>
std::string aid_line_for_item(const std::string& item, const netlog::NetRoster& roster,
                              Containing&& containing, CloseRanking&& close) {
  if (item.size() < 2) return {};
  if (int n = latest_entry_of(roster, members::pad_callsign(item)); n > 0)
    return already_in_line(n, roster.at(n));
  std::string_view text = members::trimmed_callsign(item);
  if (text.size() < 2) return {};
  std::vector<std::string> found = containing(text);
  if (!found.empty()) return listed("MEMBERS: ", found);
  if (text.size() < 3) return {};
  std::vector<std::string> ranked = close(text);
  return ranked.empty() ? std::string() : listed("CLOSE: ", ranked);
}

// Only a text shaped like a call is looked up: a digit in it and a letter at its end, as every
// call ends in its suffix; a call half typed ("KD9") has nothing to say yet.
bool shaped_like_a_call(std::string_view text) {
  std::string base = members::base_callsign(text);
  return base.size() >= 3 && base.find_first_of("0123456789") != std::string::npos &&
         base.back() >= 'A' && base.back() <= 'Z';
}

// The member aid of a call that is in no member record and on no roster entry gains the
// licence aid behind it, in what is left of the row.
std::string with_licence_aid(std::string line, const std::string& item,
                             const netlog::NetRoster& roster,
                             const members::MemberDirectory& directory,
                             const members::LicenceBook* licences) {
  if (licences == nullptr) return line;
  std::string text(members::trimmed_callsign(item));
  if (!shaped_like_a_call(text)) return line;
  std::string padded = members::pad_callsign(text);
  if (latest_entry_of(roster, padded) > 0 || is_member(directory, padded)) return line;
  std::string licence = licence_aid_text(licences->look_up(text));
  if (licence.empty()) return line;
  if (!line.empty()) line += "  ";
  line += licence;
  if (line.size() > aid_width) line.resize(aid_width);
  return line;
}

// The aid of one callsign prompt while its line is typed. The roster and the member file do
// not change while a callsign is typed, so what one key worked out serves the next: a key
// that leaves the first item as it was (after a comma) works out nothing, and the members'
// distances are kept from the text before.
class CallsignAidState {
 public:
  CallsignAidState(const netlog::NetRoster& roster, const members::MemberDirectory& directory,
                   const members::LicenceBook* licences)
      : roster_(roster),
        directory_(directory),
        licences_(licences),
        callsigns_(member_callsigns(directory)) {}

  const std::string& line_for(std::string_view typed) {
    std::string item = console::first_item(typed);
    if (!known_ || item != item_) {
      line_ = aid_line_for_item(
          item, roster_,
          [&](std::string_view text) { return members_containing(callsigns_, text); },
          [&](std::string_view text) {
            if (!close_) close_.emplace(directory_);  // made only once a call needs it
            return close_->ranked(text);
          });
      line_ = with_licence_aid(std::move(line_), item, roster_, directory_, licences_);
      item_ = std::move(item);
      known_ = true;
    }
    return line_;
  }

 private:
  const netlog::NetRoster& roster_;
  const members::MemberDirectory& directory_;
  const members::LicenceBook* licences_;
  std::vector<std::string_view> callsigns_;
  std::optional<members::CloseCallsignRanking> close_;
  bool known_ = false;
  std::string item_;
  std::string line_;
};

}  // namespace

std::string callsign_aid_line(std::string_view typed, const netlog::NetRoster& roster,
                              const members::MemberDirectory& directory,
                              const members::LicenceBook* licences) {
  std::string item = console::first_item(typed);
  std::string line = aid_line_for_item(
      item, roster,
      [&](std::string_view text) { return members_containing(member_callsigns(directory), text); },
      [&](std::string_view text) { return members::close_callsigns(directory, text); });
  return with_licence_aid(std::move(line), item, roster, directory, licences);
}

std::string listing_aid_line(std::string_view entry, const members::MemberDirectory& directory) {
  if (is_member(directory, entry)) return {};
  std::vector<std::string> close =
      members::close_callsigns(directory, members::trimmed_callsign(entry));
  return close.empty() ? std::string() : listed("NOT IN MEMBER FILE - CLOSE: ", close);
}

void show_aid_row(console::Screen& screen, int row, std::string_view text) {
  // The cursor at the row's first column: the line has not put anything on the row yet.
  if (screen.row() == row && screen.column() > 1) return hide_aid_row(screen, row);
  if (screen.row() > row) return;
  std::array<char, aid_width> cells;
  text = text.substr(0, aid_width);
  std::fill(std::copy(text.begin(), text.end(), cells.begin()), cells.end(), ' ');
  screen.write_at(row, aid_column, std::string_view(cells.data(), cells.size()));
}

void hide_aid_row(console::Screen& screen, int row) {
  static constexpr std::array<char, console::screen_columns> blanks = [] {
    std::array<char, console::screen_columns> all{};
    all.fill(' ');
    return all;
  }();
  if (screen.row() > row) return;
  int from = screen.row() == row ? std::max(aid_column, screen.column()) : aid_column;
  screen.write_at(
      row, from,
      std::string_view(blanks.data(), static_cast<size_t>(console::screen_columns + 1 - from)));
}

console::LineObserver callsign_aid(flow::Program& program) {
  if (!program.check_in_aids) return {};
  return [&screen = program.console.screen,
          state = std::make_shared<CallsignAidState>(program.roster, program.directory,
                                                     program.licences)](
             std::string_view typed) {
    show_aid_row(screen, callsign_aid_row, state->line_for(typed));
  };
}

void clear_callsign_aid(flow::Program& program) {
  if (program.check_in_aids) hide_aid_row(program.console.screen, callsign_aid_row);
}

std::string listing_aid_text(const flow::Program& program) {
  if (!program.check_in_aids) return {};
  return listing_aid_line(program.entry, program.directory);
}

void show_listing_aid(flow::Program& program, std::string_view aid) {
  if (program.check_in_aids) show_aid_row(program.console.screen, listing_aid_row, aid);
}

void hide_listing_aid(flow::Program& program) {
  if (program.check_in_aids) hide_aid_row(program.console.screen, listing_aid_row);
}

console::LineObserver listing_aid(flow::Program& program, std::string_view aid) {
  if (!program.check_in_aids) return {};
  return [&screen = program.console.screen, line = std::string(aid)](std::string_view) {
    show_aid_row(screen, listing_aid_row, line);
  };
}

}  // namespace netops
