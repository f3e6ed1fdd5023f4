#include "netlog/identity_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace netlog {
namespace {

RosterEntry member() {
  return {{"W1ABC  ", "ALICE     ", "SPRINGFIELD         ", "QQ 12345      "}, "   ", ""};
}

RosterEntry stranger() { return {{"WA9XXX ", "???", "???", "???"}, "   ", ""}; }

// Each lead as it lays out a member and a "???" station, in a file (zones continue past
// column 57) and on an 80-column device (a zone advance at 57 or later starts a new line).
TEST(IdentityLine, EveryLeadPutsTheFieldsAtTheirColumns) {
  struct Case {
    const char* what;
    IdentityLead lead;
    RosterEntry entry;
    int width;
    std::string expected;
  } cases[] = {
      {"search",
       {},
       member(),
       80,
       "W1ABC         ALICE         SPRINGFIELD                 QQ 12345      \r\n"},
      {"search, stranger", {}, stranger(), 80, "WA9XXX        ???           ???           ???\r\n"},
      {"roster page",
       {.number = 3},
       member(),
       80,
       " 3  W1ABC     ALICE         SPRINGFIELD                 QQ 12345      \r\n"},
      {"roster page, two digits",
       {.number = 12},
       member(),
       80,
       " 12  W1ABC    ALICE         SPRINGFIELD                 QQ 12345      \r\n"},
      {"log check-in",
       {.number = 3, .gap = NumberGap::full_stop},
       member(),
       0,
       " 3 . W1ABC    ALICE         SPRINGFIELD                 QQ 12345      \r\n"},
      {"log check-in, two digits",
       {.number = 12, .gap = NumberGap::full_stop},
       stranger(),
       0,
       " 12 . WA9XXX  ???           ???           ???\r\n"},
      {"check-in screen",
       {.number = 12, .gap = NumberGap::callsign_column},
       member(),
       80,
       " 12 W1ABC     ALICE         SPRINGFIELD                 QQ 12345      \r\n"},
      {"check-in screen, one digit",
       {.number = 3, .gap = NumberGap::callsign_column},
       member(),
       80,
       " 3  W1ABC     ALICE         SPRINGFIELD                 QQ 12345      \r\n"},
      {"printer, zoned number",
       {.indent = "    ", .number = 3, .gap = NumberGap::zone},
       member(),
       80,
       "     3        W1ABC         ALICE         SPRINGFIELD         \r\n"
       "QQ 12345      \r\n"},
      {"printer, zoned number, stranger",
       {.indent = "    ", .number = 12, .gap = NumberGap::zone},
       stranger(),
       80,
       "     12       WA9XXX        ???           ???           ???\r\n"},
      {"log, zoned number",
       {.number = 12, .gap = NumberGap::zone},
       member(),
       0,
       " 12           W1ABC         ALICE         SPRINGFIELD                 QQ 12345      \r\n"},
      {"printer, indented callsign",
       {.indent = "    "},
       member(),
       80,
       "    W1ABC     ALICE         SPRINGFIELD                 QQ 12345      \r\n"},
      {"printer, indented callsign, stranger",
       {.indent = "    "},
       stranger(),
       80,
       "    WA9XXX    ???           ???           ???\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console::StringChannel out(c.width);
    print_identity_line(out, c.lead, c.entry);
    EXPECT_EQ(out.bytes(), c.expected);
  }
}

TEST(IdentityLine, ThePrinterColumnsAreTabStops) {
  console::StringChannel out(80);
  print_columned_identity(out, 12, member());
  print_columned_identity(out, 3, stranger());
  EXPECT_EQ(out.bytes(),
            " 12 W1ABC     ALICE                    SPRINGFIELD         QQ 12345      \r\n"
            " 3  WA9XXX    ???                      ???                 ???\r\n");
}

}  // namespace
}  // namespace netlog
