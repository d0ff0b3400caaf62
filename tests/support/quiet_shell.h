// A main window that stays where it is: every call of the window shell does nothing. Fakes that
// record some calls derive from it and override those.
#pragma once

#include <optional>
#include <string>

#include "app/main_window/window_shell.h"

namespace testing_support {

struct QuietShell : app::main_window::IWindowShell {
  bool IsMinimized() const override { return false; }
  void MinimizeApplication() override {}
  void RestoreApplication() override {}
  void BringToFront() override {}
  std::optional<app::main_window::TWindowPlacement> Placement() const override {
    return std::nullopt;
  }
  void SetPlacement(const app::main_window::TWindowPlacement&) override {}
  void SetStayOnTop(bool) override {}
  void SetKeepOnTopMark(bool) override {}
  void SetTaskbarButtonVisible(bool) override {}
  void SetRestoreItemEnabled(bool) override {}
  void SetTrayMenuEnabled(bool) override {}
  bool TrayAvailable() const override { return false; }
  void ShowBalloon(const std::string&, bool, int) override {}
  void CloseWindow() override {}
};

} // namespace testing_support
