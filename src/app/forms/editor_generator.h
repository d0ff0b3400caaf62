// The generator dialog as the account editor opens it: the dialog works on its own copy of the
// options, and on OK its settings are taken back into the editor's options with the result text.
#pragma once

#include <optional>

#include "app/forms/account_editor.h"
#include "app/forms/random_pass_dialog.h"

namespace app::forms {

class TEditorGenerator : public IGeneratorDialog {
public:
  explicit TEditorGenerator(IRandomPassDialog& dialog) : dialog_(dialog) {}
  std::optional<lx::AnsiString> Run(configuration::TTallowinOptions& options) override;

private:
  IRandomPassDialog& dialog_;
};

} // namespace app::forms
