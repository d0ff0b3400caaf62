// Finding and filtering in the main window with a password file of 100,000 accounts, on the
// offscreen platform: "Find &Next" over all fields from the first account to the only match, in
// the last; "Find &All" for that text; and applying a category filter that keeps half of the
// categories. Each timed step includes the window's repaint (the events are processed).
//
// The file lives in $TALLOWIN_BENCH_DIR, else /dev/shm when it exists, else the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_window/find.h"
#include "bench_accounts.h"
#include "core/account_list.h"
#include "core/category_table.h"
#include "passfile/passfile_io.h"
#include "ui/main_window.h"

namespace {

using bench_support::FixedPrompt;
using bench_support::kAccounts;
using bench_support::kPassphrase;
using bench_support::SilentAsk;

// The generated texts hold no digits: this is found in the last account's memo only.
constexpr const char* kNeedle = "needle42";

const std::string& FilePath() {
  static const std::string path = [] {
    std::string p = bench_support::BenchFolder() + "/tallowin_search_bench_" +
                    std::to_string(::getpid()) + ".ack";
    auto list = bench_support::MakeAccounts();
    list->Items(kAccounts - 1).Memo += "NEEDLE42";
    bench_support::WriteAccountsFile(p, *list);
    return p;
  }();
  return path;
}

// Ends at once with the button and text it is given.
struct FixedFindDialog : app::main_window::IFindDialog {
  app::main_window::TFindDialogEnd end = app::main_window::TFindDialogEnd::Find;
  app::main_window::TFindDialogEnd Run(lx::AnsiString& text,
                                       app::configuration::TFindOptions&) override {
    text = kNeedle;
    return end;
  }
};

struct Opened {
  SilentAsk ask;
  FixedPrompt prompt;
  std::unique_ptr<ui::TForm_Main> window;
  app::configuration::TFindOptions options;
  FixedFindDialog dialog;
  Opened() {
    window = std::make_unique<ui::TForm_Main>(app::configuration::ProgramFiles{}, &ask, nullptr,
                                              ui::TMainWindowServices{.Prompt = &prompt});
    window->Options().Options.SortOrder = tw::soNone;
    window->show();
    QApplication::processEvents();
    if (!window->OpenFile(FilePath())) std::abort();
    QApplication::processEvents();
    options.LookInAll = true;
    options.EntireScope = true;
    options.WrapAround = false;
    options.MatchCase = false;
  }
  app::main_window::TMainController& Controller() { return window->Controller(); }
};

Opened& Window() {
  static Opened opened;
  return opened;
}

// "&Find" in the dialog (whose own time is nil here) and the walk to the match.
void FindNextToTheLast(benchmark::State& state) {
  Opened& w = Window();
  w.dialog.end = app::main_window::TFindDialogEnd::Find;
  for (auto _ : state) {
    state.PauseTiming();
    w.Controller().SelectPosition(0);
    QApplication::processEvents();
    app::main_window::TFinder finder(w.Controller(), w.options, w.ask, w.dialog);
    state.ResumeTiming();
    finder.OpenFindDialog();
    QApplication::processEvents();
    state.PauseTiming();
    if (w.Controller().SelectedPosition() != kAccounts - 1) state.SkipWithError("not found");
    state.ResumeTiming();
  }
}

// "Find &All": the filter in force is cleared, every account is examined, the match shown.
void FindAll(benchmark::State& state) {
  Opened& w = Window();
  w.dialog.end = app::main_window::TFindDialogEnd::FindAll;
  app::main_window::TFinder finder(w.Controller(), w.options, w.ask, w.dialog);
  for (auto _ : state) {
    finder.OpenFindDialog();
    QApplication::processEvents();
    state.PauseTiming();
    if (w.Controller().ViewCount() != 1) state.SkipWithError("not filtered");
    w.Controller().ClearCategoryFilter();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void ApplyCategoryFilter(benchmark::State& state) {
  app::main_window::TMainController& c = Window().Controller();
  for (auto _ : state) {
    state.PauseTiming();
    c.ClearCategoryFilter();
    for (int i = 0; i < tw::kCategoryCount; ++i)
      c.CategoryFilter()[static_cast<std::size_t>(i)] = i % 2 == 0;
    QApplication::processEvents();
    state.ResumeTiming();
    c.ApplyCategoryFilter();
    QApplication::processEvents();
  }
  if (!c.Filtered() || c.ViewCount() >= kAccounts) state.SkipWithError("not filtered");
  c.ClearCategoryFilter();
}

BENCHMARK(FindNextToTheLast)->Unit(benchmark::kMillisecond);
BENCHMARK(FindAll)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyCategoryFilter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Window().window.reset();
  std::filesystem::remove(FilePath());
  std::filesystem::remove(FilePath() + ".lock");
  return 0;
}
