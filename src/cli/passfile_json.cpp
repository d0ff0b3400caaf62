// Converting a password-file document to JSON and back.
#include "cli/passfile_json.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

#include "core/builtin_icons.h"
#include "lx/charset.h"
#include "lx/datetime_format.h"
#include "lx/error.h"
#include "lx/secure_wipe.h"
#include "passfile/cipher.h"

namespace cli {
namespace {

// DocumentFromJson does not read Format back.
constexpr const char* kFormat = "Tallowin password file";

// ---- to JSON

std::string Hex(const std::uint8_t* bytes, std::size_t n) {
  // Each byte gives its high nibble, then its low one: 0xA3 becomes "a3".
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

// Each pixel becomes eight hex digits, most significant first, so 0xFF102030 becomes "ff102030".
// Icon decodes the same byte order.
std::string IconHex(const tw::TIcon16& icon) {
  std::string s;
  s.reserve(icon.Pixels.size() * 8);
  char pixel[9];
  for (std::uint32_t p : icon.Pixels) {
    std::snprintf(pixel, sizeof pixel, "%08x", p);
    s += pixel;
  }
  return s;
}

// Everything but the accounts; the members in the order the document has them.
Json HeadJson(const PassFileDocument& doc) {
  const tw::TPassFileInfo& info = doc.Info();
  Json j;
  j["Format"] = kFormat;
  j["Encrypted"] = info.Encrypted;
  // An algorithm number outside the table is written as an empty name. On reading, that name is
  // refused for an encrypted file and becomes 0 otherwise.
  j["Algorithm"] = info.Algorithm < tw::kAlgorithmCount ? tw::kAlgorithmNames[info.Algorithm] : "";
  Json block;
  block["EncryptionMark"] = info.EncryptionMark;
  block["Reserved"] = Hex(info.Reserved.data(), info.Reserved.size());
  block["FileCreated"] = DateJson(info.FileCreated);
  block["FileModified"] = DateJson(info.FileModified);
  block["Comment"] = lx::AnsiToUtf8(info.Comment);
  block["AccountCount"] = info.AccountCount;
  j["Information"] = block;
  j["CustomCategories"] = info.CustomCategories;
  j["CategoryCount"] = info.CategoryCount;
  j["CategorySource"] = CategorySourceText(doc.Categories);
  Json names = Json::array();
  for (const lx::AnsiString& name : doc.Categories.Names())
    names.push_back(lx::AnsiToUtf8(name));
  j["Categories"] = names;
  // Icons are written only for a custom set; the standard set uses the built-in icons.
  if (doc.Categories.CategorySource() == tw::TCategorySource::Custom) {
    Json icons = Json::array();
    for (const tw::TIcon16& icon : doc.Categories.Icons())
      icons.push_back(IconHex(icon));
    j["Icons"] = icons;
  }
  return j;
}

// One account; its texts are moved into the tree, never copied, so that wiping the tree wipes
// them all. The members' room is reserved first: growing, the object would copy its members
// (their keys are const) and free the copies.
Json AccountJson(const tw::TAccount& a) {
  Json account = Json::object();
  // Ten is the number of members set below.
  account.get_ref<Json::object_t&>().reserve(10);
  account["Name"] = Utf8Text(a.Name);
  account["Username"] = Utf8Text(a.Username);
  account["Passphrase"] = Utf8Text(a.Passphrase);
  account["URL"] = Utf8Text(a.URL);
  account["Email"] = Utf8Text(a.Email);
  account["Memo"] = Utf8Text(a.Memo);
  account["Note"] = Utf8Text(a.Note);
  account["Category"] = a.Category;
  account["Created"] = DateJson(a.Created);
  account["Expires"] = DateJson(a.Expires, true);
  return account;
}

// Builds the tree as nlohmann's parser does, but refuses nesting deeper than the document has,
// so that nothing walking the tree meets an unbounded depth.
class DepthLimitedSax : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
  using json_sax_dom_parser::json_sax_dom_parser;

  // The depth is raised before the base parser opens the object, so the document itself counts as
  // 1, the account list as 2, an account as 3 and a date object as 4.
  bool start_object(std::size_t elements) {
    Enter();
    return json_sax_dom_parser::start_object(elements);
  }
  bool end_object() {
    --depth_;
    return json_sax_dom_parser::end_object();
  }
  bool start_array(std::size_t elements) {
    Enter();
    return json_sax_dom_parser::start_array(elements);
  }
  bool end_array() {
    --depth_;
    return json_sax_dom_parser::end_array();
  }

private:
  void Enter() {
    // The exception leaves sax_parse, and ReadJson wipes the partial tree before passing it on.
    if (++depth_ > kMaxJsonDepth)
      throw lx::Error("the document on standard input nests lists and objects more than " +
                      std::to_string(kMaxJsonDepth) +
                      " deep; a password file's document has no more");
  }

  int depth_ = 0;
};

// ---- from JSON

[[noreturn]] void Refuse(const std::string& where, const std::string& what) {
  // The message is the member's path followed by the complaint, as in "Accounts[2].Category must
  // be a whole number".
  throw lx::Error(where + " " + what);
}

const Json* Member(const Json& object, const char* key) {
  auto it = object.find(key);
  // Null means the member is absent; callers then keep the value the document already has.
  return it == object.end() ? nullptr : &*it;
}

lx::AnsiString Text(const Json& value, const std::string& where) {
  if (!value.is_string()) Refuse(where, "must be a text");
  // The conversion gives nothing when a character has no Windows-1252 byte.
  auto ansi = lx::Utf8ToAnsi(value.get<std::string>());
  if (!ansi) Refuse(where, "holds a character Windows-1252 cannot hold");
  return *ansi;
}

std::string Lower(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::int64_t Integer(const Json& value, const std::string& where, std::int64_t lo,
                     std::int64_t hi) {
  if (!value.is_number_integer()) Refuse(where, "must be a whole number");
  // An unsigned value above hi cannot be read as a signed 64-bit number without wrapping. It is
  // therefore caught here; for example, 2^64-1 against an int32 range is refused rather than read
  // as -1.
  const bool huge =
      value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(hi);
  const std::int64_t n = huge ? hi : value.get<std::int64_t>();
  if (huge || n < lo || n > hi)
    Refuse(where, "must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
  return n;
}

bool Boolean(const Json& value, const std::string& where) {
  if (!value.is_boolean()) Refuse(where, "must be true or false");
  return value.get<bool>();
}

std::vector<std::uint8_t> HexBytes(const Json& value, const std::string& where, std::size_t n) {
  if (!value.is_string()) Refuse(where, "must be a text of hexadecimal digits");
  const std::string s = value.get<std::string>();
  if (s.size() != 2 * n)
    Refuse(where, "must hold " + std::to_string(2 * n) + " hexadecimal digits");
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < 2 * n; ++i) {
    const char c = s[i];
    // The digit's value, or -1 for any other character; both letter cases are accepted.
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) Refuse(where, "must hold only hexadecimal digits");
    // Two digits fill one byte: for "7f", 7 is stored, then (7<<4)|15 gives 0x7f.
    bytes[i / 2] = static_cast<std::uint8_t>(bytes[i / 2] << 4 | d);
  }
  return bytes;
}

// "YYYY-MM-DDTHH:MM:SS" in local time.
lx::TDateTime ParseLocal(const std::string& text, const std::string& where) {
  int y, mo, d, h, mi, s;
  char tail;
  // Text after the seconds lets %c match too, so the count becomes 7 and the date is refused. A
  // text with fewer fields gives fewer than 6.
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    Refuse(where, "must read YYYY-MM-DDTHH:MM:SS");
  lx::TDateTime date, time;
  if (!lx::TryEncodeDate(y, mo, d, date) || !lx::TryEncodeTime(h, mi, s, 0, time))
    Refuse(where, "is not a valid date and time");
  // Before the epoch the time of day counts backwards from the day.
  return date < 0 ? date - time : date + time;
}

lx::TDateTime Date(const Json& value, const std::string& where) {
  // A bare number is taken as the stored value.
  if (value.is_number()) return value.get<double>();
  if (!value.is_object()) Refuse(where, "must be a number or an object with Value or Local");
  const Json* number = Member(value, "Value");
  // A numeric Value wins over Local.
  if (number && number->is_number()) return number->get<double>();
  const Json* local = Member(value, "Local");
  // The text a dump gives a date outside the calendar stands for no date, as null does.
  if (local && local->is_string() && local->get<std::string>() != lx::kInvalidDateText)
    return ParseLocal(local->get<std::string>(), where + ".Local");
  // A Value that is neither a number nor null is refused. Otherwise, a missing Local or the
  // invalid-date text gives 0.
  if (number && !number->is_null()) Refuse(where + ".Value", "must be a number");
  return 0;
}

tw::TIcon16 Icon(const Json& value, const std::string& where) {
  // Four bytes per pixel, so the text must hold eight hex digits for each pixel.
  const auto bytes = HexBytes(value, where, tw::TIcon16::kSize * tw::TIcon16::kSize * 4);
  tw::TIcon16 icon;
  for (std::size_t i = 0; i < icon.Pixels.size(); ++i)
    icon.Pixels[i] = std::uint32_t(bytes[4 * i]) << 24 | std::uint32_t(bytes[4 * i + 1]) << 16 |
                     std::uint32_t(bytes[4 * i + 2]) << 8 | bytes[4 * i + 3];
  return icon;
}

void AccountFromJson(const Json& value, const std::string& where, tw::TAccount& a) {
  if (!value.is_object()) Refuse(where, "must be an object");
  struct TextField {
    const char* key;
    lx::AnsiString* field;
  };
  const TextField texts[] = {
      {"Name", &a.Name}, {"Username", &a.Username}, {"Passphrase", &a.Passphrase},
      {"URL", &a.URL},   {"Email", &a.Email},       {"Memo", &a.Memo},
      {"Note", &a.Note}};
  // A member that is left out keeps the field's value in the account passed in.
  for (const auto& t : texts)
    if (const Json* v = Member(value, t.key)) *t.field = Text(*v, where + "." + t.key);
  if (const Json* v = Member(value, "Category"))
    a.Category = static_cast<std::int32_t>(Integer(*v, where + ".Category",
                                                   std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
  if (const Json* v = Member(value, "Created")) a.Created = Date(*v, where + ".Created");
  if (const Json* v = Member(value, "Expires")) a.Expires = Date(*v, where + ".Expires");
}

} // namespace

// With no account list, the Accounts member is an empty array.
Json DocumentToJson(const PassFileDocument& doc) {
  Json j = HeadJson(doc);
  Json accounts = Json::array();
  for (int i = 0; doc.Accounts() && i < doc.Accounts()->Count(); ++i)
    accounts.push_back(AccountJson(doc.Accounts()->Items(i)));
  j["Accounts"] = std::move(accounts);
  return j;
}

void WriteDocumentJson(const PassFileDocument& doc, std::ostream& out) {
  // The head holds no secret; it is written as dump(2) writes it, up to its closing brace.
  const std::string head = HeadJson(doc).dump(2);
  // dump(2) of an object ends with "\n}", so cutting those two characters leaves the head open for
  // the Accounts member. This relies on the head never being empty; it always holds Format.
  out.write(head.data(), static_cast<std::streamsize>(head.size() - 2)); // without "\n}"
  out << ",\n  \"Accounts\": ";
  const int count = doc.Accounts() ? doc.Accounts()->Count() : 0;
  if (count == 0) {
    out << "[]";
  } else {
    out << "[\n";
    StreamSerializer serializer(out);
    for (int i = 0; i < count; ++i) {
      Json account = AccountJson(doc.Accounts()->Items(i));
      // Each account begins four spaces in, matching the depth dump(2) gives an array element
      // inside the top object.
      out << (i ? ",\n    " : "    ");
      serializer.Dump(account, 4);
      // Each account's tree is wiped as soon as it is written, so only one account's texts are
      // held at a time.
      WipeJson(account);
    }
    out << "\n  ]";
  }
  out << "\n}\n";
}

Json ReadJson(std::istream& in) {
  Json json;
  DepthLimitedSax sax(json);
  try {
    // Not strict: what follows the value (a passphrase line) stays in the stream.
    Json::sax_parse(in, &sax, nlohmann::json::input_format_t::json, false);
  } catch (...) {
    // Whatever tree was built before the error is wiped, then the same exception is rethrown.
    WipeJson(json);
    throw;
  }
  return json;
}

void DocumentFromJson(const Json& j, const std::string& fileName, PassFileDocument& doc) {
  if (!j.is_object()) Refuse("The document", "must be a JSON object");
  tw::TPassFileInfo info;
  info.FileName = fileName;
  if (const Json* v = Member(j, "Encrypted")) info.Encrypted = Boolean(*v, "Encrypted");
  if (const Json* v = Member(j, "Algorithm")) {
    if (v->is_number_integer()) {
      // As a number, only 0 or 1 is accepted.
      info.Algorithm = static_cast<std::uint8_t>(Integer(*v, "Algorithm", 0, 1));
    } else {
      const std::string name = v->is_string() ? Lower(v->get<std::string>()) : std::string();
      int found = -1;
      // Names are compared ignoring case, so "BLOWFISH" matches.
      for (int a = 0; a < tw::kAlgorithmCount; ++a)
        if (name == Lower(tw::kAlgorithmNames[a])) found = a;
      // A file without encryption names no algorithm.
      if (found < 0 && info.Encrypted) Refuse("Algorithm", "must be \"Blowfish\" or \"Idea\"");
      // When no name matched and the file is not encrypted, the algorithm becomes 0.
      info.Algorithm = static_cast<std::uint8_t>(std::max(found, 0));
    }
  }
  if (const Json* block = Member(j, "Information")) {
    if (!block->is_object()) Refuse("Information", "must be an object");
    if (const Json* v = Member(*block, "EncryptionMark"))
      info.EncryptionMark =
          static_cast<std::uint8_t>(Integer(*v, "Information.EncryptionMark", 0, 255));
    if (const Json* v = Member(*block, "Reserved")) {
      // The hex text must hold exactly twice as many digits as the field has bytes.
      auto bytes = HexBytes(*v, "Information.Reserved", info.Reserved.size());
      std::copy(bytes.begin(), bytes.end(), info.Reserved.begin());
    }
    if (const Json* v = Member(*block, "FileCreated"))
      info.FileCreated = Date(*v, "Information.FileCreated");
    if (const Json* v = Member(*block, "FileModified"))
      info.FileModified = Date(*v, "Information.FileModified");
    if (const Json* v = Member(*block, "Comment")) {
      info.Comment = Text(*v, "Information.Comment");
      // The limit counts Windows-1252 bytes after conversion, not UTF-8 bytes.
      if (info.Comment.size() > tw::kCommentCapacity)
        Refuse("Information.Comment",
               "is longer than " + std::to_string(tw::kCommentCapacity) + " characters");
    }
  }
  if (const Json* v = Member(j, "CustomCategories"))
    info.CustomCategories = static_cast<std::int32_t>(
        Integer(*v, "CustomCategories", std::numeric_limits<std::int32_t>::min(),
                std::numeric_limits<std::int32_t>::max()));

  const Json* source = Member(j, "CategorySource");
  if (source && !source->is_string()) Refuse("CategorySource", "must be \"Standard\" or \"User\"");
  // A missing CategorySource means Standard. With Standard, any Categories and Icons members are
  // not read.
  const std::string sourceText = source ? source->get<std::string>() : "Standard";
  if (sourceText != "Standard" && sourceText != "User")
    Refuse("CategorySource", "must be \"Standard\" or \"User\"");
  if (sourceText == "User") {
    // The names and icons travel in the file; what the document leaves out is the standard set's.
    tw::TCategoryNames names = doc.Categories.Names();
    if (const Json* v = Member(j, "Categories")) {
      if (!v->is_array() || v->size() != tw::kCategoryCount)
        Refuse("Categories", "must be a list of 30 names");
      for (int i = 0; i < tw::kCategoryCount; ++i)
        names[i] = Text((*v)[i], "Categories[" + std::to_string(i) + "]");
    }
    // Icons start from the built-in set and are replaced only when Icons is given.
    tw::TCategoryIcons icons = tw::BuiltInCategoryIcons();
    if (const Json* v = Member(j, "Icons")) {
      if (!v->is_array() || v->size() != tw::kCategoryCount)
        Refuse("Icons", "must be a list of 30 icons");
      for (int i = 0; i < tw::kCategoryCount; ++i)
        icons[i] = Icon((*v)[i], "Icons[" + std::to_string(i) + "]");
    }
    doc.Categories.SetNames(names);
    doc.Categories.SetCustomIcons(icons);
  }

  // The list is built apart from the session and handed over only at the end. A refusal among the
  // accounts therefore leaves the session's accounts and information as they were.
  auto accounts = std::make_unique<tw::TAccountList>();
  if (const Json* v = Member(j, "Accounts")) {
    if (!v->is_array()) Refuse("Accounts", "must be a list");
    for (std::size_t i = 0; i < v->size(); ++i) {
      auto account = std::make_unique<tw::TAccount>();
      // Each account starts from a default TAccount, so its missing members take the defaults.
      AccountFromJson((*v)[i], "Accounts[" + std::to_string(i) + "]", *account);
      accounts->Add(std::move(account));
    }
  }
  doc.Session.Adopt(info, std::move(accounts));
}

} // namespace cli
