// The address and title of the page a running web browser shows, as the account editor and the
// account lookup ask for them. Until a browser can be asked, the stand-in finds none.
#pragma once

#include <optional>

#include "lx/ansi_string.h"

namespace tw {

struct TBrowserLocation {
  lx::AnsiString URL;
  lx::AnsiString Title; // the address when the browser gives no title
};

// The names messages give the browsers, by the index the locator returns.
inline constexpr const char* kBrowserDisplayNames[] = {"Internet Explorer", "Mozilla", "Opera",
                                                       "Netscape"};

class IBrowserLocator {
public:
  virtual ~IBrowserLocator() = default;
  // The browser of the topmost browser window; nothing when none runs.
  virtual std::optional<int> FindBrowserWindow() = 0;
  // The page that browser shows; false (location untouched) when it cannot be had.
  virtual bool GetBrowserLocation(int browser, TBrowserLocation& location) = 0;
};

// No browser can be asked yet: every search finds none.
class TNoBrowserLocator : public IBrowserLocator {
public:
  std::optional<int> FindBrowserWindow() override { return std::nullopt; }
  bool GetBrowserLocation(int, TBrowserLocation&) override { return false; }
};

} // namespace tw
