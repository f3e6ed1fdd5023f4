// The texts in which the three traffic lists differ; everything else they share.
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
  // The handled item and its record.
  const char* item_clause;
  const char* heading;
  const char* log_clause;
  const char* line_tail;
};

const TrafficTexts& texts_of(flow::TrafficKind kind);

}  // namespace traffic
