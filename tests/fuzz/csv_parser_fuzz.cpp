// Fuzz target for the CSV reader: any bytes under a dialect taken from the first input byte. Each
// record a parse delivers must come back unchanged from joining it into one line and splitting
// that line again, when its fields hold no line break.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/csv_parser.h"
#include "lx/error.h"

namespace {

bool HasLineBreak(const tw::TCSVFields& fields) {
  for (const auto& f : fields)
    if (f.find_first_of("\r\n") != lx::AnsiString::npos) return true;
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static constexpr char kDelimiters[] = {',', ';', '\t', '|', ' ', '"', '\'', 'a'};
  const std::uint8_t dialect = data[0];
  tw::TCSVParser parser;
  parser.Options().Delimiter = kDelimiters[dialect & 7];
  parser.Options().QuoteChar = (dialect & 8) ? '\'' : '"';
  parser.Options().EnforceQuotingRules = dialect & 16;
  parser.Options().KeepWhiteSpace = dialect & 32;
  parser.RejectUnterminatedQuote = dialect & 64;
  if (dialect & 128) parser.SetLinebreakReplacement(lx::Ansi("\r\n"));
  const char delimiter = parser.Options().Delimiter, quote = parser.Options().QuoteChar;

  parser.OnListDataAvailable = [&](tw::TCSVParser&, const tw::TCSVFields& fields) {
    // A lone empty field joins into an empty line, which holds no record at all.
    if (HasLineBreak(fields) || delimiter == quote || (fields.size() == 1 && fields[0].empty()))
      return;
    const lx::AnsiString line = tw::JoinCSVFields(fields, delimiter, quote);
    tw::TCSVFields again;
    tw::SplitCSVLine(line, again, delimiter, true, true, quote);
    if (again != fields) std::abort();
  };
  try {
    parser.ParseString(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  } catch (const lx::Error&) {
    // Refused input is an answer, not a fault.
  }
  return 0;
}
