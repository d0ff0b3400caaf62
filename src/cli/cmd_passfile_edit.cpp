// tallowin-cli new and passwd: creating a password file and changing its passphrase.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>

#include "app/documents/new_file_rules.h"
#include "cli/cmd_passfile.h"
#include "cli/passfile_document.h"
#include "cli/passphrase_input.h"
#include "lx/charset.h"
#include "lx/error.h"
#include "lx/file_info.h"
#include "lx/secure_wipe.h"
#include "passfile/cipher.h"

namespace cli {
namespace {

constexpr const char* kNewUsage = "usage: tallowin-cli new FILE [--algorithm blowfish|idea] "
                                  "[--comment TEXT] [--no-encryption] [--force]";
constexpr const char* kPasswdUsage = "usage: tallowin-cli passwd FILE [--no-encryption]";

std::optional<std::uint8_t> AlgorithmNamed(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "blowfish") return tw::kAlgorithmBlowfish;
  if (lower == "idea") return tw::kAlgorithmIdea;
  return std::nullopt;
}

} // namespace

int NewCommand(Context& ctx) {
  ParsedArgs args = ParseArgs(ctx.args, {"algorithm", "comment"}, {"no-encryption", "force"});
  if (args.positional.size() != 1) {
    ctx.err << kNewUsage << '\n';
    return 2;
  }
  const bool encrypted = !args.Has("no-encryption");
  std::uint8_t algorithm = tw::kAlgorithmBlowfish;
  if (auto name = args.Value("algorithm")) {
    auto named = AlgorithmNamed(*name);
    if (!named || !encrypted) {
      ctx.err << (named ? "tallowin-cli: --algorithm and --no-encryption exclude each other\n"
                        : "tallowin-cli: unknown algorithm \"" + TerminalText(*name) +
                              "\" (blowfish or idea)\n")
              << kNewUsage << '\n';
      return 2;
    }
    algorithm = *named;
  }
  auto comment = lx::Utf8ToAnsi(args.Value("comment").value_or(""));
  if (!comment) {
    ctx.err << "tallowin-cli: the comment holds a character Windows-1252 cannot hold\n";
    return 2;
  }
  if (comment->size() > app::documents::kNewFileCommentLength) {
    ctx.err << "tallowin-cli: the comment is longer than " << app::documents::kNewFileCommentLength
            << " characters\n";
    return 2;
  }

  CliAsk ask(ctx);
  const std::string path = FileArgument(args, 0);
  std::error_code ec;
  if (!args.Has("force") || !std::filesystem::exists(path, ec)) {
    if (app::documents::CheckNewFileName(path, ask) != app::documents::TNewFileField::None) {
      if (std::filesystem::exists(path, ec))
        ctx.err << "tallowin-cli: \"" << TerminalText(path)
                << "\" was not overwritten (use --force)\n";
      return 1;
    }
  }
  tw::TPassFileInfo info;
  info.FileName = path;
  info.Encrypted = encrypted;
  info.Algorithm = algorithm;
  info.Comment = *comment;
  if (encrypted) {
    auto passphrase = ReadNewPassphrase(ctx, ask);
    if (!passphrase) return 1;
    info.AccessPassphrase = *passphrase;
    lx::WipeString(*passphrase);
  }
  PassFileDocument doc(ctx, ask);
  return doc.Session.NewFile(info) ? 0 : 1;
}

int PasswdCommand(Context& ctx) {
  ParsedArgs args = ParseArgs(ctx.args, {}, {"no-encryption"});
  if (args.positional.size() != 1) {
    ctx.err << kPasswdUsage << '\n';
    return 2;
  }
  const std::string path = FileArgument(args, 0);
  CliAsk ask(ctx);
  PassFileDocument doc(ctx, ask);
  if (!OpenPassFile(path, doc)) return 1;
  if (args.Has("no-encryption")) {
    doc.Session.SetEncryption(false, {});
  } else {
    auto passphrase = ReadNewPassphrase(ctx, ask);
    if (!passphrase) return 1;
    // A script cannot answer whether to keep the readable file as the backup: it is not kept.
    if (!doc.Info().Encrypted && !ctx.passphrases.Interactive()) doc.SetMakeBackup(false);
    doc.Session.SetEncryption(true, *passphrase);
    lx::WipeString(*passphrase);
  }
  return SavePassFile(doc) ? 0 : 1;
}

} // namespace cli
