// Carrying a net on from its log and journal: the journal is replayed on a fresh state, and
// the log's lines of this net must be exactly what the events wrote, save at most the lines of
// the journal's last event (a stop between the journal and the log), which a resume writes
// first. Nothing here writes a file.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "netlog/journal.h"
#include "platform/disk.h"

namespace netlog {

struct ResumePlan {
  std::string log_name;
  JournalHeader header;
  NetState state;                 // the net as its last event left it
  long last_seq = 0;              // the journal's last event of this net
  std::string missing_log_lines;  // the bytes the log lacks of the last event
  int check_ins = 0;              // the net control station counted
  // The journal holds the net's close and the log lacks its lines: there is nothing to carry
  // on, only the log to complete.
  bool closed = false;
  // A last journal line torn inside its write, an event the log never got: a resume cuts it
  // off, keeping its bytes beside the journal (torn_name), and the journal ends at
  // journal_size.
  std::string torn;
  std::uint64_t journal_size = 0;
  // The files' sizes the plan was made from: a resume that finds them so after locking the
  // log takes the plan as it stands instead of reading the files again (both only grow).
  std::uint64_t log_bytes = 0;
  std::uint64_t journal_bytes = 0;
  // The DTG of the journal's last event that carries one (empty when none does): how old
  // the net is, told without reading the journal again.
  std::string last_dtg;
};

// Where a resume keeps the bytes it cut off a journal: N0110086.JNL -> N0110086.JNL.torn.
inline std::string torn_name(std::string_view journal) { return std::string(journal) + ".torn"; }

struct ResumeCheck {
  std::optional<ResumePlan> plan;
  std::string fault;  // why the net cannot be resumed, naming the file
};

// How the log's lines of one net (from where the net begins to where the next begins, or the
// log ends) stand against what replaying the net's journal writes: the same bytes, save at
// most the lines of the last event, which the log may lack (a stop between the journal and
// the log). The fault names the journal and the net's line that differs.
struct NetMatch {
  NetState state;                 // the net as its events leave it
  std::string missing_log_lines;  // the bytes the log lacks of the last event
  int check_ins = 0;
  std::string fault;
};
NetMatch match_net(const JournalNet& net, std::string_view log_lines,
                   std::string_view journal_file);
// The same check where the replay's bytes are already written: `expected`, of which the
// events before the last wrote `before_last`. The fault, or empty where the log matches.
std::string log_mismatch(std::string_view journal_file, std::string_view log_lines,
                         std::string_view expected, std::size_t before_last);
// The same where the replay's bytes were compared as they were written: `expected` of them,
// the first `same` alike with the log's from the net's start on (they may run past its lines).
std::string log_mismatch(std::string_view journal_file, std::string_view log_lines,
                         std::size_t expected, std::size_t same, std::size_t before_last);

// The plan for a log's last net from the log's and the journal's bytes; `journal` is nothing
// when the log has no journal.
ResumeCheck plan_resume(std::string_view log_name, std::string_view log_bytes,
                        std::optional<std::string_view> journal);

// As plan_resume, over the files of the disk. A file that cannot be read is a fault too.
ResumeCheck check_resume(const console::Disk& disk, std::string_view log_name);

// True when the log's last net has no close record: the lines after its last header hold no
// "* NET CLOSED". An empty log holds no open net.
bool last_net_open(std::string_view log_bytes);

// A log of the directory whose last net is open (by the log, or by its journal ahead of it),
// with the plan to resume it or the fault that stops that.
// A net's set-up time as a number that sorts like it.
long long setup_order(const ResumePlan& plan);

struct OpenNet {
  std::string log_name;
  ResumeCheck check;
  long long setup_order = 0;  // sorts like the set-up time; 0 without a plan
  bool has_journal = false;
  // The log's and the journal's bytes, kept when no plan could be made from them as they
  // stand: a log cut short is rebuilt from them without reading either again.
  std::optional<std::string> log_bytes;
  std::optional<std::string> journal_bytes;
};

struct OpenNets {
  std::vector<OpenNet> nets;  // by the logs' names
  // The logs whose nets are all closed, as the file of closed logs should name them, and
  // whether it names others: the caller that may write files puts them there.
  std::set<std::string> closed_logs;
  bool closed_logs_changed = false;
  // What the file of closed logs held when it was read for this.
  std::optional<std::set<std::string>> closed_logs_read;
  // The directory's journals, listed with the logs (a journal whose log is gone among them).
  std::vector<std::string> journals;
  // Each log found closed by reading it, with the version it had just before.
  std::map<std::string, console::FileVersion> closed_log_versions;
  // The first net whose journal stands beside its log and cannot be resumed from: its set-up
  // time cannot be known, so no other net may be taken for the newest while it stands.
  const OpenNet* damaged() const;
  // The newest net by the set-up time its journal names (a copy to another machine keeps
  // it, as a file's time may not); a log without a journal counts as the oldest. Nets
  // closed in their journal are not among them.
  const OpenNet* newest() const;
  // The nets whose journal holds their close and whose log lacks its lines.
  std::vector<const OpenNet*> closed_in_journal() const;
};

// Every log of the directory is read once, with its journal where its last net is open;
// the logs the file of closed logs names are not opened.
OpenNets find_open_nets(const console::Disk& disk);

// Puts what the nets found show in the file of closed logs, when that changes it (as
// write_closed_logs: only when no other copy holds or changed the file meanwhile).
void name_closed_logs(const console::Disk& disk, const OpenNets& found);

// The newest open net's log (as OpenNets::newest), or nothing when there is none.
std::optional<std::string> newest_open_log(const console::Disk& disk);

// The largest log or journal a resume reads.
inline constexpr std::uint64_t resume_read_limit = 64ull << 20;

}  // namespace netlog
