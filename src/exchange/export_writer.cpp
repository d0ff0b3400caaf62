// The export writer (formats to come).
#include "exchange/export_writer.h"

#include "lx/error.h"

namespace tw {

int WriteExport(const TExportOptions&, const TExportSource&, const std::string&,
                const std::string&, TExportEnvironment&) {
  throw lx::Error("Export is not available yet");
}

} // namespace tw
