// Net set-up: the printer question, the four values that identify the net, the member
// directory, the net log file and its header, and the net control station as entry 1.
#pragma once
#include <string>
#include <string_view>

#include "flow/program.h"
#include "platform/clock.h"

namespace netsetup {

// Runs set-up and hands over to the roster prompt.
flow::ScreenId net_setup(flow::Program& program);

// Carries on the net of program.resume.log from its journal: the printer question, the log
// made whole, the resumed record (and the relief net control station's line when
// program.resume.ncs names one), then the roster prompt. A log or journal that does not
// allow it throws the fault naming it, before anything is written.
flow::ScreenId resume_net(flow::Program& program);

// The printer question of set-up and resume: 1 when the answer is "Y", 0 for "N".
int ask_printer_online(flow::Program& program);

// The screen that shows what set-up or a resume ends with: READY FOR NET OPERATIONS.
void show_ready(flow::Program& program);

// "N" + month (2 digits) + first four characters of the opening DTG + last digit of the
// year + ".LOG".
std::string log_file_name(const console::ClockReading& date, std::string_view opening_dtg);

}  // namespace netsetup
