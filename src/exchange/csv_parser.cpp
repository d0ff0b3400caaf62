// The CSV dialect settings, the streaming CSV reader and the single-line operations.
#include "exchange/csv_parser.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "lx/char_codes.h"
#include "lx/charset.h"
#include "lx/error.h"
#include "lx/inifile.h"
#include "lx/regional.h"

namespace tw {

namespace {

char ResolveDelimiter(char delimiter) {
  return delimiter ? delimiter : lx::Regional().ListSeparator;
}

// Names and chunks are file text; messages are UTF-8.
std::string CharName(char c) { return lx::AnsiToUtf8(lx::AnsiFromBytes(lx::CharDisplayName(c))); }

std::string CodeOf(char c) { return std::to_string(static_cast<unsigned char>(c)); }

void CheckDelimiter(char delimiter, char quoteChar) {
  if (delimiter == quoteChar)
    throw lx::Error(
        lx::Format(msgECSVInvalidDelimiterF, {lx::AnsiToUtf8(lx::AnsiStringView(&delimiter, 1))}));
}

char ReadCodeChar(const lx::TIniFile& ini, std::string_view section, std::string_view key,
                  char def) {
  try {
    return lx::CodeTextToChar(ini.ReadString(section, key, lx::CharToCodeText(def)));
  } catch (const lx::EConvertError&) {
    return def;
  }
}

} // namespace

// --- TCSVParseOptions ---

void TCSVParseOptions::Assign(const TCSVParseOptions& other) {
  QuoteChar = other.QuoteChar;
  Delimiter = other.Delimiter;
  KeepWhiteSpace = other.KeepWhiteSpace;
  EnforceQuotingRules = other.EnforceQuotingRules;
}

void TCSVParseOptions::SetDefaults() {
  QuoteChar = '"';
  Delimiter = lx::Regional().ListSeparator;
  KeepWhiteSpace = false;
  EnforceQuotingRules = true;
}

void TCSVParseOptions::SetDelimiter(char c) { Delimiter = ResolveDelimiter(c); }

void TCSVParseOptions::SetQuoteChar(char c) { QuoteChar = c ? c : '"'; }

bool TCSVParseOptions::WriteValues(lx::TIniFile& ini, std::string_view section) {
  ini.WriteString(section, "Delimiter", lx::CharToCodeText(Delimiter));
  ini.WriteString(section, "QuoteChar", lx::CharToCodeText(QuoteChar));
  ini.WriteBool(section, "EnforceQuotingRules", EnforceQuotingRules);
  ini.WriteBool(section, "KeepWhiteSpace", KeepWhiteSpace);
  return true;
}

bool TCSVParseOptions::ReadValues(const lx::TIniFile& ini, std::string_view section) {
  if (!ini.SectionExists(section)) return false;
  Delimiter = ReadCodeChar(ini, section, "Delimiter", lx::Regional().ListSeparator);
  QuoteChar = ReadCodeChar(ini, section, "QuoteChar", '"');
  EnforceQuotingRules = ini.ReadBool(section, "EnforceQuotingRules", true);
  KeepWhiteSpace = ini.ReadBool(section, "KeepWhiteSpace", false);
  return true;
}

// --- TCustomParser ---

bool TCustomParser::Skip() {
  if (!stream_) return false;
  return stream_->rdbuf()->sbumpc() != std::char_traits<char>::eof();
}

bool TCustomParser::NextChar(char& c) {
  if (OnNextChar) {
    bool available = false;
    OnNextChar(*this, c, available);
    return available;
  }
  if (!stream_) return false;
  const auto value = stream_->rdbuf()->sbumpc();
  if (value == std::char_traits<char>::eof()) return false;
  c = std::char_traits<char>::to_char_type(value);
  return true;
}

bool TCustomParser::PeekChar(char& c) {
  if (OnPeekChar) {
    bool available = false;
    OnPeekChar(*this, c, available);
    return available;
  }
  if (!stream_) return false;
  const auto value = stream_->rdbuf()->sgetc();
  if (value == std::char_traits<char>::eof()) return false;
  c = std::char_traits<char>::to_char_type(value);
  return true;
}

std::int64_t TCustomParser::GetSize() const {
  if (!stream_) return -1;
  auto* buffer = stream_->rdbuf();
  const auto here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
  const auto end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
  buffer->pubseekpos(here, std::ios::in);
  return static_cast<std::int64_t>(end);
}

void TCustomParser::ParseStream(std::istream& stream) {
  stream_ = &stream;
  try {
    Parse();
  } catch (...) {
    stream_ = nullptr;
    throw;
  }
  stream_ = nullptr;
  if (OnParseDone) OnParseDone(*this);
}

void TCustomParser::ParseFile(const std::string& fileName) {
  struct stat info {};
  int err = 0;
  if (::stat(fileName.c_str(), &info) != 0)
    err = errno;
  else if (S_ISDIR(info.st_mode))
    err = EISDIR;
  std::ifstream file;
  if (!err) {
    file.open(fileName, std::ios::binary);
    if (!file) err = errno ? errno : EACCES;
  }
  if (err)
    throw lx::Error(lx::Format("Cannot open file \"%s\". %s", {fileName, std::strerror(err)}));
  ParseStream(file);
}

void TCustomParser::ParseString(std::string_view text) {
  std::istringstream stream{std::string(text)};
  ParseStream(stream);
}

// --- TCSVParser ---

void TCSVParser::SetOptions(const TCSVParseOptions* options) {
  if (options)
    options_.Assign(*options);
  else
    options_.SetDefaults();
}

void TCSVParser::SetLinebreakReplacement(lx::AnsiStringView replacement) {
  linebreakReplacement_ = replacement.empty() ? lx::Ansi(" ") : lx::AnsiString(replacement);
}

void TCSVParser::EndField() {
  fields_.push_back(std::move(chunk_));
  chunk_.clear();
  fieldStarted_ = false;
  inQuotes_ = false;
}

void TCSVParser::EndRecord() {
  ++recordCount_;
  fieldStarted_ = false;
  chunk_.clear();
  if (OnListDataAvailable && !fields_.empty()) OnListDataAvailable(*this, fields_);
  fields_.clear();
  column_ = 0;
}

void TCSVParser::Fail(std::string_view pattern, char c, int column) {
  const auto chunk = lx::AnsiToUtf8(lx::AnsiStringView(chunk_).substr(0, 256));
  const std::string message =
      lx::Format(pattern, {CharName(c), CodeOf(c), std::to_string(lineNumber_),
                           std::to_string(column), chunk});
  throw lx::Error(message);
}

void TCSVParser::Parse() {
  const char delimiter = ResolveDelimiter(options_.Delimiter);
  const char quote = options_.QuoteChar;
  const bool enforce = options_.EnforceQuotingRules;
  const bool keepWhite = options_.KeepWhiteSpace;
  CheckDelimiter(delimiter, quote);

  lineNumber_ = 1;
  recordCount_ = 0;
  linebreakReplaced_ = false;
  aborted_ = false;
  chunk_.clear();
  fields_.clear();
  column_ = 0;
  fieldStarted_ = false;
  inQuotes_ = false;
  char previous = 0;
  bool previousBreakCounted = false;
  const bool blankReplacement = linebreakReplacement_ == lx::Ansi(" ");

  try {
    char c = 0;
    while (!aborted_ && NextChar(c)) {
      ++column_;
      if (c == delimiter) {
        if (inQuotes_)
          chunk_.push_back(c);
        else
          EndField();
      } else if (c == quote) {
        if (!fieldStarted_) {
          fieldStarted_ = true;
          inQuotes_ = true;
          chunk_.clear();
        } else if (inQuotes_) {
          char next = 0;
          if (!PeekChar(next)) next = 0;
          if (next == quote) {
            chunk_.push_back(quote);
            Skip();
          } else if (next == delimiter) {
            fieldStarted_ = false;
            inQuotes_ = false;
          } else if (next == 0 || next == '\n' || next == '\r') {
            EndField();
          } else if (enforce) {
            Fail(msgECSVFileCharNotAllowedAfterQuoteF, next, column_ + 1);
          } else {
            chunk_.push_back(c);
          }
        } else if (enforce) {
          Fail(msgECSVFileCharNotAllowedF, c, column_);
        } else {
          chunk_.push_back(c);
        }
      } else if (c == '\t' || c == ' ') {
        if (fieldStarted_ || keepWhite) chunk_.push_back(c);
      } else if (c == '\n' || c == '\r') {
        column_ = 0;
        // The second half of a CR LF or LF CR pair is not a line break of its own.
        const bool counted =
            !((previous == '\n' || previous == '\r') && previous != c && previousBreakCounted);
        if (counted) {
          if (inQuotes_) {
            linebreakReplaced_ = true;
            if (!(blankReplacement && (previous == '\t' || previous == ' ')))
              chunk_.append(linebreakReplacement_);
          } else {
            if (fieldStarted_ || previous == delimiter || previous == '\t' || previous == ' ')
              EndField();
            EndRecord();
          }
          ++lineNumber_;
        }
        previousBreakCounted = counted;
      } else {
        fieldStarted_ = true;
        chunk_.push_back(c);
      }
      previous = c;
    }
    if (RejectUnterminatedQuote && inQuotes_ && !aborted_)
      throw lx::Error(lx::Format(msgECSVUnterminatedQuoteF, {std::to_string(lineNumber_)}));
    if (!chunk_.empty() || previous == delimiter || previous == '\t' || previous == ' ') EndField();
    EndRecord();
  } catch (...) {
    chunk_.clear();
    fields_.clear();
    lineNumber_ = 0;
    throw;
  }
  lineNumber_ = 0;
}

// --- single lines ---

void AppendCSVField(lx::AnsiString& line, lx::AnsiStringView value, char delimiter, char quoteChar,
                    bool forceQuotes) {
  delimiter = ResolveDelimiter(delimiter);
  CheckDelimiter(delimiter, quoteChar);
  // Every character is looked at, without stopping at the first hit: the compiler turns that
  // into wide compares, which shows in exports of many accounts.
  bool needsQuotes = forceQuotes;
  for (const char c : value)
    needsQuotes |=
        (c == quoteChar) | (c == delimiter) | (c == '\t') | (c == '\n') | (c == '\r') | (c == ' ');
  if (!needsQuotes) {
    line.append(value);
    return;
  }
  line.push_back(quoteChar);
  for (std::size_t start = 0;;) {
    const std::size_t quote = value.find(quoteChar, start);
    if (quote == lx::AnsiStringView::npos) {
      line.append(value.substr(start));
      break;
    }
    line.append(value.substr(start, quote + 1 - start));
    line.push_back(quoteChar);
    start = quote + 1;
  }
  line.push_back(quoteChar);
}

lx::AnsiString QuoteCSVField(lx::AnsiStringView value, char delimiter, char quoteChar,
                             bool forceQuotes) {
  lx::AnsiString out;
  AppendCSVField(out, value, delimiter, quoteChar, forceQuotes);
  return out;
}

lx::AnsiString JoinCSVFields(const TCSVFields& fields, char delimiter, char quoteChar) {
  delimiter = ResolveDelimiter(delimiter);
  lx::AnsiString line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line.push_back(delimiter);
    AppendCSVField(line, fields[i], delimiter, quoteChar);
  }
  return line;
}

void SplitCSVLine(lx::AnsiStringView line, TCSVFields& fields, char delimiter,
                  bool enforceQuotingRules, bool keepWhiteSpace, char quoteChar) {
  delimiter = ResolveDelimiter(delimiter);
  CheckDelimiter(delimiter, quoteChar);
  auto fail = [](std::string_view pattern, char c, std::size_t position) {
    throw lx::Error(lx::Format(pattern, {CharName(c), CodeOf(c), std::to_string(position)}));
  };
  lx::AnsiString chunk;
  bool started = false;
  bool inQuotes = false;
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = line[i];
    const bool last = i + 1 == n;
    if (c == delimiter) {
      if (inQuotes) {
        chunk.push_back(c);
      } else {
        started = false;
        fields.push_back(std::move(chunk));
        chunk.clear();
        if (last) fields.emplace_back();
      }
    } else if (c == quoteChar) {
      if (!started) {
        started = true;
        inQuotes = true;
        chunk.clear();
      } else if (inQuotes) {
        if (last) {
          fields.push_back(std::move(chunk));
          chunk.clear();
          started = false;
          inQuotes = false;
        } else if (line[i + 1] == quoteChar) {
          chunk.push_back(quoteChar);
          ++i;
        } else if (line[i + 1] == delimiter) {
          inQuotes = false;
        } else if (enforceQuotingRules) {
          fail(msgECSVLineCharNotAllowedAfterQuoteF, line[i + 1], i + 2);
        } else {
          chunk.push_back(c);
        }
      } else if (enforceQuotingRules) {
        fail(msgECSVLineCharNotAllowedF, c, i + 1);
      } else {
        chunk.push_back(c);
      }
    } else if (c == '\t' || c == ' ') {
      if (keepWhiteSpace || started) {
        chunk.push_back(c);
      } else if (last) {
        fields.push_back(std::move(chunk));
        chunk.clear();
      }
    } else {
      started = true;
      chunk.push_back(c);
    }
  }
  if (!chunk.empty()) fields.push_back(std::move(chunk));
}

} // namespace tw
