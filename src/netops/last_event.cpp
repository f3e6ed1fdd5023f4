#include "netops/last_event.h"

#include <algorithm>
#include <variant>

#include "netlog/journal.h"
#include "netlog/resume.h"
#include "netops/running_dtg.h"
#include "platform/fatal_error.h"

namespace netops {
namespace {

std::optional<int> two_digits(std::string_view text, size_t at) {
  if (text.size() < at + 2) return std::nullopt;
  char a = text[at];
  char b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
  return (a - '0') * 10 + (b - '0');
}

std::optional<long> minutes_of(std::string_view dtg) {
  std::optional<int> day = two_digits(dtg, 0);
  std::optional<int> hour = two_digits(dtg, 2);
  std::optional<int> minute = two_digits(dtg, 4);
  if (!day || !hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
  return (*day * 24L + *hour) * 60 + *minute;
}

}  // namespace

std::optional<long> minutes_between_dtgs(std::string_view earlier, std::string_view later,
                                         int days_in_earlier_month) {
  std::optional<long> from = minutes_of(earlier);
  std::optional<long> to = minutes_of(later);
  if (!from || !to) return std::nullopt;
  long minutes = *to - *from;
  if (minutes < 0) minutes += days_in_earlier_month * 24L * 60;
  return minutes;
}

std::optional<long> minutes_ago(std::string_view dtg, const netlog::NetParameters& net,
                                const console::ClockReading& now) {
  const console::ClockReading& setup = net.setup_time;
  if (setup.month < 1 || setup.month > 12) return std::nullopt;
  const std::string setup_dtg =
      running_dtg(net.opening_dtg.substr(0, 7), net.opening_dtg, setup, setup);
  std::optional<long> event = minutes_of(dtg);
  std::optional<long> start = minutes_of(setup_dtg);
  if (!event || !start) return std::nullopt;
  long into_net = *event - *start;
  // A day below the set-up's by more than one lies in the next month.
  if (into_net < -24L * 60) into_net += console::days_in_month(setup.year, setup.month) * 24L * 60;
  const long long since_setup =
      (console::calendar_hour(now) - console::calendar_hour(setup)) * 60 + now.minute - setup.minute;
  return static_cast<long>(std::max(0LL, since_setup - std::max(0L, into_net)));
}

std::string last_event_text(std::string_view dtg, std::optional<long> minutes_ago) {
  std::string text = "LAST EVENT " + std::string(dtg);
  if (!minutes_ago) return text;
  text += " - ";
  if (*minutes_ago >= 60) text += std::to_string(*minutes_ago / 60) + " H ";
  return text + std::to_string(*minutes_ago % 60) + " MIN AGO";
}

std::string last_event_line(const netlog::ResumePlan& plan, const console::ClockReading& now) {
  if (plan.last_dtg.empty()) return {};
  return last_event_text(plan.last_dtg, minutes_ago(plan.last_dtg, plan.header.net, now));
}

}  // namespace netops
