// The journal read back: what the writers wrote comes back event for event, and a journal that
// does not match its log, or is not a sound journal, is refused naming the fault.
#include "netlog/journal.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "netlog/journal_stream.h"
#include "netlog/log_records.h"
#include "netlog/resume.h"
#include "netlog/testing/random_net.h"
#include "text/print_channel.h"

namespace netlog {
namespace {

const std::string log_name = "N1210086.LOG";

// The net is filled by position, so a field inserted into NetParameters shifts these values. The
// time includes milliseconds, so the round trip covers them as well.
JournalHeader header() {
  JournalHeader h;
  h.net = {"31ABC",
           "CALLX/1",
           "100800Z JAN 88",
           "",
           log_name,
           "W1ABC",
           0,
           {2026, 12, 10, 8, 37, 12, 345}};
  h.member_file = "N31ABC.DAT";
  return h;
}

// A net of every kind of event; the accented name is a PC byte (0x82).
std::vector<Event> events() {
  return {
      CheckIn{1, "W1ABC  ", {"W1ABC  ", "JOHN      ", "SPRINGFIELD         ", "QQ 12345      "},
              {}, "100800Z", true},
      CheckIn{2,
              "K5XYZ  ",
              {"K5XYZ  ", "REN\x82      ", "SHELBYVILLE         ", "QQ 23456      "},
              {"P-1 MEET AT  ROUTE 66 EXIT   CAMP", "R-2 TO PEORIA", "C-K5XYZ RE PICNIC"},
              "100837Z"},
      RogerBatch{2},
      TrafficHandled{TrafficKind::Priority, 1, "W1ABC", "100838Z"},
      TrafficHandled{TrafficKind::Contacts, 1, "W3XX", "100838Z"},
      Comment{2, "RELAY TO DALLAS, TX", "100839Z"},
      TrafficAdded{2, "R-4 TO OMAHA", "100840Z"},
      TrafficAdded{2, "X-NOT A LIST", "100840Z"},
      CallsignCorrected{2, {"KA1NEW ", "???", "???", "???"}},
      StationClosed{2, "100841Z"},
      RosterRead{1, false},
      NetResumed{"100842Z"},
      NcsHandedOver{"K9REL", "100842Z"},
  };
}

// Numbers the events from 1, as the reader demands of each net, behind a header the caller may
// replace.
std::string journal_of(const std::vector<Event>& list, const JournalHeader& h = header()) {
  std::string bytes = journal_header_line(h);
  long seq = 0;
  for (const Event& e : list) bytes += journal_event_line(++seq, e);
  return bytes;
}

// Builds the log by running the events through apply_and_log from a fresh state, so log and
// journal come from the same list and agree until a test changes one.
std::string log_of(const std::vector<Event>& list) {
  NetState state;
  state.net = header().net;
  console::StringChannel out;
  for (const Event& e : list) apply_and_log(state, e, &out);
  return out.bytes();
}

TEST(Journal, ReadsBackEveryEventExactly) {
  JournalReading reading = read_journal(journal_of(events()));
  ASSERT_TRUE(reading.ok()) << reading.fault;
  // An assertion, not an expectation, because the lines below index the first net.
  ASSERT_EQ(reading.nets.size(), 1u);
  EXPECT_EQ(reading.nets[0].header, header());
  EXPECT_EQ(reading.nets[0].events, events());
}

// A correction is written with the DTG it was made at; one of a journal written before the
// DTG was kept reads as having none.
TEST(Journal, ACorrectionKeepsItsDtgWhenItHasOne) {
  std::vector<Event> list = events();
  // The correction without a DTG made one with it (GCC's bounds warning is wrong of an
  // insert into a vector of variants).
  std::get<CallsignCorrected>(list[8]).dtg = "100841Z";
  std::string line = journal_event_line(1, list[8]);
  EXPECT_NE(line.find("\"dtg\":\"100841Z\""), std::string::npos) << line;
  JournalReading reading = read_journal(journal_of(list));
  ASSERT_TRUE(reading.ok()) << reading.fault;
  EXPECT_EQ(reading.nets[0].events, list);
  EXPECT_EQ(journal_event_line(1, events()[8]).find("dtg"), std::string::npos);
}

// A check-in whose identity came from the licence database is marked so, and read back so;
// one of the member file carries no mark at all.
TEST(Journal, MarksAnIdentityFromTheLicences) {
  std::vector<Event> list = events();
  list.push_back(CheckIn{3,
                         "W9ZZ   ",
                         {"W9ZZ   ", "JOHN      ", "PEORIA              ", "IL 61602      "},
                         {},
                         "100843Z",
                         false,
                         IdentitySource::licences});
  std::string journal = journal_of(list);
  EXPECT_NE(journal.find("\"entry\":3,\"identity_from\":\"licences\",\"kind\":\"check_in\""),
            std::string::npos);
  EXPECT_EQ(journal.find("identity_from"), journal.rfind("identity_from"));  // that one only
  JournalReading reading = read_journal(journal);
  ASSERT_TRUE(reading.ok()) << reading.fault;
  EXPECT_EQ(reading.nets[0].events, list);
  std::string other = journal;
  other.replace(other.find("\"licences\""), 10, "\"members\"");
  EXPECT_EQ(read_journal(other).fault,
            "line " + std::to_string(list.size() + 1) + ": \"identity_from\" is not licences");
}

TEST(Journal, HoldsThePcCharactersAsUtf8) {
  std::string line = journal_event_line(2, events()[1]);
  EXPECT_NE(line.find("\"name\":\"REN\xc3\xa9      \""), std::string::npos) << line;
}

// Every PC byte in a text, as a comment and as a traffic line.
std::string every_byte() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// The event lines are the JSON library's own compact form of what they hold (members by
// name, no blanks, its escapes): what it reads back from a line and writes again is the line.
TEST(Journal, EventLinesAreInTheCompactFormOfJson) {
  std::vector<Event> list = events();
  list.push_back(NetClosed{"100850Z"});
  list.push_back(Comment{1, every_byte(), "100843Z"});
  list.push_back(CheckIn{3, "\"Q\\ ", {"", "", "", ""}, {every_byte(), "", "\t\r\n"}, "", false});
  list.push_back(RosterRead{-7, true});
  long seq = 0;
  for (const Event& e : list) {
    std::string line = journal_event_line(++seq, e);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(nlohmann::json::parse(line).dump() + "\n", line);
  }
}

// Every PC byte but the zero byte, whose glyph is a blank's; a typed line holds 255.
TEST(Journal, ReadsBackEveryPcByte) {
  std::vector<Event> list = events();
  list.insert(list.begin() + 2, Comment{1, every_byte().substr(1), "100843Z"});
  list.insert(list.begin() + 3, TrafficAdded{2, "R-" + every_byte().substr(3), "100843Z"});
  JournalReading reading = read_journal(journal_of(list));
  ASSERT_TRUE(reading.ok()) << reading.fault;
  EXPECT_EQ(reading.nets[0].events, list);
}

TEST(Journal, ResumePlanRebuildsTheStateAndFindsNothingMissing) {
  ResumeCheck check = plan_resume(log_name, log_of(events()), journal_of(events()));
  ASSERT_TRUE(check.plan) << check.fault;
  EXPECT_EQ(check.plan->missing_log_lines, "");
  EXPECT_EQ(check.plan->last_seq, 13);
  EXPECT_EQ(check.plan->check_ins, 2);
  const NetState& s = check.plan->state;
  // A handling is appended to the item's text in the list, so the item shows whom it was passed to
  // and when.
  EXPECT_EQ(s.priority_list.at(1),
            "K5XYZ   P-1 MEET AT  ROUTE 66 EXIT   CAMP Passed To W1ABC 100838Z");
  // R-2 from the check-in and R-4 added later. The added "X-NOT A LIST" starts with no list's
  // letter, so it is neither counted here nor found in the summary below.
  EXPECT_EQ(s.routine_list.count(), 2);
  // Two blanks, not three: an added item is the padded callsign and the line, while a check-in's
  // item has one more blank between them.
  EXPECT_EQ(s.routine_list.at(2), "K5XYZ  R-4 TO OMAHA");
  EXPECT_EQ(s.contacts_list.at(1), "K5XYZ   C-K5XYZ RE PICNIC CONTACTED W3XX 100838Z");
  // The check-in's lines stand behind one, two and three blanks for P, R and C. The added line
  // follows the summary's closing blanks and one more.
  EXPECT_EQ(
      s.roster.at(2).traffic_summary,
      " P-1 MEET AT  ROUTE 66 EXIT   CAMP  R-2 TO PEORIA   C-K5XYZ RE PICNIC    R-4 TO OMAHA");
  // Closing the station replaces the status text, so the mark the earlier comment left is gone.
  EXPECT_EQ(s.roster.at(2).status_line, "* CLOSED STATION 100841Z ");
  // The correction changes the roster entry only; the list items checked above still begin with
  // K5XYZ.
  EXPECT_EQ(s.roster.at(2).callsign, "KA1NEW ");
  EXPECT_EQ(s.net.ncs_callsign, "K9REL");
  EXPECT_EQ(s.last_rogered, 2);
  EXPECT_EQ(s.pending_roger, 0);
}

TEST(Journal, ResumePlanGivesTheLinesTheLogLacksOfTheLastEvent) {
  std::vector<Event> list = events();
  std::string whole = log_of(list);
  list.pop_back();
  std::string without_last = log_of(list);
  // The log is cut once exactly before the last event's lines and once five bytes into them, as if
  // writing had stopped midway. The journal has the event in both cases.
  for (size_t cut : {without_last.size(), without_last.size() + 5}) {
    ResumeCheck check = plan_resume(log_name, whole.substr(0, cut), journal_of(events()));
    ASSERT_TRUE(check.plan) << check.fault;
    // What the plan returns must complete the log byte for byte, without repeating the five bytes
    // already there.
    EXPECT_EQ(whole.substr(0, cut) + check.plan->missing_log_lines, whole);
  }
}

struct BadCase {
  const char* what;
  // Damages the journal, the log or both, in place.
  std::function<void(std::string& journal, std::string& log)> spoil;
  std::string fault;
};

// GoogleTest prints the parameter through this operator, so a failing case shows its description.
// It must stay in BadCase's namespace to be found.
std::ostream& operator<<(std::ostream& out, const BadCase& c) { return out << c.what; }

// Changes the first occurrence only. The assertion makes a case fail when its text no longer
// occurs, where it would otherwise run on undamaged input.
void replace_once(std::string& text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

const std::string jnl = "N1210086.JNL";

class BadJournal : public ::testing::TestWithParam<BadCase> {};

// Each case gets its own fresh pair that agrees, so the fault can only come from what spoil does.
// The whole fault text is compared, line numbers included.
TEST_P(BadJournal, IsRefusedNamingTheFault) {
  std::string journal = journal_of(events());
  std::string log = log_of(events());
  GetParam().spoil(journal, log);
  ResumeCheck check = plan_resume(log_name, log, journal);
  EXPECT_FALSE(check.plan);
  EXPECT_EQ(check.fault, GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadJournal,
    ::testing::Values(
        BadCase{"no journal", [](std::string& j, std::string&) { j = "\x01"; },
                "N1210086.JNL: line 1: cut short (no line end)"},
        BadCase{"empty", [](std::string& j, std::string&) { j.clear(); },
                "N1210086.JNL: line 1: no journal header"},
        // The log holds the last event's lines: the journal ends short of its log.
        BadCase{"cut inside a line", [](std::string& j, std::string&) { j.resize(j.size() - 7); },
                "N1210086.JNL does not match the log: the log holds lines the journal lacks"},
        BadCase{"torn where the log lacks the event before",
                [](std::string& j, std::string& l) {
                  j += "{\"dtg\":\"100850Z\",\"ki";
                  l.resize(l.rfind("* NET CONTROL STATION"));
                },
                "N1210086.JNL: line 15: cut short (no line end), and the log lacks the lines of "
                "the event before it"},
        BadCase{"not JSON", [](std::string& j, std::string&) { replace_once(j, "{\"kind\":\"roger_batch\"", "{kind:\"roger_batch\""); },
                "N1210086.JNL: line 4: not a JSON object"},
        BadCase{"newer format",
                [](std::string& j, std::string&) { replace_once(j, "\"version\":1", "\"version\":2"); },
                "N1210086.JNL: line 1: format version 2 is newer than this program reads (1)"},
        BadCase{"not a journal",
                [](std::string& j, std::string&) { replace_once(j, "tallynet-net-journal", "other"); },
                "N1210086.JNL: line 1: not a TallyNet net journal"},
        BadCase{"another net's",
                [](std::string& j, std::string&) { replace_once(j, "N1210086.LOG", "N1210099.LOG"); },
                "N1210086.JNL is the journal of another net's log (N1210099.LOG)"},
        BadCase{"an edited value",
                [](std::string& j, std::string&) { replace_once(j, "RELAY TO DALLAS", "RELAY TO AUSTIN"); },
                "N1210086.JNL does not match the log: the net's line 16 differs"},
        BadCase{"an edited log",
                [](std::string&, std::string& l) { replace_once(l, "SHELBYVILLE", "SHELBYVILLA"); },
                "N1210086.JNL does not match the log: the net's line 7 differs"},
        BadCase{"the log ahead",
                [](std::string&, std::string& l) { l += "* ROGERED\r\n"; },
                "N1210086.JNL does not match the log: the log holds lines the journal lacks"},
        BadCase{"two events missing from the log",
                [](std::string&, std::string& l) { l.resize(l.rfind("* ADDED TRAFFIC")); },
                "N1210086.JNL does not match the log: the log lacks the lines of more than the "
                "journal's last event, from the net's line 21"},
        BadCase{"a sequence gap",
                [](std::string& j, std::string&) { replace_once(j, "\"seq\":5", "\"seq\":6"); },
                "N1210086.JNL: line 6: sequence 6 where 5 was due"},
        BadCase{"an unknown kind",
                [](std::string& j, std::string&) { replace_once(j, "\"roger_batch\"", "\"rogered\""); },
                "N1210086.JNL: line 4: unknown kind \"rogered\""},
        BadCase{"an entry out of range",
                [](std::string& j, std::string&) { replace_once(j, "\"entry\":2,\"kind\":\"comment\"", "\"entry\":7,\"kind\":\"comment\""); },
                "N1210086.JNL: line 7: a comment no screen could have made here: \"entry\" is 7, "
                "past the roster's last entry (2)"},
        BadCase{"a missing field",
                [](std::string& j, std::string&) { replace_once(j, "\"passed_to\":\"W1ABC\",", ""); },
                "N1210086.JNL: line 5: no \"passed_to\""},
        BadCase{"a wrong type",
                [](std::string& j, std::string&) { replace_once(j, "\"through\":2", "\"through\":\"2\""); },
                "N1210086.JNL: line 4: \"through\" is not a whole number from 1 to 51"},
        BadCase{"not UTF-8",
                [](std::string& j, std::string&) { replace_once(j, "REN\xc3\xa9", "REN\xe9"); },
                "N1210086.JNL: line 3: not a JSON object"},
        BadCase{"an event before the header",
                [](std::string& j, std::string&) { j = j.substr(j.find('\n') + 1); },
                "N1210086.JNL: line 1: an event before the journal's header"},
        BadCase{"a bad set-up time",
                [](std::string& j, std::string&) { replace_once(j, "2026-12-10T08:37", "2026-13-10T08:37"); },
                "N1210086.JNL: line 1: \"setup_time\" is not a time YYYY-MM-DDTHH:MM:SS.mmm"},
        BadCase{"a closed net",
                [](std::string& j, std::string& l) {
                  j += journal_event_line(14, NetClosed{"100850Z"});
                  std::vector<Event> list = events();
                  list.push_back(NetClosed{"100850Z"});
                  l = log_of(list);
                },
                "N1210086.LOG: the net is closed"}));

// Values no screen could have typed or made at their point of the net, each refused naming
// the line and the field.
struct ValueCase {
  const char* what;
  std::string from, to;
  std::string fault;
};

std::ostream& operator<<(std::ostream& out, const ValueCase& c) { return out << c.what; }

class ImpossibleValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ImpossibleValue, IsRefusedNamingTheLineAndField) {
  std::string journal = journal_of(events());
  replace_once(journal, GetParam().from, GetParam().to);
  ResumeCheck check = plan_resume(log_name, log_of(events()), journal);
  EXPECT_FALSE(check.plan);
  EXPECT_EQ(check.fault, "N1210086.JNL: " + GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImpossibleValue,
    ::testing::Values(
        ValueCase{"a comment longer than a line", "RELAY TO DALLAS, TX", std::string(256, 'X'),
                  "line 7: a comment no screen could have made here: \"text\" is 256 characters "
                  "long, more than a line (255)"},
        ValueCase{"a line longer than any the program writes", "RELAY TO DALLAS, TX",
                  std::string(2 << 20, 'X'), "line 7: longer than any line of a journal"},
        ValueCase{"a roger batch past the roster", "\"through\":2", "\"through\":51",
                  "line 4: a roger_batch no screen could have made here: \"through\" is 51, not "
                  "the roster's last entry (2)"},
        ValueCase{"a page past the roster", "\"next_page_start\":1", "\"next_page_start\":51",
                  "line 12: a roster_read no screen could have made here: \"next_page_start\" "
                  "is 51, not the first entry of a page of 2 entries"},
        ValueCase{"an item never listed", "\"item\":1,\"kind\":\"traffic_handled\",\"list\":\"contacts\"",
                  "\"item\":2,\"kind\":\"traffic_handled\",\"list\":\"contacts\"",
                  "line 6: a traffic_handled no screen could have made here: \"item\" is 2, past "
                  "the list's last item (1)"},
        ValueCase{"an entered callsign that is not the check-in's", "\"entered\":\"K5XYZ  \"",
                  "\"entered\":\"K5XYQ  \"",
                  "line 3: a check_in no screen could have made here: \"entered\" is not the "
                  "check-in's \"callsign\""},
        ValueCase{"a traffic line that names no list", "\"R-2 TO PEORIA\"", "\"X-2 TO PEORIA\"",
                  "line 3: a check_in no screen could have made here: \"traffic\" holds a line "
                  "that names no list: \"X-2 TO PEORIA\""},
        ValueCase{"a member's name not at its width", "\"JOHN      \"", "\"JOHN\"",
                  "line 2: a check_in no screen could have made here: \"name\" is 4 characters "
                  "long, not a member's 10 nor \"???\""},
        ValueCase{"a DTG of another length", "\"dtg\":\"100839Z\"", "\"dtg\":\"1008390Z\"",
                  "line 7: a comment no screen could have made here: \"dtg\" is 8 characters "
                  "long, not 7"},
        ValueCase{"a second net control station", "\"net_control\":false", "\"net_control\":true",
                  "line 3: a check_in no screen could have made here: \"net_control\" is true "
                  "for an entry after the first"}));

// A last line torn inside the journal's write is an event the log never got: the plan keeps
// its bytes apart and goes on from the whole lines before it, wherever the write stopped.
TEST(Journal, ATornLastLineIsCutOffWhereTheLogHoldsTheWholeLines) {
  std::string whole = journal_of(events());
  std::string line = journal_event_line(14, NetClosed{"100850Z"});
  for (size_t kept : {size_t{1}, line.size() / 2, line.size() - 1}) {
    SCOPED_TRACE(kept);
    ResumeCheck check = plan_resume(log_name, log_of(events()), whole + line.substr(0, kept));
    ASSERT_TRUE(check.plan) << check.fault;
    EXPECT_EQ(check.plan->torn, line.substr(0, kept));
    EXPECT_EQ(check.plan->journal_size, whole.size());
    EXPECT_EQ(check.plan->last_seq, 13);
    EXPECT_FALSE(check.plan->closed);
    EXPECT_EQ(check.plan->missing_log_lines, "");
  }
  ResumeCheck sound = plan_resume(log_name, log_of(events()), whole);
  ASSERT_TRUE(sound.plan) << sound.fault;
  EXPECT_EQ(sound.plan->torn, "");
}

TEST(Journal, ASecondNetStartsWithItsOwnHeader) {
  JournalHeader second = header();
  // The reader hands the offset back without comparing it with a log, so any value in range serves
  // to tell the two headers apart.
  second.log_offset = 40;
  // The second net holds entry 1's check-in with sequence 1 again, which is accepted only because
  // a header restarts both the numbering and the state.
  std::string bytes = journal_of(events()) + journal_of({events()[0]}, second);
  JournalReading reading = read_journal(bytes);
  ASSERT_TRUE(reading.ok()) << reading.fault;
  ASSERT_EQ(reading.nets.size(), 2u);
  EXPECT_EQ(reading.nets[1].header.log_offset, 40u);
  EXPECT_EQ(reading.nets[1].events.size(), 1u);
}

TEST(Journal, NameFollowsTheLog) {
  EXPECT_EQ(journal_name("N0110086.LOG"), "N0110086.JNL");
  EXPECT_EQ(journal_name("NOTALOG"), "NOTALOG.JNL");
}

TEST(LastNetOpen, FollowsTheLastHeaderAndCloseRecord) {
  std::string net = log_of(events());
  // The member list that follows a close in a full log is left out, so the close record alone must
  // settle the answer.
  std::string closed = net + "* NET CLOSED  100850Z\r\n";
  EXPECT_TRUE(last_net_open(net));
  EXPECT_FALSE(last_net_open(closed));
  // A net begun after a close counts as open, so the last net decides, not the presence of a close
  // record somewhere in the log.
  EXPECT_TRUE(last_net_open(closed + net));
  EXPECT_FALSE(last_net_open(""));
}

}  // namespace
}  // namespace netlog

namespace netlog {
namespace {

TEST(JournalStream, CarriesEveryByteOfTheMemberFile) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  std::string line = stream_member_file_line("N31\x82" "BC.DAT", bytes);
  ASSERT_EQ(line.back(), '\n');
  line.pop_back();
  ASSERT_TRUE(is_stream_message(line));
  std::string fault;
  std::optional<StreamMessage> message = read_stream_message(line, fault);
  ASSERT_TRUE(message) << fault;
  EXPECT_EQ(message->kind, StreamMessage::Kind::member_file);
  EXPECT_EQ(message->name, "N31\x82" "BC.DAT");
  EXPECT_EQ(message->bytes, bytes);
  EXPECT_FALSE(is_stream_message(journal_header_line(header())));
  EXPECT_FALSE(read_stream_message(R"({"stream":"member_file","name":"N.DAT","bytes":"0g"})", fault));
  EXPECT_EQ(fault, "the member file's bytes do not read");
}

}  // namespace
}  // namespace netlog

namespace netlog {
namespace {

// An event line in the journal's compact form is read without the JSON library's tree; the
// same line with a blank after its brace goes through the tree. Both must give the same
// events, or the same fault, for lines as written and for lines spoiled in every way the
// quick reader must leave to the library.
TEST(Journal, ACompactLineReadsAsTheLibraryReadsIt) {
  const std::string head = journal_header_line(header());
  const std::string ncs = journal_event_line(1, events()[0]);
  const std::string two = "{\"callsign\":\"K5XYZ  \",\"dtg\":\"100837Z\",\"entered\":\"K5XYZ  \","
                          "\"entry\":2,\"kind\":\"check_in\",\"location\":\"SHELBYVILLE         \","
                          "\"name\":\"";
  const std::string rest = "\",\"net_control\":false,\"seq\":2,\"state_zip\":\"QQ 23456      \","
                           "\"traffic\":[\"P-1 TO \\\"A\\\\B\\/C\\u0001\\u00e9é\"]}";
  const std::vector<std::string> lines = {
      two + "REN\\u00e9      " + rest,            // an escaped glyph
      two + "RENé      " + rest,                 // the glyph as it is
      two + "REN\\u2591      " + rest,          // a glyph past U+07FF
      two + "REN\\ud83d\\ude00    " + rest,     // a pair: the library's
      two + "REN\xc0\x80      " + rest,           // an overlong form
      two + "REN\xed\xa0\x80     " + rest,        // a surrogate in UTF-8
      two + "REN\x01      " + rest,               // a control byte not escaped
      two + "REN\\x      " + rest,                // no such escape
      two + "RENE      " + rest + " ",            // a blank behind
      two + "RENE      " + rest + "x",            // a byte behind
      "{\"kind\":\"roger_batch\",\"seq\":02,\"through\":2}",
      "{\"kind\":\"roger_batch\",\"seq\":-0,\"through\":2}",
      "{\"kind\":\"roger_batch\",\"seq\":2.0,\"through\":2}",
      "{\"kind\":\"roger_batch\",\"seq\":2e0,\"through\":2}",
      "{\"kind\":\"roger_batch\",\"seq\":-2,\"through\":2}",
      "{\"kind\":\"roger_batch\",\"seq\":true,\"through\":2}",
      "{\"kind\":\"roger_batch\",\"seq\":99999999999999999999,\"through\":2}",
      "{\"kind\":\"roger_batch\",\"seq\":2,\"through\":2,\"through\":3}",
      "{\"kind\":\"roger_batch\",\"seq\":2,\"through\":null}",
      "{\"kind\":\"roger_batch\",\"seq\":2,\"through\":{}}",
      "{\"kind\":\"roger_batch\",\"seq\":2,\"through\":\"2\"}",
      "{\"kind\":\"roger_batch\",\"seq\":2}",
      "{\"kind\":\"roger_batch\",\"seq\":2,\"through\":2,\"traffic\":[1]}",
      "{\"kind\":\"comment\",\"seq\":2,\"entry\":1,\"text\":[],\"dtg\":\"100839Z\"}",
      "{\"kind\":\"nothing\",\"seq\":2}",
      "{\"kind\":\"roger_batch\",\"seq\":2,\"through\":2,\"journal\":\"tallynet-net-journal\"}",
      "{}",
      "{\"kind\":\"roger_batch\",\"seq\":2,\"through\":2",
  };
  for (const std::string& line : lines) {
    JournalReading quick = read_journal(head + ncs + line + "\n");
    JournalReading tree = read_journal(head + ncs + "{ " + line.substr(1) + "\n");
    EXPECT_EQ(quick.fault, tree.fault) << line;
    ASSERT_EQ(quick.nets.size(), tree.nets.size()) << line;
    if (!quick.nets.empty()) {
      EXPECT_EQ(quick.nets[0].events, tree.nets[0].events) << line;
    }
  }
  // The line as written is read by the quick reader, and reads back.
  JournalReading reading = read_journal(head + journal_of(events()).substr(head.size()));
  ASSERT_TRUE(reading.ok()) << reading.fault;
  EXPECT_EQ(reading.nets[0].events, events());
}

// A line spoiled in one of the ways a hand or a disk spoils one: a byte changed, one put in
// or taken out, a character written as its escape, a number written otherwise, a member twice,
// the line cut short.
void spoil(std::string& line, std::mt19937& random) {
  static const std::vector<std::string> bytes = {
      " ",    "\\",   "\"",           ",", ":", "{", "}", "[", "]", "\x01", "\x7f", "\xc3",
      "\xa9", "\xff", "\xe2\x96\x91", "0", "-", ".", "e", "n", "u", "t"};
  static const std::vector<std::string> numbers = {
      "1.0", "1e0", "01", "-0", "-1", "0", "99999999999999999999", "true", "null"};
  auto at = [&](std::size_t size) { return size == 0 ? 0 : random() % size; };
  std::size_t place = at(line.size());
  switch (random() % 8) {
    case 0:
      if (!line.empty()) line[place] = static_cast<char>(random() % 256);
      break;
    case 1:
      line.insert(place, bytes[at(bytes.size())]);
      break;
    case 2:
      if (!line.empty()) line.erase(place, 1);
      break;
    case 3: {  // a character as its escape: the same value where it stands inside a text
      unsigned char c = line.empty() ? 'x' : static_cast<unsigned char>(line[place]);
      if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') break;
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", c);
      line.replace(place, 1, escape);
      break;
    }
    case 4: {  // a number written another way
      std::size_t digit = line.find_first_of("0123456789", place);
      if (digit == std::string::npos) break;
      std::size_t end = line.find_first_not_of("0123456789", digit);
      line.replace(digit, end - digit, numbers[at(numbers.size())]);
      break;
    }
    case 5:  // a member twice
      if (line.size() > 1)
        line.insert(line.size() - 1, random() % 2 ? ",\"seq\":1" : ",\"kind\":\"x\"");
      break;
    case 6:
      line.resize(place);
      break;
    default:  // a blank between members
      if (std::size_t comma = line.find(",\"", place); comma != std::string::npos)
        line.insert(comma + 1, " ");
  }
}

// The journal's compact reader against the general JSON parser: over the lines of random nets
// of every kind of event and text, as written and with a line or two spoiled, each line is
// taken with the same fault or none, and the nets read are the same.
TEST(Journal, TheCompactReaderReadsEveryLineAsTheGeneralParserDoes) {
  long spoiled_lines = 0, faults = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    testing::SeededChoices choices(seed);
    testing::RandomNet net = testing::NetMaker(choices, seed % 4 == 0).make(12);
    std::vector<std::string> lines{journal_header_line(net.header)};
    long seq = 0;
    for (const Event& event : net.events) lines.push_back(journal_event_line(++seq, event));
    for (std::string& line : lines) line.pop_back();
    std::mt19937 random(seed);
    for (int variant = 0; variant < 12; ++variant) {
      std::vector<std::string> spoilt = lines;
      for (int n = variant == 0 ? 0 : 1 + static_cast<int>(random() % 2); n > 0; --n) {
        spoil(spoilt[random() % spoilt.size()], random);
        ++spoiled_lines;
      }
      JournalFold quick(0, LineParser::written_first), general(0, LineParser::general);
      for (const std::string& line : spoilt) {
        std::string fault = quick.take(line);
        ASSERT_EQ(fault, general.take(line)) << "seed " << seed << ": " << line;
      }
      faults += !quick.fault().empty();
      ASSERT_EQ(quick.nets().size(), general.nets().size()) << seed;
      for (std::size_t i = 0; i < quick.nets().size(); ++i) {
        EXPECT_EQ(quick.nets()[i].header, general.nets()[i].header) << seed;
        EXPECT_EQ(quick.nets()[i].events, general.nets()[i].events) << seed;
      }
      EXPECT_EQ(quick.state(), general.state()) << seed;
      if (variant == 0) {
        EXPECT_EQ(quick.fault(), "") << seed;
        EXPECT_EQ(quick.nets().at(0).events, net.events) << seed;
      }
    }
  }
  // The spoiling reaches faults and lines that still read.
  EXPECT_GT(faults, spoiled_lines / 4);
  EXPECT_LT(faults, spoiled_lines);
}

}  // namespace
}  // namespace netlog
