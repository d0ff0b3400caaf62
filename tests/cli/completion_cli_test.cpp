// The bash completion of tallowin-cli (packaging/tallowin-cli.bash) run by bash over the built
// program: commands, each command's options and their fixed values, and password files where a
// command takes one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace {

// Located relative to the test data folder; TALLOWIN_TEST_DATA and TALLOWIN_CLI are macros the
// test file uses as given.
constexpr const char* kScript = TALLOWIN_TEST_DATA "/../../packaging/tallowin-cli.bash";

// Wraps a word in single quotes for sh, turning each embedded quote into '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class CliCompletion : public testing::Test {
protected:
  // Names differing in extension and case, one with a space, and a subfolder give file completion
  // something to filter.
  CliCompletion() {
    for (const char* name : {"a.ack", "B.ACK", "my file.ack", "notes.txt"})
      std::ofstream(tmp.File(name)) << "x";
    std::filesystem::create_directory(tmp.File("sub"));
    // The driver sources the script and sets COMP_WORDS to the remaining arguments, with
    // COMP_CWORD as the last index. It then calls _tallowin_cli and prints COMPREPLY sorted. exit
    // 0 keeps pclose at 0 even when nothing is offered.
    std::ofstream(driver) << "source \"$1\"; shift\n"
                             "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1))\n"
                             "_tallowin_cli\n"
                             "((${#COMPREPLY[@]})) && printf '%s\\n' \"${COMPREPLY[@]}\" | sort\n"
                             "exit 0\n";
  }

  // What completing the last word offers, sorted, one a line.
  std::string Complete(const std::vector<std::string>& words) {
    // cd makes file completion list the temporary folder. After the script is shifted off, the
    // binary's path is COMP_WORDS[0] and the words follow.
    std::string command = "cd " + Quoted(tmp.Path().string()) + " && bash " + Quoted(driver) + " " +
                          Quoted(kScript) + " " + Quoted(TALLOWIN_CLI);
    for (const auto& w : words)
      command += " " + Quoted(w);
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
      EXPECT_EQ(::pclose(pipe), 0);
    }
    return out;
  }

  testing_support::TempDir tmp;
  const std::string driver = tmp.File("driver.sh");
};

TEST_F(CliCompletion, OffersCommandsOptionsValuesAndFiles) {
  struct Case {
    std::vector<std::string> words;
    std::string offered;
  };
  // kAck lists names ending in .ack in either case plus the folder; kAny lists every entry,
  // driver.sh included.
  const std::string kAck = "B.ACK\na.ack\nmy file.ack\nsub\n";
  const std::string kAny = "B.ACK\na.ack\ndriver.sh\nmy file.ack\nnotes.txt\nsub\n";
  const Case cases[] = {
      {{"s"}, "search\nshow\n"},
      {{"e"}, "edit\nencrypt\nexport\n"},
      {{"list", ""}, kAck},
      {{"rm", "a.ack", ""}, ""}, // an account's name
      {{"rm", "a.ack", "--"}, "--force\n--index\n"},
      {{"search", "a.ack", "x", "--f"}, "--field\n"},
      {{"search", "a.ack", "x", "--field", ""}, "all\nemail\nmemo\nname\nnote\nurl\nuser\n"},
      {{"search", "a.ack", "x", "--field", "=", "m"}, "memo\n"},
      {{"add", "a.ack", "N", "--user", ""}, ""},
      {{"add", "a.ack", "N", "--g"}, "--generate\n"},
      {{"edit", "a.ack", "N", "--expires", ""}, "never\n"},
      {{"edit", "--user=joe", ""}, kAck},
      {{"edit", "--user", "joe", "my"}, "my file.ack\n"},
      {{"export", "a.ack", ""}, kAny},
      {{"export", "a.ack", "out", "--format", "html"}, "html\nhtml-table\nhtml-template\n"},
      {{"merge", "a.ack", "other.ack", "--log", "n"}, "notes.txt\n"},
      {{"merge", "a.ack", "other.ack", "--base", ""}, kAck},
      {{"import", "a.ack", "x.csv", "--map", "a"}, "a.ack\nauto\n"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& w : c.words)
      shown += "[" + w + "] ";
    SCOPED_TRACE(shown);
    EXPECT_EQ(Complete(c.words), c.offered);
  }

  // Every command the program lists, the new ones among them.
  const std::string commands = Complete({""});
  for (const char* command : {"add", "edit", "rm", "search", "list", "show", "info", "generate"})
    EXPECT_NE(commands.find(std::string("\n") + command + "\n"), std::string::npos) << commands;
}

} // namespace
