// The numbers of one net, counted from its events as a reader gives them: the roster's entries
// and the stations they are (QNI: each callsign once, as corrected, the net control stations
// among them), the traffic listed and handled in each list (QTC: the priority and routine
// messages handled; contacts made are counted apart), the stations closed, the comments, the
// opening and closing times and the minutes between (QTR).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "members/member_record.h"
#include "netlog/net_reading.h"
#include "platform/clock.h"

namespace commands {

struct ListTally {
  int listed = 0;
  int handled = 0;         // items handled at least once
  bool uncertain = false;  // the listed count rests on a guessed split (log only)
};

// A check-in as the entry last stood: its identity (PC bytes), number, times and summary.
struct CheckInRow : members::StationIdentity {
  int number = 0;
  std::string check_in_dtg;
  std::string summary;     // the traffic summary as it last stood
  std::string closed_dtg;  // empty while the station is not closed
};

// A station that ran the net: the one that opened it, then each that took it over.
struct NetControl {
  std::string callsign;  // PC bytes, without trailing blanks
  std::string name;      // as its check-in gives it; empty when the net does not know it
  std::string dtg;       // when it took the net
};

// A date and time to the minute, for the net's opening and close.
struct Moment {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

struct NetTally {
  netlog::NetParameters net;
  netlog::NetSource source = netlog::NetSource::log;
  std::vector<CheckInRow> check_ins;  // only when asked for: the CSV's rows
  int check_in_count = 0;             // the roster's entries
  // The stations of the net, each once, without trailing blanks: the entries' callsigns as
  // corrected, in entry order, then the net control stations not among them.
  std::vector<std::string> stations;
  std::vector<NetControl> net_controls;  // in the order they took the net
  std::array<ListTally, 3> traffic;  // priority, routine, contacts
  int stations_closed = 0;
  int comments = 0;
  std::optional<std::string> closing_dtg;  // nothing for a net not closed
  std::string ncs;                         // the last net control station
  std::optional<Moment> opened;            // the opening DTG on its date, when it reads
  std::optional<Moment> closed;

  int qni() const { return static_cast<int>(stations.size()); }
  // Formal messages handled: a contact asked for is not a message.
  int qtc() const { return traffic[0].handled + traffic[1].handled; }
  int contacts_made() const { return traffic[2].handled; }
  int listed() const { return traffic[0].listed + traffic[1].listed + traffic[2].listed; }
  // Minutes from the opening to the close; nothing for a net not closed or a DTG that does
  // not read as day, hour and minutes.
  std::optional<long> qtr() const;
};

// The net's numbers. The month and year of its DTGs come from the opening DTG when it names
// them ("100800Z JAN 88", "100800Z DEC 2026"), else from the journal's set-up time (a day off
// the DTG's zone at a month's end counted in), else from the log's name (N + month + day and
// hour + the year's last digit, the latest such year up to `today`).
// The rows of the check-ins are made only `with_rows`.
NetTally tally_net(const netlog::NetReading& reading, std::string_view log_name,
                   const console::ClockReading& today, bool with_rows = false);

// The DTG's day, hour and minutes ("100837Z") on the month and year given, a day before the
// opening's moving into the next month.
std::optional<Moment> moment_of(std::string_view dtg, int year, int month);
long minutes_between(const Moment& from, const Moment& to);
// The DTG's day, hour and minutes at `from` or after it, within the month after: a net's
// later events on their dates.
std::optional<Moment> later_moment(std::string_view dtg, const Moment& from);

}  // namespace commands
