#include "commands/report/form_text.h"

#include "console/cp437.h"

namespace commands {

std::string time_with_zone(std::string_view dtg) {
  if (dtg.size() < 2) return {};
  return std::string(dtg.substr(2, 5));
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
