// A password file's whole document as JSON, for tallowin-cli dump and load: the information
// block (reserved bytes in hex), the encryption, the categories and every field of every account.
// Texts are UTF-8 in the JSON and Windows-1252 in the document; dates carry the stored number
// and the local time as ISO text.
#pragma once

#include <nlohmann/json.hpp>

#include "cli/passfile_document.h"

namespace cli {

using Json = nlohmann::ordered_json;

Json DocumentToJson(const PassFileDocument& doc);

// Fills doc from json (the access passphrase excepted); members left out keep doc's values,
// and "Local" stands in for a date's "Value" when that is left out. Throws lx::Error naming the
// member when one has the wrong type or a value the file cannot hold.
void DocumentFromJson(const Json& json, PassFileDocument& doc);

// Wipes every text the tree holds (it may hold every passphrase of a file), then empties it.
void WipeJson(Json& json);

} // namespace cli
