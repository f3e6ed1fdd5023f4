#include <gtest/gtest.h>

#include <string>

#include "console/testing/fakes.h"
#include "flow/testing/net_fixture.h"
#include "traffic/traffic.h"

namespace traffic {
namespace {

using console::testing::KeysExhausted;
using flow::ScreenId;
using netlog::TrafficKind;
using flow::testing::NetFixture;
using flow::testing::row_of;

// Item n as a check-in files it: the callsign filled to 7, a blank, the typed line.
std::string item(int n) { return "W" + std::to_string(n) + "AB   " + " P-" + std::to_string(n); }

// A number in the number format, ". " and the item.
std::string item_row(int n) { return row_of({{1, " " + std::to_string(n) + " . " + item(n)}}); }

void fill(NetFixture& f, TrafficKind kind, int count) {
  for (int n = 1; n <= count; ++n) f.net().list(kind).append(item(n));
}

std::string choice_row(int count, const std::string& choice_text = "> = HANDLE Message # ") {
  return row_of({{1, "<1 -  " + std::to_string(count) + " " + choice_text},
                 {43, "<ENTER> = Return To Net Roster"}});
}

const std::string continue_row = row_of({{1, "<L> = Continue List"}});
const std::string answer_row = row_of({{1, "?"}});

// Runs the list until the scripted keys run out at a prompt; the screen is then read.
void run_until_keys_run_out(NetFixture& f, TrafficKind kind, const std::string& keys) {
  f.keys.type(keys);
  EXPECT_THROW(show_traffic_list(f.program, kind), KeysExhausted);
}

// The first page pause of a list of more than ten items: the screen has scrolled twice.
void expect_first_pause(const NetFixture& f, int count) {
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(f.row(2 * n), item_row(n)) << "item " << n;
    EXPECT_EQ(f.trimmed_row(2 * n + 1), "") << "after item " << n;
  }
  EXPECT_EQ(f.trimmed_row(22), "");
  EXPECT_EQ(f.row(23), choice_row(count));
  EXPECT_EQ(f.row(24), continue_row);
  EXPECT_EQ(f.row(25), answer_row);
}

TEST(TrafficList, AnEmptyListShowsItsTextAndReturnsAfterThePause) {
  struct Case {
    TrafficKind kind;
    const char* title;
    const char* empty_text;
  } cases[] = {
      {TrafficKind::Priority, "PRIORITY TRAFFIC LIST", "NO PRIORITY Traffic Listed"},
      {TrafficKind::Routine, "ROUTINE TRAFFIC LIST", "NO ROUTINE Traffic Listed "},
      {TrafficKind::Contacts, "CONTACTS LIST", "NO CONTACTS LISTED "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    NetFixture f(1);
    f.keys.type("3\r");  // no choice is offered: what is typed at the pause is ignored

    EXPECT_EQ(show_traffic_list(f.program, c.kind), ScreenId::roster_page);

    EXPECT_EQ(f.trimmed_row(1), "");
    EXPECT_EQ(f.row(2), row_of({{1, c.title}}));
    EXPECT_EQ(f.trimmed_row(3), "");
    EXPECT_EQ(f.row(4), row_of({{1, c.empty_text}}));
    EXPECT_EQ(f.trimmed_row(5), "");
    EXPECT_EQ(f.trimmed_row(6), "Press <ENTER> To Return To Check-In Routine? 3");
    EXPECT_EQ(f.log_bytes(), "");
    EXPECT_EQ(f.printed(), "");
  }
}

TEST(TrafficList, ThreeItemsOfEachListUnderItsTitleAndChoiceText) {
  struct Case {
    TrafficKind kind;
    const char* title;
    const char* choice_text;
  } cases[] = {
      {TrafficKind::Priority, "PRIORITY TRAFFIC LIST", "> = HANDLE Message # "},
      {TrafficKind::Routine, "ROUTINE TRAFFIC LIST", "> = HANDLE Message # "},
      {TrafficKind::Contacts, "CONTACTS LIST", "> = HANDLE Contact # "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    NetFixture f;
    fill(f, c.kind, 3);
    run_until_keys_run_out(f, c.kind, "");

    EXPECT_EQ(f.row(2), row_of({{1, c.title}}));
    EXPECT_EQ(f.trimmed_row(3), "");
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(f.row(2 * n + 2), item_row(n));
      EXPECT_EQ(f.trimmed_row(2 * n + 3), "");
    }
    EXPECT_EQ(f.trimmed_row(10), "");
    EXPECT_EQ(f.row(11), choice_row(3, c.choice_text));
    EXPECT_EQ(f.row(12), answer_row);
    EXPECT_EQ(f.console.screen.row(), 12);
    EXPECT_EQ(f.console.screen.column(), 3);
  }
}

TEST(TrafficList, TenItemsMakeOnePageWithoutPauseOrContinueLine) {
  NetFixture f;
  fill(f, TrafficKind::Priority, 10);
  // "L" at the end of the list shows it again from item 1; Enter then leaves.
  f.keys.type("L\r");
  run_until_keys_run_out(f, TrafficKind::Priority, "");

  // The choice line's line end scrolled the screen by one row.
  EXPECT_EQ(f.row(1), row_of({{1, "PRIORITY TRAFFIC LIST"}}));
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(f.row(2 * n + 1), item_row(n));
  EXPECT_EQ(f.trimmed_row(23), "");
  EXPECT_EQ(f.row(24), choice_row(10));
  EXPECT_EQ(f.row(25), answer_row);

  f.keys.type("\r");
  EXPECT_EQ(show_traffic_list(f.program, TrafficKind::Priority), ScreenId::roster_page);
}

TEST(TrafficList, ElevenItemsPauseAfterTheTenthAndContinueOnACleanScreen) {
  NetFixture f;
  fill(f, TrafficKind::Routine, 11);
  run_until_keys_run_out(f, TrafficKind::Routine, "");
  expect_first_pause(f, 11);

  f.keys.type("L\r");
  run_until_keys_run_out(f, TrafficKind::Routine, "");
  EXPECT_EQ(f.row(1), item_row(11));
  EXPECT_EQ(f.trimmed_row(2), "");
  EXPECT_EQ(f.trimmed_row(3), "");
  EXPECT_EQ(f.row(4), choice_row(11));
  EXPECT_EQ(f.row(5), continue_row);
  EXPECT_EQ(f.row(6), answer_row);
  for (int r = 7; r <= 25; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
}

TEST(TrafficList, TwentyItemsPauseOnceAndTheEndOfListContinueLineRestarts) {
  NetFixture f;
  fill(f, TrafficKind::Contacts, 20);
  f.keys.type("L\r");
  run_until_keys_run_out(f, TrafficKind::Contacts, "");
  for (int n = 11; n <= 20; ++n) EXPECT_EQ(f.row(2 * n - 21), item_row(n));
  EXPECT_EQ(f.trimmed_row(21), "");
  EXPECT_EQ(f.row(22), choice_row(20, "> = HANDLE Contact # "));
  EXPECT_EQ(f.row(23), continue_row);
  EXPECT_EQ(f.row(24), answer_row);

  // "L" at the end starts from item 1 again, with the title, up to the first pause.
  f.keys.type("L\rL\r");
  run_until_keys_run_out(f, TrafficKind::Contacts, "");
  EXPECT_EQ(f.row(2), item_row(1));
  EXPECT_EQ(f.row(23), choice_row(20, "> = HANDLE Contact # "));
}

TEST(TrafficList, TwentyFiveItemsPauseAfterTenAndTwenty) {
  NetFixture f;
  fill(f, TrafficKind::Priority, 25);
  run_until_keys_run_out(f, TrafficKind::Priority, "L\r");
  // Items 11 to 20 on a cleared screen from row 1, then the pause.
  for (int n = 11; n <= 20; ++n) EXPECT_EQ(f.row(2 * n - 21), item_row(n));
  EXPECT_EQ(f.row(22), choice_row(25));
  EXPECT_EQ(f.row(23), continue_row);
  EXPECT_EQ(f.row(24), answer_row);

  run_until_keys_run_out(f, TrafficKind::Priority, "L\rL\r");
  EXPECT_EQ(f.row(1), item_row(21));
  EXPECT_EQ(f.row(9), item_row(25));
  EXPECT_EQ(f.row(12), choice_row(25));
  EXPECT_EQ(f.row(13), continue_row);
  EXPECT_EQ(f.row(14), answer_row);
}

// The choice typed at the first page pause of a list of 25 items: an item to handle (its
// handling screen shows it on row 1), the list again from item 1, the next page, or the
// roster (an empty first item).
TEST(TrafficList, TheChoiceIsReadAsANumberRoundedHalfToEven) {
  constexpr int again = 0;
  constexpr int next_page = -1;
  constexpr int roster = -2;
  struct Case {
    const char* typed;
    int outcome;  // the item handled, or again, next_page or roster
  } cases[] = {
      {"3X", 3},       {"2.5", 2},     {"2.6", 3},        {"3.5", 4},       {"   5", 5},
      {"5,7", 5},      {"23", 23},     {"25", 25},        {"&H3", 3},       {"0", again},
      {"-1", again},   {"26", again},  {"99999", again},  {"1E10", again},  {"l", again},
      {"L ", again},   {"X", again},   {" L", next_page}, {"L", next_page}, {"", roster},
      {"   ", roster}, {",3", roster},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    NetFixture f;
    fill(f, TrafficKind::Priority, 25);
    f.keys.type(std::string(c.typed) + "\r");
    if (c.outcome == roster) {
      EXPECT_EQ(show_traffic_list(f.program, TrafficKind::Priority), ScreenId::roster_page);
      continue;
    }
    EXPECT_THROW(show_traffic_list(f.program, TrafficKind::Priority), KeysExhausted);
    if (c.outcome == again) {
      expect_first_pause(f, 25);
    } else if (c.outcome == next_page) {
      EXPECT_EQ(f.row(1), item_row(11));
    } else {
      EXPECT_EQ(f.trimmed_row(1), item(c.outcome));
      EXPECT_EQ(f.trimmed_row(8), "TRAFFIC TO: <CALLX>  ?");
    }
    EXPECT_EQ(f.log_bytes(), "");
  }
}

TEST(TrafficList, AfterAHandlingTheListIsShownAgainFromItemOne) {
  NetFixture f;
  fill(f, TrafficKind::Routine, 3);
  f.keys.type("2\rK5XYZ\r");
  run_until_keys_run_out(f, TrafficKind::Routine, "");
  EXPECT_EQ(f.row(2), row_of({{1, "ROUTINE TRAFFIC LIST"}}));
  EXPECT_EQ(f.row(6), row_of({{1, " 2 . " + item(2) + " PASSED TO K5XYZ 221437Z"}}));
  EXPECT_EQ(f.row(12), answer_row);

  f.keys.type("\r");
  EXPECT_EQ(show_traffic_list(f.program, TrafficKind::Routine), ScreenId::roster_page);
  EXPECT_EQ(f.program.routine_list.count(), 3);
}

TEST(TrafficList, AnItemWiderThanTheScreenWrapsAndTheyStillPageByTen) {
  NetFixture f;
  fill(f, TrafficKind::Priority, 11);
  std::string wide = item(1) + std::string(70, '.');
  f.net().priority_list.at(1) = wide;
  run_until_keys_run_out(f, TrafficKind::Priority, "");
  // One more row than before, so the screen scrolled three times.
  EXPECT_EQ(f.row(1), " 1 . " + wide.substr(0, 75));
  EXPECT_EQ(f.row(2), row_of({{1, wide.substr(75)}}));
  EXPECT_EQ(f.trimmed_row(3), "");
  EXPECT_EQ(f.row(4), item_row(2));
  EXPECT_EQ(f.row(20), item_row(10));
  EXPECT_EQ(f.row(23), choice_row(11));
  EXPECT_EQ(f.row(24), continue_row);
}

}  // namespace
}  // namespace traffic
