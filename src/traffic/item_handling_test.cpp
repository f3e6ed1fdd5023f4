#include <gtest/gtest.h>

#include <string>

#include "flow/testing/net_fixture.h"
#include "traffic/traffic.h"

namespace traffic {
namespace {

using netlog::TrafficKind;
using flow::testing::NetFixture;

const std::string item = "W1ABC   P-1 AUSTIN, TX";

std::string crlf(std::initializer_list<std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

TEST(HandleTrafficItem, EachKindShowsPromptsAndWritesItsClausesAndRecord) {
  struct Case {
    TrafficKind kind;
    int prompt_row;
    const char* prompt;
    std::string handled_item;
    std::string heading;
    std::string detail;
  } cases[] = {
      {TrafficKind::Priority, 8, "TRAFFIC TO: <CALLX>  ?   K5XYZ",
       item + " Passed To K5XYZ 221437Z", "* PRIORITY TRAFFIC HANDLED",
       item + " PASSED TO K5XYZ 221437Z"},
      {TrafficKind::Routine, 9, "TRAFFIC TO: <CALLX> ?   K5XYZ", item + " PASSED TO K5XYZ 221437Z",
       "* ROUTINE TRAFFIC HANDLED", item + " PASSED TO K5XYZ 221437Z "},
      {TrafficKind::Contacts, 9, "STATION TO BE CONTACTED: <CALLX>  ?   K5XYZ",
       item + " CONTACTED K5XYZ 221437Z", "* CONTACT", item + "  CONTACTED K5XYZ 221437Z "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    NetFixture f(1);
    f.net().list(c.kind).append("W9ZZZ   R-0");
    f.net().list(c.kind).append(item);
    f.keys.type("  K5XYZ\r");

    handle_traffic_item(f.program, c.kind, 2);

    EXPECT_EQ(f.trimmed_row(1), item);
    for (int r = 2; r < c.prompt_row; ++r) EXPECT_EQ(f.trimmed_row(r), "") << "row " << r;
    EXPECT_EQ(f.trimmed_row(c.prompt_row), c.prompt);
    EXPECT_EQ(f.console.screen.row(), c.prompt_row + 1);
    EXPECT_EQ(traffic_list(f.program, c.kind).at(2), c.handled_item);
    EXPECT_EQ(traffic_list(f.program, c.kind).at(1), "W9ZZZ   R-0");
    EXPECT_EQ(traffic_list(f.program, c.kind).count(), 2);
    EXPECT_EQ(f.log_bytes(), crlf({c.heading, c.detail}));
    EXPECT_EQ(f.printed(), crlf({c.heading, " ", "    " + c.detail, " "}));
  }
}

TEST(HandleTrafficItem, HandlingAgainRepeatsTheEarlierClauseInTheRecord) {
  NetFixture f(0);
  f.net().priority_list.append(item);
  f.keys.type("K5XYZ, VIA RELAY\r");
  handle_traffic_item(f.program, TrafficKind::Priority, 1);
  f.net().net.current_dtg = "221452Z";
  f.keys.type("N0QQQ\r");
  handle_traffic_item(f.program, TrafficKind::Priority, 1);

  // The second screen shows the item with its first clause.
  EXPECT_EQ(f.trimmed_row(1), item + " Passed To K5XYZ 221437Z");
  EXPECT_EQ(f.program.priority_list.at(1),
            item + " Passed To K5XYZ 221437Z Passed To N0QQQ 221452Z");
  EXPECT_EQ(f.log_bytes(), crlf({"* PRIORITY TRAFFIC HANDLED", item + " PASSED TO K5XYZ 221437Z",
                                 "* PRIORITY TRAFFIC HANDLED",
                                 item + " Passed To K5XYZ 221437Z PASSED TO N0QQQ 221452Z"}));
  EXPECT_EQ(f.printed(), "");
}

TEST(HandleTrafficItem, AnEmptyStationLeavesTheItemAndWritesNothing) {
  for (const char* typed : {"", "    ", ",K5XYZ"}) {
    SCOPED_TRACE(std::string("typed \"") + typed + "\"");
    NetFixture f(1);
    f.net().contacts_list.append(item);
    f.keys.type(std::string(typed) + "\r");

    handle_traffic_item(f.program, TrafficKind::Contacts, 1);

    EXPECT_EQ(f.program.contacts_list.at(1), item);
    EXPECT_EQ(f.log_bytes(), "");
    EXPECT_EQ(f.printed(), "");
  }
}

// On paper the detail line is set piece by piece from column 5: a piece that no longer fits
// starts a new line, one longer than the line breaks after column 80. The log line is whole.
TEST(HandleTrafficItem, ALongDetailLineIsSetOnThePrinterPieceByPiece) {
  std::string sixty = "W1ABC   R-" + std::string(50, 'X');
  std::string ninety = "W1ABC   R-" + std::string(80, 'Y');
  struct Case {
    std::string item;
    std::string passed_to;
    std::string printed;
  } cases[] = {
      {sixty, "K5XYZ/MOBILE",
       crlf({"* ROUTINE TRAFFIC HANDLED", " ", "    " + sixty + " PASSED TO ",
             "K5XYZ/MOBILE 221437Z ", " "})},
      {ninety, "K5XYZ",
       crlf({"* ROUTINE TRAFFIC HANDLED", " ", "    " + ninety.substr(0, 76),
             ninety.substr(76) + " PASSED TO K5XYZ 221437Z ", " "})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passed_to);
    NetFixture f(1);
    f.net().routine_list.append(c.item);
    f.keys.type(c.passed_to + "\r");

    handle_traffic_item(f.program, TrafficKind::Routine, 1);

    EXPECT_EQ(f.printed(), c.printed);
    EXPECT_EQ(f.log_bytes(), crlf({"* ROUTINE TRAFFIC HANDLED",
                                   c.item + " PASSED TO " + c.passed_to + " 221437Z "}));
  }
}

}  // namespace
}  // namespace traffic
