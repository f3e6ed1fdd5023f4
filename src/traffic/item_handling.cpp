#include <string>

#include "console/line_entry.h"
#include "flow/net_record.h"
#include "netlog/log_records.h"
#include "traffic/traffic.h"
#include "traffic/traffic_texts.h"

namespace traffic {
namespace {

std::string ask_station(flow::Program& program, const TrafficTexts& texts,
                        const std::string& item_before) {
  program.console.screen.clear();
  auto& out = program.screen();
  out.line(item_before);
  if (texts.spacer_blank_line) out.line(" ");
  for (int i = 0; i < texts.spacer_empty_lines; ++i) out.end_line();
  return console::enter_item(program.console, texts.prompt);
}

}  // namespace

void handle_traffic_item(flow::Program& program, netlog::TrafficKind kind, int n) {
  const TrafficTexts& texts = texts_of(kind);
  // The record shows the item as it was before this handling, earlier clauses included.
  const std::string item_before = traffic_list(program, kind).at(n);
  std::string passed_to = ask_station(program, texts, item_before);
  if (passed_to.empty()) return;
  flow::record(program, netlog::TrafficHandled{kind, n, passed_to, program.net.current_dtg});
}

}  // namespace traffic
