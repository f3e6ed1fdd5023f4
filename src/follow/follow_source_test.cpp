// The source of a follower and the stream's command line: no character of the source can
// run a command on either side.
#include "follow/follow_source.h"

#include <gtest/gtest.h>

namespace follow {
namespace {

struct SourceCase {
  const char* text;
  bool remote;
  const char* host;
  const char* directory;
  const char* fault;  // empty when taken
};

std::ostream& operator<<(std::ostream& out, const SourceCase& c) { return out << c.text; }

class SourceText : public testing::TestWithParam<SourceCase> {};

TEST_P(SourceText, IsReadOrRefused) {
  const SourceCase& c = GetParam();
  std::string fault;
  std::optional<Source> source = read_source(c.text, fault);
  if (*c.fault != '\0') {
    EXPECT_FALSE(source);
    EXPECT_EQ(fault, c.fault);
    return;
  }
  ASSERT_TRUE(source) << fault;
  EXPECT_EQ(source->remote, c.remote);
  EXPECT_EQ(source->host, c.host);
  EXPECT_EQ(source->directory, c.directory);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceText,
    testing::Values(
        SourceCase{"/srv/net", false, "", "/srv/net", ""},
        SourceCase{"./a:b", false, "", "./a:b", ""},
        SourceCase{"ncs:/home/op/net", true, "ncs", "/home/op/net", ""},
        SourceCase{"op@ncs.example.org:net", true, "op@ncs.example.org", "net", ""},
        SourceCase{"[::1]:net", true, "[::1]", "net", ""},
        SourceCase{"ncs:", true, "ncs", ".", ""},
        SourceCase{"host:'; touch /tmp/x'", true, "host", "'; touch /tmp/x'", ""},
        SourceCase{"-oProxyCommand=x:net", false, "", "",
                   "\"-oProxyCommand=x\" is not a host name ([USER@]HOST: letters, digits, . - _)"},
        SourceCase{"a;b:net", false, "", "",
                   "\"a;b\" is not a host name ([USER@]HOST: letters, digits, . - _)"},
        SourceCase{"$(x):net", false, "", "",
                   "\"$(x)\" is not a host name ([USER@]HOST: letters, digits, . - _)"},
        SourceCase{"ncs:a\nb", false, "", "", "a source holding a control character is refused"},
        SourceCase{"", false, "", "", "no source given"}));

TEST(StreamCommand, QuotesTheDirectoryForTheFarShell) {
  std::string fault;
  Source source = *read_source("op@ncs:it's $(here); `x`", fault);
  std::vector<std::string> command = stream_command(source, 7, {"ssh"}, "/bin/tallynet");
  std::vector<std::string> expected = {"ssh",
                                       "-T",
                                       "-o",
                                       "BatchMode=yes",
                                       "-o",
                                       "ServerAliveInterval=5",
                                       "-o",
                                       "ServerAliveCountMax=3",
                                       "--",
                                       "op@ncs",
                                       "tallynet stream 'it'\\''s $(here); `x`' --from 7"};
  EXPECT_EQ(command, expected);
}

TEST(StreamCommand, RunsThisProgramForADirectoryHere) {
  std::string fault;
  Source source = *read_source("/mnt/ncs net", fault);
  EXPECT_EQ(stream_command(source, 1, {"ssh", "-p", "2222"}, "/bin/tallynet"),
            (std::vector<std::string>{"/bin/tallynet", "stream", "/mnt/ncs net", "--from", "1"}));
}

struct SshCase {
  const char* command;
  std::vector<std::string> words;
  const char* fault;  // empty when taken
};

std::ostream& operator<<(std::ostream& out, const SshCase& c) { return out << c.command; }

class SshCommand : public testing::TestWithParam<SshCase> {};

// The words a shell would give ssh, though no shell reads the command.
TEST_P(SshCommand, IsSplitAsAShellSplitsIt) {
  const SshCase& c = GetParam();
  std::string fault;
  std::optional<std::vector<std::string>> words = ssh_words(c.command, fault);
  if (*c.fault != '\0') {
    EXPECT_FALSE(words);
    EXPECT_EQ(fault, c.fault);
    return;
  }
  ASSERT_TRUE(words) << fault;
  EXPECT_EQ(*words, c.words);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SshCommand,
    testing::Values(
        SshCase{"", {"ssh"}, ""},
        SshCase{" \t ", {"ssh"}, ""},
        SshCase{"  ssh -p 2222\t-i key  ", {"ssh", "-p", "2222", "-i", "key"}, ""},
        SshCase{"ssh -i '/home/op/my keys/net'", {"ssh", "-i", "/home/op/my keys/net"}, ""},
        SshCase{"ssh -o \"ProxyJump op@relay one\"", {"ssh", "-o", "ProxyJump op@relay one"}, ""},
        SshCase{"ssh -i my\\ key", {"ssh", "-i", "my key"}, ""},
        SshCase{"ssh -o 'A'\"B\"C\\D", {"ssh", "-o", "ABCD"}, ""},
        SshCase{"ssh ''", {"ssh", ""}, ""},
        SshCase{"ssh 'it\\s' \"a\\\"b\\\\c\\d\"", {"ssh", "it\\s", "a\"b\\c\\d"}, ""},
        SshCase{"ssh \"it's\" 'say \"hi\"'", {"ssh", "it's", "say \"hi\""}, ""},
        SshCase{"ssh -i $HOME/k;rm `x`", {"ssh", "-i", "$HOME/k;rm", "`x`"}, ""},
        SshCase{"ssh -i 'my key", {}, "--ssh: the command's single quote is not closed"},
        SshCase{"ssh -o \"ProxyJump relay", {}, "--ssh: the command's double quote is not closed"},
        SshCase{"ssh \"a\\\"", {}, "--ssh: the command's double quote is not closed"},
        SshCase{"ssh -p 22 \\", {}, "--ssh: the command ends in a backslash"}));

}  // namespace
}  // namespace follow
