// Running tallowin-cli inside a test: as a script (passphrases on standard input) or as a person
// at a terminal (scripted passphrases and answers).
#pragma once

#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/terminal.h"

namespace testing_support {

struct CliRun {
  int code;
  std::string out, err;
};

// Answers passphrase prompts from `lines` and questions from `answers`, then `otherAnswers`.
class ScriptedTerminal : public cli::IPassphraseSource {
public:
  explicit ScriptedTerminal(std::deque<std::string> lines = {}, bool otherAnswers = false)
      : lines(std::move(lines)), otherAnswers(otherAnswers) {}

  std::optional<std::string> Read(const std::string& prompt) override {
    prompts.push_back(prompt);
    if (lines.empty()) return std::nullopt;
    auto line = lines.front();
    lines.pop_front();
    return line;
  }
  bool Interactive() const override { return true; }
  std::optional<bool> Confirm(const std::string& question, bool mayCancel) override {
    questions.push_back(question);
    if (answers.empty()) return otherAnswers;
    std::optional<bool> yes = answers.front();
    answers.pop_front();
    // A person can answer Cancel only where the question offers it.
    return yes || mayCancel ? yes : std::optional<bool>(false);
  }

  std::deque<std::string> lines;
  std::deque<std::optional<bool>> answers; // nothing answers Cancel
  bool otherAnswers;
  std::vector<std::string> prompts, questions;
};

inline CliRun RunScript(const std::vector<std::string>& args, const std::string& input = "",
                        bool errIsTerminal = false) {
  std::istringstream in(input);
  std::ostringstream out, err;
  cli::StreamPassphrases source(in);
  int code = cli::RunCli(args, in, out, err, source, errIsTerminal);
  return {code, out.str(), err.str()};
}

// As RunScript, with standard output going to `out` (the result's out stays empty).
inline CliRun RunScriptTo(std::ostream& out, const std::vector<std::string>& args,
                          const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream err;
  cli::StreamPassphrases source(in);
  int code = cli::RunCli(args, in, out, err, source);
  return {code, "", err.str()};
}

inline CliRun RunAtTerminal(const std::vector<std::string>& args, ScriptedTerminal& terminal) {
  std::istringstream in;
  std::ostringstream out, err;
  int code = cli::RunCli(args, in, out, err, terminal);
  return {code, out.str(), err.str()};
}

} // namespace testing_support
