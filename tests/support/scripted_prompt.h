// A passphrase prompt for tests: answers from a queue (an empty queue cancels) and records the
// file of every question.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "lx/ansi_string.h"
#include "passfile/passphrase_prompt.h"

namespace testing_support {

class ScriptedPrompt : public tw::IPassphrasePrompt {
public:
  ScriptedPrompt& Answer(lx::AnsiString passphrase) {
    answers.push_back(std::move(passphrase));
    return *this;
  }
  lx::AnsiString AskPassphrase(const std::string& fileName) override {
    asked.push_back(fileName);
    if (answers.empty()) return {};
    lx::AnsiString a = answers.front();
    answers.pop_front();
    return a;
  }

  std::deque<lx::AnsiString> answers;
  std::vector<std::string> asked;
};

} // namespace testing_support
