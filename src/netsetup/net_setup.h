// Net set-up: the printer question, the four values that identify the net, the member
// directory, the net log file and its header, and the net control station as entry 1.
#pragma once
#include <string>
#include <string_view>

#include "console/clock.h"
#include "flow/program.h"

namespace netsetup {

// Runs set-up and hands over to the roster prompt.
flow::ScreenId net_setup(flow::Program& program);

// "N" + month (2 digits) + first four characters of the opening DTG + last digit of the
// year + ".LOG".
std::string log_file_name(const console::ClockReading& date, std::string_view opening_dtg);

}  // namespace netsetup
