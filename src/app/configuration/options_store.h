// The options of one program run: where they live, their defaults, loading at start, saving.
#pragma once

#include <memory>

#include "app/configuration/options.h"
#include "app/configuration/program_files.h"
#include "exchange/export_options.h"
#include "exchange/import_options.h"
#include "integration/integration_registrar.h"

namespace app::configuration {

class OptionsStore {
public:
  // Sets the defaults and reads the options file when it exists. `browserProgram` is the program
  // registered for web pages; without a registrar the integration switches only are recorded.
  // An options file that exists but cannot be read leaves the defaults and is reported by
  // LoadError(). Without an options file name the options live in memory only.
  OptionsStore(ProgramFiles files, std::string browserProgram,
               std::unique_ptr<tw::IIntegrationRegistrar> registrar = nullptr);
  // The same with the desktop's default web browser.
  explicit OptionsStore(ProgramFiles files);

  // Writes the options and find settings into the file, keeping its other lines; throws
  // lx::Error "Unable to write to %s", or "Unable to read %s: ..." when the present file cannot be
  // read (it is then left as it is).
  void Save() const;

  // Why the options file could not be read; empty when it was read or did not exist.
  const std::string& LoadError() const { return loadError_; }

  const ProgramFiles& Files() const { return files_; }
  tw::IIntegrationRegistrar& Registrar() const { return *registrar_; }

  // The import and export defaults for this program folder.
  tw::TImportOptions DefaultImportOptions() const;
  tw::TExportOptions DefaultExportOptions() const;

  TTallowinOptions Options;
  TFindOptions Find;

private:
  ProgramFiles files_;
  std::unique_ptr<tw::IIntegrationRegistrar> registrar_;
  std::string loadError_;
};

} // namespace app::configuration
