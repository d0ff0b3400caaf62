// Writes the seed corpora of the password-file fuzz targets: files of several shapes (without
// encryption, Blowfish and IDEA under the fuzz passphrase, custom categories) into FILES, and
// their plain bodies, led by the mode byte of the body target, into BODIES.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/builtin_icons.h"
#include "fuzz_support.h"
#include "passfile/cipher.h"
#include "passfile/passfile_info.h"

namespace {

std::unique_ptr<tw::TAccountList> Accounts(int count) {
  auto list = std::make_unique<tw::TAccountList>();
  for (int i = 0; i < count; ++i) {
    auto a = std::make_unique<tw::TAccount>();
    a->Name = "Account " + lx::Ansi(std::to_string(i));
    a->Username = i % 2 ? "user" : "";
    a->Passphrase = lx::AnsiString(static_cast<std::size_t>(i % 20), 'p');
    a->URL = "http://example.org/" + lx::Ansi(std::to_string(i));
    a->Memo = i % 3 ? "one\r\ntwo" : "";
    a->Note = "note";
    a->Category = i % 30;
    a->Expires = i % 2 ? 45000.5 : 0;
    list->Add(std::move(a));
  }
  return list;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_seeds FILES BODIES\n");
    return 2;
  }
  const std::string files = argv[1], bodies = argv[2];
  struct Shape {
    const char* name;
    bool encrypted;
    std::uint8_t algorithm;
    bool custom;
    int accounts;
  };
  const Shape shapes[] = {{"empty_plain", false, 0, false, 0},
                          {"plain", false, 0, false, 3},
                          {"plain_custom", false, 0, true, 2},
                          {"blowfish", true, 0, false, 4},
                          {"idea_custom", true, 1, true, 3},
                          {"many_plain", false, 0, false, 40},
                          // Small enough for the fuzzers' input limit, unlike the custom icons.
                          {"idea", true, 1, false, 3}};
  int written = 0;
  for (const auto& shape : shapes) {
    const std::string path = files + "/" + shape.name + ".ack";
    tw::TPassFileInfo info;
    info.FileName = path;
    info.Encrypted = shape.encrypted;
    info.Algorithm = shape.algorithm;
    info.AccessPassphrase = fuzz::kPassphrase;
    info.Comment = "seed";
    tw::TCategoryTable categories;
    if (shape.custom) {
      for (int i = 0; i < tw::kCategoryCount; ++i)
        categories.SetCategoryName(i, "Group " + lx::Ansi(std::to_string(i)));
      categories.SetCustomIcons(tw::BuiltInCategoryIcons());
    }
    fuzz::ScriptAsk ask;
    auto list = Accounts(shape.accounts);
    if (!tw::WritePassFile(info, list.get(), categories, ask)) return 1;
    ++written;
    if (shape.encrypted) continue;
    // The plain body, once for each version the body target can pick.
    std::string file = ReadAll(path);
    std::string body = file.substr(44);
    auto keyed = tw::KeyCipher(tw::kAlgorithmBlowfish, tw::kFixedPassphrase);
    keyed.Cipher->DecryptChained(body.data(), body.data(), body.size());
    for (int mode : {0, 1, 2, 3, 7}) {
      std::ofstream(bodies + "/" + shape.name + "_" + std::to_string(mode), std::ios::binary)
          << static_cast<char>(mode) << body;
    }
  }
  std::printf("%d seed files written\n", written);
  return 0;
}
