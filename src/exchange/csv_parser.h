// Delimited text ("CSV"): the settings of one dialect, a streaming reader that hands over one
// record at a time, and quoting, joining and splitting of single lines. All text is 8-bit: one
// byte is one character, in the file format's character set.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "lx/ansi_string.h"
#include "lx/ini_store.h"

namespace tw {

inline constexpr std::string_view msgECSVInvalidDelimiterF = "Invalid delimiter specified (%s)";
inline constexpr std::string_view msgECSVFileCharNotAllowedF =
    "Invalid character \"%s\" (code %d) in line %d, pos %d. (Current chunk: %s)";
inline constexpr std::string_view msgECSVFileCharNotAllowedAfterQuoteF =
    "Invalid character \"%s\" (code %d) in line %d, pos %d: Expected delimiter or end of line. "
    "(Current chunk: %s)";
inline constexpr std::string_view msgECSVLineCharNotAllowedF =
    "Invalid character \"%s\" (code %d) at pos %d";
inline constexpr std::string_view msgECSVLineCharNotAllowedAfterQuoteF =
    "Invalid character \"%s\" (code %d) at pos %d: Expected delimiter or end of line.";
// Only with TCSVParser::RejectUnterminatedQuote.
inline constexpr std::string_view msgECSVUnterminatedQuoteF =
    "The file ends inside a quoted field: the closing quote character is missing (line %d).";

using TCSVFields = std::vector<lx::AnsiString>;

// One CSV dialect. A delimiter of code 0 stands for the regional list separator.
class TCSVParseOptions : public lx::TCustomIniStoreObject {
public:
  TCSVParseOptions() { SetDefaults(); }

  char QuoteChar = '"';
  char Delimiter = ',';
  bool KeepWhiteSpace = false;
  bool EnforceQuotingRules = true;

  void Assign(const TCSVParseOptions& other);
  void SetDefaults();
  // Code 0 stores the regional list separator.
  void SetDelimiter(char c);
  // Code 0 stores the double quotation mark.
  void SetQuoteChar(char c);

  // "Delimiter" and "QuoteChar" as code texts, the two flags as 1 or 0.
  bool WriteValues(lx::TIniFile& ini, std::string_view section) override;
  // False without the section; a code text that cannot be decoded gives the key's default.
  bool ReadValues(const lx::TIniFile& ini, std::string_view section) override;
};

// A parser that reads characters one at a time from a byte stream and reports through events.
class TCustomParser {
public:
  using TParserNextCharEvent = std::function<void(TCustomParser&, char& ch, bool& dataAvailable)>;
  using TParserProgressEvent = std::function<void(TCustomParser&)>;

  TCustomParser() = default;
  virtual ~TCustomParser() = default;
  TCustomParser(const TCustomParser&) = delete;
  TCustomParser& operator=(const TCustomParser&) = delete;

  // Supply each next (or the look-ahead) character instead of the stream, when set.
  TParserNextCharEvent OnNextChar;
  TParserNextCharEvent OnPeekChar;
  TParserProgressEvent OnProgress;
  // Raised once after a parse that completed without error.
  TParserProgressEvent OnParseDone;

  bool Aborted() const { return aborted_; }

  // Reads the current stream to its end.
  virtual void Parse() = 0;
  // Steps over the next byte; false, not moving, at the end.
  virtual bool Skip();
  virtual bool NextChar(char& c);
  // The next byte without consuming it.
  virtual bool PeekChar(char& c);
  // The stream's size, or -1 without a stream.
  virtual std::int64_t GetSize() const;
  // Parses the stream; the stream is only used during the call.
  virtual void ParseStream(std::istream& stream);
  // Throws lx::Error naming the file when it cannot be opened.
  virtual void ParseFile(const std::string& fileName);
  // Takes effect before the next character.
  virtual void Abort() { aborted_ = true; }

  void ParseString(std::string_view text);

protected:
  std::istream* stream_ = nullptr;
  bool aborted_ = false;
};

class TCustomStringParser : public TCustomParser {};

// The streaming CSV reader: each record with at least one field goes to OnListDataAvailable;
// only the current record is kept in memory. Failures throw lx::Error with the texts above.
class TCSVParser : public TCustomStringParser {
public:
  using TParserListDataEvent = std::function<void(TCSVParser&, const TCSVFields& data)>;

  TCSVParser() = default;

  TCSVParseOptions& Options() { return options_; }
  const TCSVParseOptions& Options() const { return options_; }
  // Copies the four settings; none restores the defaults.
  void SetOptions(const TCSVParseOptions* options);

  // What a line break inside a quoted field becomes; an empty text stores one blank.
  const lx::AnsiString& LinebreakReplacement() const { return linebreakReplacement_; }
  void SetLinebreakReplacement(lx::AnsiStringView replacement);

  TParserListDataEvent OnListDataAvailable;
  // When set, input that ends inside a quoted field fails instead of delivering that field: a
  // missing closing quote would otherwise swallow the rest of the file into one field.
  bool RejectUnterminatedQuote = false;

  // 1 for the first physical line, 0 when no parse runs.
  int LineNumber() const { return lineNumber_; }
  // Record ends passed so far, empty lines included; counts the record being delivered.
  int RecordCount() const { return recordCount_; }
  // A line break inside a quoted field was replaced during this parse.
  bool LinebreakReplaced() const { return linebreakReplaced_; }

  void Parse() override;

private:
  void EndField();
  void EndRecord();
  [[noreturn]] void Fail(std::string_view pattern, char c, int column);

  TCSVParseOptions options_;
  lx::AnsiString linebreakReplacement_ = lx::Ansi(" ");
  int lineNumber_ = 0;
  int recordCount_ = 0;
  bool linebreakReplaced_ = false;

  lx::AnsiString chunk_;
  TCSVFields fields_;
  int column_ = 0;
  bool fieldStarted_ = false;
  bool inQuotes_ = false;
};

// The text that stands for the field in a CSV line: enclosed in quote characters (inner ones
// doubled) when forced or when it holds the quote character, the delimiter, a tab, a blank, CR or
// LF. Throws when the quote character equals the delimiter.
lx::AnsiString QuoteCSVField(lx::AnsiStringView value, char delimiter, char quoteChar,
                             bool forceQuotes = false);
// Appends what QuoteCSVField gives, without building it apart.
void AppendCSVField(lx::AnsiString& line, lx::AnsiStringView value, char delimiter, char quoteChar,
                    bool forceQuotes = false);
// One CSV line without a line break.
lx::AnsiString JoinCSVFields(const TCSVFields& fields, char delimiter, char quoteChar = '"');
// Appends the fields of one line (no line breaks) to `fields`.
void SplitCSVLine(lx::AnsiStringView line, TCSVFields& fields, char delimiter,
                  bool enforceQuotingRules, bool keepWhiteSpace, char quoteChar = '"');

} // namespace tw
