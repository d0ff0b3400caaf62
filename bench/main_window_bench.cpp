// The main window with a password file of 100,000 accounts, on the offscreen platform: sorting
// and refilling the account view (Resort), moving to the last account, filling the view, and
// opening the file through the window beside the reader alone. Each timed step includes the
// window's repaint (the events are processed).
//
// Text sorts by the locale's collation, as the program installs it.
//
// The file lives in $TALLOWIN_BENCH_DIR, else /dev/shm when it exists, else the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main_window/main_controller.h"
#include "bench_accounts.h"
#include "core/account_list.h"
#include "core/category_table.h"
#include "core/text_compare.h"
#include "passfile/passfile_io.h"
#include "platform/text_collation.h"
#include "ui/main_window.h"

namespace {

using bench_support::FixedPrompt;
using bench_support::kAccounts;
using bench_support::kPassphrase;
using bench_support::SilentAsk;
using C = app::main_window::TMainCommand;

const std::string& FilePath() {
  static const std::string path = [] {
    std::string p = bench_support::BenchFolder() + "/tallowin_window_bench_" +
                    std::to_string(::getpid()) + ".ack";
    auto list = bench_support::MakeAccounts();
    bench_support::WriteAccountsFile(p, *list);
    return p;
  }();
  return path;
}

// One window for the steps that work on an open file.
struct Opened {
  SilentAsk ask;
  FixedPrompt prompt;
  std::unique_ptr<ui::TForm_Main> window;
  Opened() {
    window = std::make_unique<ui::TForm_Main>(app::configuration::ProgramFiles{}, &ask, nullptr,
                                              ui::TMainWindowServices{.Prompt = &prompt});
    window->Options().Options.SortOrder = tw::soName;
    window->show();
    QApplication::processEvents();
    if (!window->OpenFile(FilePath())) std::abort();
    QApplication::processEvents();
  }
  app::main_window::TMainController& Controller() { return window->Controller(); }
};

Opened& Window() {
  static Opened opened;
  return opened;
}

// Sorts by the order of the argument a list that another order left, so that every run sorts.
void Resort(benchmark::State& state) {
  app::main_window::TMainController& c = Window().Controller();
  const auto order = static_cast<std::uint8_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    c.Options().SortOrder = order == tw::soName ? tw::soExpires : tw::soName;
    c.Resort();
    QApplication::processEvents();
    c.Options().SortOrder = order;
    state.ResumeTiming();
    c.Resort();
    QApplication::processEvents();
  }
  if (c.ViewCount() != kAccounts || c.SelectedPosition() != 0) state.SkipWithError("not shown");
}

void MoveToLast(benchmark::State& state) {
  app::main_window::TMainController& c = Window().Controller();
  for (auto _ : state) {
    c.Execute(C::Last);
    QApplication::processEvents();
    state.PauseTiming();
    if (c.SelectedPosition() != kAccounts - 1) state.SkipWithError("not at the last");
    c.Execute(C::First);
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void FillAccountView(benchmark::State& state) {
  app::main_window::TMainController& c = Window().Controller();
  for (auto _ : state) {
    c.FillAccountView();
    QApplication::processEvents();
  }
  if (c.ViewCount() != kAccounts) state.SkipWithError("not filled");
}

void ReadAlone(benchmark::State& state) { bench_support::ReadFileRepeatedly(state, FilePath()); }

// A copy of the file, which the window of the other steps does not hold.
const std::string& CopyPath() {
  static const std::string path = [] {
    std::string p = FilePath() + ".copy.ack";
    std::filesystem::copy_file(FilePath(), p, std::filesystem::copy_options::overwrite_existing);
    return p;
  }();
  return path;
}

// From the open command to the first account on the screen.
void OpenThroughWindow(benchmark::State& state) {
  SilentAsk ask;
  FixedPrompt prompt;
  ui::TForm_Main window(app::configuration::ProgramFiles{}, &ask, nullptr,
                        ui::TMainWindowServices{.Prompt = &prompt});
  window.Options().Options.SortOrder = tw::soNone;
  window.show();
  QApplication::processEvents();
  for (auto _ : state) {
    if (!window.OpenFile(CopyPath())) {
      state.SkipWithError("open failed");
      break;
    }
    QApplication::processEvents();
    state.PauseTiming();
    window.Controller().Session().CloseFile();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

BENCHMARK(Resort)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("order")
    ->Arg(tw::soName)
    ->Arg(tw::soUsername)
    ->Arg(tw::soCategory);
BENCHMARK(MoveToLast)->Unit(benchmark::kMillisecond);
BENCHMARK(FillAccountView)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(OpenThroughWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // The collation the program sorts by; TALLOWIN_BENCH_PLAIN=1 measures the fallback instead.
  if (!std::getenv("TALLOWIN_BENCH_PLAIN"))
    tw::InstallTextComparer(platform::LocaleTextComparer(), platform::LocaleTextRanker());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Window().window.reset();
  for (const std::string& p : {FilePath(), CopyPath()}) {
    std::filesystem::remove(p);
    std::filesystem::remove(p + ".lock");
  }
  return 0;
}
