// The CSV reader's records, dialects and errors, and quoting, joining and splitting of lines.
#include <gtest/gtest.h>

#include <fstream>

#include "exchange/csv_parser.h"
#include "lx/inifile.h"
#include "lx/regional.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

using testing_support::ErrorOf;

namespace {

struct Dialect {
  bool enforce = true;
  bool keepWhite = false;
  char delimiter = ',';
  char quote = '"';
};

// Each delivered record as [field][field]..., one per line.
std::string Render(const tw::TCSVFields& fields) {
  std::string out;
  for (const auto& f : fields)
    out += "[" + std::string(lx::AnsiBytes(f)) + "]";
  return out;
}

struct Parsed {
  std::string records;
  int recordCount = 0;
  bool replaced = false;
};

Parsed Parse(std::string_view text, Dialect d = {}, std::string_view replacement = " ") {
  tw::TCSVParser parser;
  parser.Options().EnforceQuotingRules = d.enforce;
  parser.Options().KeepWhiteSpace = d.keepWhite;
  parser.Options().Delimiter = d.delimiter;
  parser.Options().QuoteChar = d.quote;
  parser.SetLinebreakReplacement(lx::AnsiFromBytes(replacement));
  Parsed result;
  parser.OnListDataAvailable = [&](tw::TCSVParser& p, const tw::TCSVFields& data) {
    result.records += std::to_string(p.RecordCount()) + ":" + Render(data) + "\n";
  };
  parser.ParseString(text);
  result.recordCount = parser.RecordCount();
  result.replaced = parser.LinebreakReplaced();
  EXPECT_EQ(parser.LineNumber(), 0);
  return result;
}

} // namespace

TEST(CSVParser, RecordsOfEachDialect) {
  struct Case {
    const char* input;
    Dialect dialect;
    const char* records;
  } cases[] = {
      {"a,b,c\r\n", {}, "1:[a][b][c]\n"},
      {"a,,c\r\n", {}, "1:[a][][c]\n"},
      {"a,b,\r\n", {}, "1:[a][b][]\n"},
      {",\r\n", {}, "1:[][]\n"},
      {"\"a,b\",c\r\n", {}, "1:[a,b][c]\n"},
      {"\"say \"\"hi\"\"\",x\r\n", {}, "1:[say \"hi\"][x]\n"},
      {"\"\",x\r\n", {}, "1:[][x]\n"},
      {"  a  ,b\r\n", {}, "1:[a  ][b]\n"},
      {"  a  ,b\r\n", {.keepWhite = true}, "1:[  a  ][b]\n"},
      {"  \"a\",b", {.keepWhite = true}, "1:[a][b]\n"},
      {"ab\"c\r\n", {.enforce = false}, "1:[ab\"c]\n"},
      // Relaxed: the quote after "a" is text and the field stays open to the end.
      {"  \"a\"  ,b\r\n", {.enforce = false}, "1:[a\"  ,b ]\n"},
      // Blank lines are counted but not delivered; white space alone is one empty field.
      {"a\r\n\r\nb\r\n", {}, "1:[a]\n3:[b]\n"},
      {"   \r\n", {}, "1:[]\n"},
      // Lone CR, lone LF and LF CR end one line each; CR CR and LF LF two.
      {"a\rb\nc\n\rd", {}, "1:[a]\n2:[b]\n3:[c]\n4:[d]\n"},
      {"a\r\rb", {}, "1:[a]\n3:[b]\n"},
      {"a\n\nb", {}, "1:[a]\n3:[b]\n"},
      {"a;\"b;c\"\r\n", {.delimiter = ';'}, "1:[a][b;c]\n"},
      {"a\tb\r\n", {.delimiter = '\t'}, "1:[a][b]\n"},
      {"'it''s',x\r\n", {.quote = '\''}, "1:[it's][x]\n"},
      // Windows-1252 letters pass through byte for byte.
      {"caf\xe9,\x80\r\n", {}, "1:[caf\xe9][\x80]\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Parse(c.input, c.dialect).records, c.records) << c.input;
}

TEST(CSVParser, EndOfInputAndCounts) {
  // No final line break: the last record is still delivered.
  auto p = Parse("a,b\r\nc,d");
  EXPECT_EQ(p.records, "1:[a][b]\n2:[c][d]\n");
  EXPECT_EQ(p.recordCount, 2);
  // A final line break delivers nothing more but is counted.
  p = Parse("a,b\r\nc,d\r\n");
  EXPECT_EQ(p.records, "1:[a][b]\n2:[c][d]\n");
  EXPECT_EQ(p.recordCount, 3);
  // A trailing delimiter at the very end still gives the empty last field.
  EXPECT_EQ(Parse("a,").records, "1:[a][]\n");
  EXPECT_EQ(Parse("").records, "");
}

TEST(CSVParser, QuotedLineBreaks) {
  auto p = Parse("\"line1\r\nline2\",x\r\ny\r\n");
  EXPECT_EQ(p.records, "1:[line1 line2][x]\n2:[y]\n");
  EXPECT_TRUE(p.replaced);
  EXPECT_EQ(Parse("\"line1\r\nline2\",x", {}, "||").records, "1:[line1||line2][x]\n");
  // A blank before the break is not doubled by the blank replacement.
  EXPECT_EQ(Parse("\"a \nb\"").records, "1:[a b]\n");
  EXPECT_FALSE(Parse("a,b\r\n").replaced);

  // The line number counts physical lines, so messages point at the right one.
  tw::TCSVParser parser;
  std::vector<int> lines;
  parser.OnListDataAvailable = [&](tw::TCSVParser& pr, const tw::TCSVFields&) {
    lines.push_back(pr.LineNumber());
  };
  parser.ParseString("\"a\nb\",c\nd\n");
  EXPECT_EQ(lines, (std::vector<int>{2, 3}));
}

TEST(CSVParser, ErrorsNameCharacterLineAndColumn) {
  struct Case {
    const char* input;
    Dialect dialect;
    const char* message;
  } cases[] = {
      {"x\r\n  \"a\"  ,b\r\n",
       {},
       "Invalid character \"Space\" (code 32) in line 2, pos 6: Expected delimiter or end of "
       "line. (Current chunk: a)"},
      {"ab\"c\r\n",
       {},
       "Invalid character \"Double quote\" (code 34) in line 1, pos 3. (Current "
       "chunk: ab)"},
      {"a\r\n", {.delimiter = '"'}, "Invalid delimiter specified (\")"},
  };
  for (const auto& c : cases) {
    tw::TCSVParser parser;
    parser.Options().Delimiter = c.dialect.delimiter;
    int delivered = 0, done = 0;
    parser.OnListDataAvailable = [&](tw::TCSVParser&, const tw::TCSVFields&) { ++delivered; };
    parser.OnParseDone = [&](tw::TCustomParser&) { ++done; };
    EXPECT_EQ(ErrorOf([&] { parser.ParseString(c.input); }), c.message);
    EXPECT_EQ(delivered, c.input[0] == 'x' ? 1 : 0) << "the failing record is not delivered";
    EXPECT_EQ(done, 0);
    EXPECT_EQ(parser.LineNumber(), 0);
  }
}

TEST(CSVParser, UnterminatedQuoteAtTheEnd) {
  // By default the open field runs to the end of the input.
  EXPECT_EQ(Parse("a,\"b\r\nc,d").records, "1:[a][b c,d]\n");
  tw::TCSVParser parser;
  parser.RejectUnterminatedQuote = true;
  EXPECT_EQ(ErrorOf([&] { parser.ParseString("a,\"b\r\nc,d"); }),
            "The file ends inside a quoted field: the closing quote character is missing (line "
            "2).");
  EXPECT_EQ(ErrorOf([&] { parser.ParseString("a,\"b\"\r\n"); }), "(no error)");
}

TEST(CSVParser, AbortStillDeliversTheCurrentRecord) {
  tw::TCSVParser parser;
  std::string got;
  int done = 0;
  parser.OnListDataAvailable = [&](tw::TCSVParser& p, const tw::TCSVFields& data) {
    got += Render(data);
    p.Abort();
  };
  parser.OnParseDone = [&](tw::TCustomParser&) { ++done; };
  parser.ParseString("a,b\nc,d\ne\n");
  EXPECT_EQ(got, "[a][b]");
  EXPECT_TRUE(parser.Aborted());
  EXPECT_EQ(done, 1);
}

TEST(CSVParser, ParsesFilesAndReportsOnesItCannotOpen) {
  testing_support::TempDir tmp;
  const auto path = (tmp.Path() / "in.csv").string();
  std::ofstream(path, std::ios::binary) << "Account,Username\r\nMail,me\r\n";
  tw::TCSVParser parser;
  int records = 0;
  parser.OnListDataAvailable = [&](tw::TCSVParser&, const tw::TCSVFields&) { ++records; };
  parser.ParseFile(path);
  EXPECT_EQ(records, 2);
  EXPECT_EQ(ErrorOf([&] { parser.ParseFile(path + ".missing"); }),
            "Cannot open file \"" + path + ".missing\". No such file or directory");
  EXPECT_EQ(ErrorOf([&] { parser.ParseFile(tmp.Path().string()); }),
            "Cannot open file \"" + tmp.Path().string() + "\". Is a directory");
}

TEST(CSVLine, QuoteAndJoin) {
  struct Case {
    const char* value;
    const char* quoted;
  } cases[] = {{"abc", "abc"},
               {"a b", "\"a b\""},
               {"a,b", "\"a,b\""},
               {"say \"x\"", "\"say \"\"x\"\"\""},
               {"", ""},
               {"a\r\nb", "\"a\r\nb\""},
               {"a\tb", "\"a\tb\""}};
  for (const auto& c : cases)
    EXPECT_EQ(lx::AnsiBytes(tw::QuoteCSVField(lx::AnsiFromBytes(c.value), ',', '"')), c.quoted);
  EXPECT_EQ(lx::AnsiBytes(tw::QuoteCSVField(lx::Ansi("abc"), ',', '"', true)), "\"abc\"");
  EXPECT_EQ(ErrorOf([] { tw::QuoteCSVField(lx::Ansi("a"), '"', '"'); }),
            "Invalid delimiter specified (\")");

  const tw::TCSVFields fields = {lx::Ansi("Home PC"), lx::Ansi("x;y"), lx::Ansi("")};
  EXPECT_EQ(lx::AnsiBytes(tw::JoinCSVFields(fields, ';')), "\"Home PC\";\"x;y\";");
  EXPECT_EQ(lx::AnsiBytes(tw::JoinCSVFields({}, ',')), "");
}

TEST(CSVLine, SplitReadsWhatJoinWrites) {
  const tw::TCSVFields fields = {lx::Ansi("a \"q\""), lx::Ansi(""), lx::Ansi("b,c"),
                                 lx::Ansi("plain")};
  tw::TCSVFields back;
  tw::SplitCSVLine(tw::JoinCSVFields(fields, ','), back, ',', true, false);
  EXPECT_EQ(back, fields);

  struct Case {
    const char* line;
    bool enforce;
    const char* fields;
  } cases[] = {
      {"Account,Username,Passphrase,Category,URL,Email,Note,Created,Expires,Memo", true,
       "[Account][Username][Passphrase][Category][URL][Email][Note][Created][Expires][Memo]"},
      {"a,", true, "[a][]"},
      {"a, ", true, "[a][]"},
      {"\"\"", true, "[]"},
      {"  x  ,y", true, "[x  ][y]"},
      {"ab\"c", false, "[ab\"c]"},
  };
  for (const auto& c : cases) {
    tw::TCSVFields got;
    tw::SplitCSVLine(lx::AnsiFromBytes(c.line), got, ',', c.enforce, false);
    EXPECT_EQ(Render(got), c.fields) << c.line;
  }
  tw::TCSVFields ignored;
  EXPECT_EQ(ErrorOf([&] { tw::SplitCSVLine(lx::Ansi("ab\"c"), ignored, ',', true, false); }),
            "Invalid character \"Double quote\" (code 34) at pos 3");
  EXPECT_EQ(ErrorOf([&] { tw::SplitCSVLine(lx::Ansi("\"a\"b"), ignored, ',', true, false); }),
            "Invalid character \"b\" (code 98) at pos 4: Expected delimiter or end of line.");
}

TEST(CSVParseOptions, StoredAsCodeTexts) {
  testing_support::TempDir tmp;
  const auto path = (tmp.Path() / "o.ini").string();
  tw::TCSVParseOptions o;
  o.Delimiter = '\t';
  o.QuoteChar = '\'';
  o.KeepWhiteSpace = true;
  o.EnforceQuotingRules = false;
  ASSERT_TRUE(o.SaveToFile(path, "CSV"));
  lx::TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("CSV", "Delimiter", ""), "\\t");
  EXPECT_EQ(ini.ReadString("CSV", "QuoteChar", ""), "\\27");
  tw::TCSVParseOptions back;
  ASSERT_TRUE(back.LoadFromFile(path, "CSV"));
  EXPECT_EQ(back.Delimiter, '\t');
  EXPECT_EQ(back.QuoteChar, '\'');
  EXPECT_TRUE(back.KeepWhiteSpace);
  EXPECT_FALSE(back.EnforceQuotingRules);
  EXPECT_FALSE(back.LoadFromFile(path, "Other"));

  // A code text that cannot be decoded gives that key's default.
  ini.WriteString("CSV", "Delimiter", "\\zz");
  ini.WriteString("CSV", "QuoteChar", "abc");
  tw::TCSVParseOptions bad;
  bad.Delimiter = 'x';
  ASSERT_TRUE(bad.LoadFromIni(&ini, "CSV"));
  EXPECT_EQ(bad.Delimiter, lx::Regional().ListSeparator);
  EXPECT_EQ(bad.QuoteChar, '"');
}
