// The texts in which the three traffic lists' screens differ; everything else they share.
// What handling adds to an item and its record's texts are the log's (netlog::handling_clauses).
#pragma once
#include "flow/program.h"

namespace traffic {

struct TrafficTexts {
  // The list screen.
  const char* title;
  const char* empty_text;
  const char* choice_text;
  // The handling screen: a line holding one blank before the empty lines, when set.
  bool spacer_blank_line;
  int spacer_empty_lines;
  const char* prompt;
};

const TrafficTexts& texts_of(netlog::TrafficKind kind);

}  // namespace traffic
