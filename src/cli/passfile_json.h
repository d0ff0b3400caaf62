// A password file's whole document as JSON, for tallowin-cli dump and load: the information
// block (reserved bytes in hex), the encryption, the categories and every field of every account.
// Texts are UTF-8 in the JSON and Windows-1252 in the document; dates carry the stored number
// and the local time as ISO text ("(invalid date)" for a number outside the calendar).
#pragma once

#include <istream>
#include <ostream>

#include "cli/json_output.h"
#include "cli/passfile_document.h"

namespace cli {

// The deepest nesting of lists and objects a document has: the document, its accounts, an
// account and one of its dates.
constexpr int kMaxJsonDepth = 4;

Json DocumentToJson(const PassFileDocument& doc);

// Writes DocumentToJson(doc).dump(2) and a line end, byte for byte, one account at a time: the
// whole text never stands in memory, and what holds an account's texts is wiped once written.
void WriteDocumentJson(const PassFileDocument& doc, std::ostream& out);

// Reads one JSON value and leaves what follows it in the stream. Throws nlohmann::json::exception
// when the text is not JSON and lx::Error when it nests deeper than kMaxJsonDepth; what was read
// by then is wiped first.
Json ReadJson(std::istream& in);

// Fills doc from json (the access passphrase excepted); members left out keep doc's values,
// and "Local" stands in for a date's "Value" when that is left out. Throws lx::Error naming the
// member when one has the wrong type or a value the file cannot hold.
void DocumentFromJson(const Json& json, const std::string& fileName, PassFileDocument& doc);

} // namespace cli
