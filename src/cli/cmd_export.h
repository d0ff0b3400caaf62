// tallowin-cli export: the accounts of a password file written in one of the export formats.
#pragma once

#include <iosfwd>

#include "app/configuration/program_files.h"
#include "cli/context.h"
#include "exchange/export_options.h"

namespace cli {

int ExportCommand(Context& ctx);

// The export settings of the options file in `files`, their defaults where it has none; an
// options file that cannot be read is reported on err and leaves the defaults.
tw::TExportOptions ReadExportDefaults(const app::configuration::ProgramFiles& files,
                                      std::ostream& err);

} // namespace cli
