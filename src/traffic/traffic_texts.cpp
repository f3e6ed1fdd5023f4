#include "traffic/traffic_texts.h"

namespace traffic {
namespace {

constexpr TrafficTexts priority_texts{
    .title = "PRIORITY TRAFFIC LIST",
    .empty_text = "NO PRIORITY Traffic Listed",
    .choice_text = "> = HANDLE Message # ",
    .spacer_blank_line = false,
    .spacer_empty_lines = 6,
    .prompt = "TRAFFIC TO: <CALLX>  ",
};

// The blank line plus six empty ones makes seven spacer lines, as many as contacts has and one
// more than priority.
constexpr TrafficTexts routine_texts{
    .title = "ROUTINE TRAFFIC LIST",
    .empty_text = "NO ROUTINE Traffic Listed ",
    .choice_text = "> = HANDLE Message # ",
    .spacer_blank_line = true,
    .spacer_empty_lines = 6,
    .prompt = "TRAFFIC TO: <CALLX> ",
};

constexpr TrafficTexts contacts_texts{
    .title = "CONTACTS LIST",
    .empty_text = "NO CONTACTS LISTED ",
    .choice_text = "> = HANDLE Contact # ",
    .spacer_blank_line = false,
    .spacer_empty_lines = 7,
    .prompt = "STATION TO BE CONTACTED: <CALLX>  ",
};

}  // namespace

const TrafficTexts& texts_of(netlog::TrafficKind kind) {
  switch (kind) {
    case netlog::TrafficKind::Priority:
      return priority_texts;
    case netlog::TrafficKind::Routine:
      return routine_texts;
    case netlog::TrafficKind::Contacts:
      break;
  }
  return contacts_texts;
}

}  // namespace traffic
