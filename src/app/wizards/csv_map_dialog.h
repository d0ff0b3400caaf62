// The dialog in which the user maps the columns of a CSV file to the program's fields.
#pragma once

namespace tw {
class TCSVFieldMap;
}

namespace app::wizards {

class ICSVMapDialog {
public:
  virtual ~ICSVMapDialog() = default;
  // Shows the dialog on the map's fields and mapping. True when it was closed with OK: the map
  // then holds the new mapping. Any other close leaves the mapping unchanged.
  virtual bool Execute(tw::TCSVFieldMap& map) = 0;
};

} // namespace app::wizards
