// Export templates: file lines and placeholders, the account section, HTML escaping and the two
// warnings.
#include <gtest/gtest.h>

#include "exchange/export_template.h"
#include "export_test_fixture.h"

namespace {

using export_testing::Lines;

class ExportTemplates : public testing::Test, public export_testing::ExportFixture {
protected:
  std::string Run(const std::string& text, bool html = false) {
    options.Export_Format = html ? tw::efHtmlTemplate : tw::efTextTemplate;
    return Export(Template(text));
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> texts;
    for (const auto& m : ask.shown) {
      EXPECT_EQ(m.caption, "Bad template format");
      EXPECT_EQ(m.kind, lx::MsgKind::Error);
      EXPECT_EQ(m.buttons, lx::MsgButtons::Ok);
      texts.push_back(m.text);
    }
    return texts;
  }
};

const std::string kNotDefined = "WARNING: Bad template format - <ACCOUNT> section not defined!";
const std::string kNotFound =
    "WARNING: The <ACCOUNT> section was not found in template file. Account information was not "
    "exported. Please refer to the documentation and carefully check the template format.";

TEST_F(ExportTemplates, RepeatsTheBlockForEveryWrittenAccount) {
  options.OnlyUnexpired = true;
  EXPECT_EQ(
      Run("Accounts of __FILENAME__ (__EXPORTCOUNT__)\r\n<ACCOUNT>\r\n"
          "__ACNUMBER__. __ACNAME__ (__ACUSER__)\r\n</ACCOUNT>\r\nTotal: __EXPORTCOUNT__\r\n"),
      Lines({"Accounts of home.ack (0)", "1. Home PC (jo \"joe\")", "2. Shop (s)", "Total: 2"}));
  EXPECT_TRUE(ask.shown.empty());
  EXPECT_EQ(exported, 2);
  EXPECT_EQ(progress, (std::vector<int>{33, 66, 100}));
}

TEST_F(ExportTemplates, AccountPlaceholdersPlainAndHtml) {
  list.Delete(2);
  list.Delete(1);
  const std::string tpl = "<account>\n"
                          "__ACNAME__|__ACUSER__|__ACPASS__|__ACURL__|__ACEMAIL__|__ACCATEGORY__\n"
                          "__ACCREATEDATE__|__ACCREATETIME__|__ACEXPIRES__|__ACNOTES__|__acname__\n"
                          "__ACMEMO__|__ACNUMBER__\n"
                          "</Account>\n";
  EXPECT_EQ(Run(tpl), Lines({"Home PC|jo \"joe\"|a<b&\"c\"|http://a.example/?x=1&y=2|jo@a.example|"
                             "Web <sites>",
                             "5/12/2004|12-05-2004|never|n;1, x|__acname__", "line1", "line2|1"}));
  EXPECT_EQ(Run(tpl, true),
            Lines({"Home PC|jo &#34;joe&#34;|a&lt;b&amp;&#34;c&#34;|http://a.example/?x=1&y=2|"
                   "jo@a.example|Web &lt;sites&gt;",
                   "5/12/2004|12-05-2004|never|n;1, x|__acname__", "line1<BR>", "line2|1"}));
  options.IncludePass = false;
  options.IncludeMemo = false;
  for (bool html : {false, true})
    EXPECT_EQ(Run("<ACCOUNT>\r\n__ACPASS__ __ACMEMO__\r\n</ACCOUNT>\r\n", html),
              Lines({"(suppressed) (suppressed)"}));
}

TEST_F(ExportTemplates, FilePlaceholders) {
  info.Algorithm = 1;
  info.FileName = tmp.File("vault.ack");
  lx::WriteFileAtomically(info.FileName, std::string(1234, 'x'));
  const std::string folder = tmp.Path().string() + "/";
  const std::string tpl = "__FILE__\r\n__FILENAME__|__FILEPATH__\r\n"
                          "__FILECREATEDATE__ __FILECREATETIME__|__FILEMODIFYDATE__ "
                          "__FILEMODIFYTIME__|__EXPORTDATE__ __EXPORTTIME__\r\n"
                          "__FILERECCOUNT__|__FILESIZE__|__FILEALGORITHM__|__FILECOMMENT__\r\n"
                          "__PROGRAMNAME__ __PROGRAMVERSION__|__PROGRAMURL__|__PROGRAMCREDIT__\r\n"
                          "<ACCOUNT>\r\nx\r\n</ACCOUNT>\r\n";
  const std::string head = Lines({info.FileName, "vault.ack|" + folder,
                                  "5/12/2004 10:30:00 AM|6/1/2004 8:05:09 AM|3/4/2010 2:15:16 PM"});
  const std::string tail =
      "Tallowin 1.1|https://tallowin.example.org/|Tallowin 1.1 - a password manager for the "
      "desktop";
  EXPECT_EQ(Run(tpl), head + Lines({"3|1234|Idea|Mine & \"yours\"", tail, "x", "x", "x"}));
  EXPECT_EQ(Run(tpl, true),
            head + Lines({"3|1234|Idea|Mine &amp; &#34;yours&#34;", tail, "x", "x", "x"}));
  info.FileName = tmp.File("gone.ack");
  EXPECT_EQ(Run("__FILESIZE__\r\n<ACCOUNT>\r\n</ACCOUNT>\r\n").substr(0, 4), "-1\r\n");
}

// Values are searched by the placeholders after theirs, never by their own.
TEST_F(ExportTemplates, ReplacementOrder) {
  info.Comment = "__FILESIZE__ and __FILECOMMENT__ and __FILE__";
  info.FileName = tmp.File("none.ack");
  list.Items(0).Name = "__ACUSER__ __ACNAME__";
  EXPECT_EQ(
      Run("__FILECOMMENT__\r\n<ACCOUNT>\r\n__ACNAME__\r\n</ACCOUNT>\r\n"),
      Lines({"-1 and __FILECOMMENT__ and __FILE__", "jo \"joe\" __ACNAME__", "Caf\xE9", "Shop"}));
}

TEST_F(ExportTemplates, MarkerLinesAreConsumedWhole) {
  EXPECT_EQ(Run("top\r\ntext <account> more\r\n__ACNUMBER__\r\nend </account> end\r\n"
                "</ACCOUNT> outside\r\n"),
            Lines({"top", "1", "2", "3", "</ACCOUNT> outside"}));
}

TEST_F(ExportTemplates, LineEndsCrLfLfOrCr) {
  EXPECT_EQ(Run("a\rb\n<ACCOUNT>\r\n__ACNUMBER__\n\r\n-\r</ACCOUNT>\nz"),
            Lines({"a", "b", "1", "", "-", "2", "", "-", "3", "", "-", "z"}));
}

TEST_F(ExportTemplates, WithoutSectionEveryLineIsWrittenAndAWarningShown) {
  EXPECT_EQ(Run("one __PROGRAMNAME__\r\ntwo\r\n"), Lines({"one Tallowin", "two"}));
  EXPECT_EQ(Warnings(), (std::vector<std::string>{kNotFound}));
  EXPECT_EQ(exported, 0);
}

TEST_F(ExportTemplates, UnclosedSectionWritesNothingOfItsBlock) {
  EXPECT_EQ(Run("head\r\n<ACCOUNT>\r\n__ACNAME__\r\n"), Lines({"head"}));
  EXPECT_EQ(Warnings(), (std::vector<std::string>{kNotFound}));
}

TEST_F(ExportTemplates, BlockOfEmptyLinesIsNotDefined) {
  EXPECT_EQ(Run("head\r\n<ACCOUNT>\r\n\r\n\r\n</ACCOUNT>\r\ntail\r\n"), Lines({"head", "tail"}));
  EXPECT_EQ(Warnings(), (std::vector<std::string>{kNotDefined}));
  EXPECT_EQ(exported, 0);
}

TEST_F(ExportTemplates, LeadingEmptyLinesOfABlockAddNothing) {
  list.Delete(2);
  list.Delete(1);
  EXPECT_EQ(Run("<ACCOUNT>\r\n\r\n__ACNUMBER__\r\n\r\n</ACCOUNT>\r\n"), Lines({"1", ""}));
}

TEST_F(ExportTemplates, NoAccountsWritesNoBlockAndNoWarning) {
  options.OnlyVisible = true;
  for (int i = 0; i < list.Count(); ++i)
    list.Items(i).Visible = false;
  EXPECT_EQ(Run("<ACCOUNT>\r\n__ACNAME__\r\n</ACCOUNT>\r\nTotal __EXPORTCOUNT__"),
            Lines({"Total 0"}));
  EXPECT_TRUE(ask.shown.empty());
}

TEST_F(ExportTemplates, EachSectionRepeatsItsOwnBlock) {
  list.Delete(2);
  list.Delete(1);
  EXPECT_EQ(Run("<ACCOUNT>\r\na__ACNUMBER__\r\n</ACCOUNT>\r\n__EXPORTCOUNT__\r\n"
                "<ACCOUNT>\r\nb__ACNUMBER__\r\n</ACCOUNT>\r\n"),
            Lines({"a1", "1", "b2"}));
}

} // namespace
