#include <optional>
#include <string>

#include "console/line_entry.h"
#include "flow/roster_pause.h"
#include "text/numeric.h"
#include "traffic/traffic.h"
#include "traffic/traffic_texts.h"

namespace traffic {
namespace {

using flow::ScreenId;

constexpr int page_size = 10;

void show_choice_lines(flow::Program& program, const TrafficTexts& texts, int count,
                       bool continue_line) {
  auto& out = program.screen();
  out.end_line();
  out.text("<1 - ").number(count).text(texts.choice_text).zone();
  out.line("<ENTER> = Return To Net Roster");
  if (continue_line) out.line("<L> = Continue List");
}

// What the operator typed at a choice line. "L" continues with the next page at a pause and
// starts the list again at its end.
enum class Choice { roster, continue_list, item };

struct ChoiceRead {
  Choice choice;
  int item = 0;  // for Choice::item: a number from 1 to the count
};

// An empty choice leads to the roster, exactly "L" to the next part of the list; any other
// text is read as a number, and one outside 1 to the count starts the list again.
std::optional<ChoiceRead> read_choice(flow::Program& program, int count) {
  std::string choice = console::enter_item(program.console, "");
  if (choice.empty()) return ChoiceRead{Choice::roster};
  if (choice == "L") return ChoiceRead{Choice::continue_list};
  std::optional<int> n = console::whole_number_in(console::numeric_value(choice), 1, count);
  if (!n) return std::nullopt;
  return ChoiceRead{Choice::item, *n};
}

void show_title(flow::Program& program, const TrafficTexts& texts) {
  program.console.screen.clear();
  program.screen().line().line(texts.title).line();
}

void show_item(flow::Program& program, int n, const std::string& item) {
  program.screen().number(n).text(". ").text(item).end_line();
  program.screen().line(" ");
}

}  // namespace

int draw_traffic_page(flow::Program& program, netlog::TrafficKind kind, int first) {
  const TrafficTexts& texts = texts_of(kind);
  if (first <= 1) {
    show_title(program, texts);
    first = 1;
  } else {
    program.console.screen.clear();
  }
  const netlog::TrafficList& list = traffic_list(program, kind);
  int count = list.count();
  if (count == 0) {
    program.screen().line(texts.empty_text).line();
    return 0;
  }
  for (int n = first; n <= count; ++n) {
    show_item(program, n, list.at(n));
    if (n % page_size != 0 || n == count) continue;
    show_choice_lines(program, texts, count, true);
    return n + 1;
  }
  show_choice_lines(program, texts, count, count > page_size);
  return 0;
}

namespace {

// Shows the list from item 1 and reads a choice at each page pause and at its end; an "L"
// at a pause continues on a cleared screen. Nothing when the list is to be shown again.
std::optional<ChoiceRead> show_list_once(flow::Program& program, netlog::TrafficKind kind) {
  int count = traffic_list(program, kind).count();
  int next = draw_traffic_page(program, kind, 1);
  for (;;) {
    std::optional<ChoiceRead> read = read_choice(program, count);
    if (!read || read->choice != Choice::continue_list || next == 0) return read;
    next = draw_traffic_page(program, kind, next);
  }
}

}  // namespace

const netlog::TrafficList& traffic_list(const flow::Program& program, netlog::TrafficKind kind) {
  return program.net_state().list(kind);
}

ScreenId show_traffic_list(flow::Program& program, netlog::TrafficKind kind) {
  // Each round waits for a line at least, so the loop always moves on with the operator.
  for (;;) {
    if (traffic_list(program, kind).count() == 0) {
      draw_traffic_page(program, kind, 1);
      return flow::return_to_roster_pause(program);
    }
    std::optional<ChoiceRead> read = show_list_once(program, kind);
    if (!read) continue;
    if (read->choice == Choice::roster) return ScreenId::roster_page;
    if (read->choice == Choice::item) handle_traffic_item(program, kind, read->item);
  }
}

}  // namespace traffic
