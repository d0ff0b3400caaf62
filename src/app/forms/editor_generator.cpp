// The account editor's generator: the generator dialog's result handed back in the editor's terms.
#include "app/forms/editor_generator.h"

#include <utility>

namespace app::forms {

std::optional<lx::AnsiString> TEditorGenerator::Run(configuration::TTallowinOptions& options) {
  std::optional<TRandomPassResult> result = dialog_.Run(options);
  if (!result) return std::nullopt;
  options = std::move(result->Settings);
  return std::move(result->Passphrase);
}

} // namespace app::forms
