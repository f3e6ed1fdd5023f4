#include "commands/report/form_text.h"

#include <chrono>
#include <optional>

#include "text/cp437.h"

namespace commands {
namespace {

std::optional<int> zone_hours(char zone) {
  if (zone == 'Z') return 0;
  if (zone >= 'A' && zone <= 'I') return zone - 'A' + 1;
  if (zone >= 'K' && zone <= 'M') return zone - 'K' + 10;
  if (zone >= 'N' && zone <= 'Y') return -(zone - 'N' + 1);
  return std::nullopt;
}

std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

char net_zone(const netlog::NetParameters& net) {
  char zone = net.opening_dtg.size() > 6 ? net.opening_dtg[6] : 0;
  return zone >= 'A' && zone <= 'Z' ? zone : 0;
}

console::ClockReading time_in_zone(char zone, const console::ClockReading& utc,
                                   const console::ClockReading& local) {
  std::optional<int> hours = zone_hours(zone);
  if (!hours) return local;
  using namespace std::chrono;
  long long hour = console::calendar_hour(utc) + *hours;
  long long day = hour >= 0 ? hour / 24 : (hour - 23) / 24;
  year_month_day date{sys_days{days{day}}};
  console::ClockReading moved = utc;
  moved.year = static_cast<int>(date.year());
  moved.month = static_cast<int>(static_cast<unsigned>(date.month()));
  moved.day = static_cast<int>(static_cast<unsigned>(date.day()));
  moved.hour = static_cast<int>(hour - day * 24);
  return moved;
}

std::string date_and_time(const console::ClockReading& time, char zone) {
  std::string month(month_names[static_cast<size_t>(std::max(1, std::min(12, time.month)) - 1)]);
  return two_digits(time.day) + " " + month + " " + std::to_string(time.year) + " " +
         two_digits(time.hour) + two_digits(time.minute) + (zone ? std::string(1, zone) : "");
}

std::string time_with_zone(std::string_view dtg) {
  if (dtg.size() < 2) return {};
  return std::string(dtg.substr(2, 5));
}

std::string dtg_on_date(std::string_view dtg, const std::optional<Moment>& moment) {
  if (!moment) return console::cp437_to_utf8(dtg);
  return console::cp437_to_utf8(dtg.substr(0, 7)) + " " +
         std::string(month_names[static_cast<size_t>(moment->month - 1)]) + " " +
         std::to_string(moment->year);
}

std::string last_net_control(const NetTally& net) {
  if (net.net_controls.empty()) return console::cp437_to_utf8(net.ncs);
  const NetControl& last = net.net_controls.back();
  return console::cp437_to_utf8(last.name.empty() ? last.callsign
                                                  : last.name + " " + last.callsign);
}

std::string operational_period(const NetTally& net) {
  return "From " + dtg_on_date(net.net.opening_dtg, net.opened) + "  To " +
         (net.closing_dtg ? dtg_on_date(*net.closing_dtg, net.closed) : "OPEN");
}

void preparer_lines(FormLayout& page, const std::string& label, const std::string& prepared_by,
                    const std::string& position, const NetTally& net) {
  page.labelled(label, prepared_by.empty() ? last_net_control(net) : prepared_by);
  page.labelled("   Position/Title: ", position);
  page.labelled("   Signature: ", std::string(40, '_'));
}

std::string prepared_time(const NetTally& net, const console::ClockReading& utc,
                          const console::ClockReading& local) {
  char zone = net_zone(net.net);
  return date_and_time(time_in_zone(zone, utc, local), zone);
}

void name_net_controls(NetTally& net, const members::MemberDirectory& directory) {
  for (NetControl& control : net.net_controls) {
    if (!control.name.empty()) continue;
    members::FoundMember found =
        members::lookup_member(directory, members::pad_callsign(control.callsign));
    std::string name = found.name.substr(0, found.name.find_last_not_of(' ') + 1);
    if (name != members::unknown_field) control.name = name;
  }
}

std::string net_controls_text(const NetTally& net) {
  std::string text;
  for (const NetControl& control : net.net_controls) {
    if (!text.empty()) text += "; ";
    text += control.callsign;
    if (!control.name.empty()) text += " " + control.name;
    if (!control.dtg.empty()) text += " " + time_with_zone(control.dtg);
  }
  return console::cp437_to_utf8(text);
}

}  // namespace commands
