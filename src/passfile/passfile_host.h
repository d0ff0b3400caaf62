// What the password-file reader and writer need from the document session around them: the
// passphrase prompt, and the session flags, options and title they update.
#pragma once

#include <string>

namespace tw {

class IPassphrasePrompt {
public:
  virtual ~IPassphrasePrompt() = default;
  // The passphrase typed for the file (Windows-1252 bytes); empty when the prompt was cancelled.
  virtual std::string AskPassphrase(const std::string& fileName) = 0;
};

class IPassFileHost {
public:
  virtual ~IPassFileHost() = default;
  // The file as last read or written had no encryption.
  virtual void SetPreviouslyUnencrypted(bool value) = 0;
  // A password file is open and readable.
  virtual void SetFileLoaded(bool value) = 0;
  // The option LastFile.
  virtual void SetLastFile(const std::string& fileName) = 0;
  // The option MRUUse, and putting a file at the top of the recent-files list.
  virtual bool MRUUse() const = 0;
  virtual void AddRecentFile(const std::string& fileName) = 0;
  virtual void RefreshTitle() = 0;
};

// For callers without a document session (command-line tools, benchmarks): remembers the flags
// and does nothing else.
class TDetachedPassFileHost : public IPassFileHost {
public:
  void SetPreviouslyUnencrypted(bool value) override { PreviouslyUnencrypted = value; }
  void SetFileLoaded(bool value) override { FileLoaded = value; }
  void SetLastFile(const std::string&) override {}
  bool MRUUse() const override { return false; }
  void AddRecentFile(const std::string&) override {}
  void RefreshTitle() override {}

  bool PreviouslyUnencrypted = false;
  bool FileLoaded = false;
};

} // namespace tw
