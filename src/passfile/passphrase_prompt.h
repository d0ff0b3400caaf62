// What the password-file reader asks of the program around it: the passphrase of the file.
#pragma once

#include <string>

#include "lx/ansi_string.h"

namespace tw {

class IPassphrasePrompt {
public:
  virtual ~IPassphrasePrompt() = default;
  // The passphrase typed for the file (Windows-1252 bytes); empty when the prompt was cancelled.
  virtual lx::AnsiString AskPassphrase(const std::string& fileName) = 0;
};

} // namespace tw
