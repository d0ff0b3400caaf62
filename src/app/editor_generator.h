// The generator dialog as the account editor opens it: the dialog works on its own copy of the
// options, and on OK its settings are taken back into the editor's options with the result text.
#pragma once

#include <optional>

#include "app/account_editor.h"
#include "app/random_pass_dialog.h"

namespace app {

class TEditorGenerator : public IGeneratorDialog {
public:
  explicit TEditorGenerator(IRandomPassDialog& dialog) : dialog_(dialog) {}
  std::optional<lx::AnsiString> Run(TTallowinOptions& options) override;

private:
  IRandomPassDialog& dialog_;
};

} // namespace app
