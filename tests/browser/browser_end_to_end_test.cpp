// Real browsers with the add-on and the real tallowin-host: the program's listener learns the
// page the browser shows, learns the next one soon after a navigation, the lookup finds that
// page's account, and the form-filling hotkeys type its user name and passphrase into the page's
// fields. Needs a display (TALLOWIN_TEST_DISPLAY) and the browsers; skips without them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "app/main_window/main_hotkeys.h"
#include "browser/browser_process.h"
#include "browser/page_server.h"
#include "core/account_list.h"
#include "integration/account_lookup.h"
#include "integration/browser_locator.h"
#include "integration/browser_socket.h"
#include "integration/host_manifests.h"
#include "lx/charset.h"
#include "platform/browser_bridge_server.h"
#include "platform/x11_desktop_windows.h"
#include "platform/x11_hotkey_grabber.h"
#include "platform/x11_key_typer.h"
#include "support/fake_account_editor.h"
#include "support/main_controller_fixture.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "support/test_display.h"

// Last: Xlib's macros (None, Status, ...) clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > patience.count()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
  }
  return true;
}

void WriteFile(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << content;
}

// The window list of a desktop whose only window, active, belongs to the browser `pid`.
class TOneWindow : public integration::IDesktopWindows {
public:
  explicit TOneWindow(integration::TDesktopWindow window) : window_(std::move(window)) {}
  std::optional<integration::TWindowStack> Read() override {
    return integration::TWindowStack{{window_}, 0};
  }

private:
  integration::TDesktopWindow window_;
};

// What encodeURIComponent makes of a UTF-8 text.
std::string UriComponent(const std::string& text) {
  static const std::string kKept = "-_.!~*'()";
  std::string encoded;
  for (unsigned char c : text) {
    if (std::isalnum(c) && c < 0x80)
      encoded += static_cast<char>(c);
    else if (kKept.find(static_cast<char>(c)) != std::string::npos)
      encoded += static_cast<char>(c);
    else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      encoded += hex;
    }
  }
  return encoded;
}

// The top-level window of process `pid` on the display (by _NET_WM_PID); None when it has none.
Window WindowOfProcess(Display* x, long pid) {
  const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = None;
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return None;
  for (unsigned i = count; i-- > 0 && found == None;) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, children[i], &attributes) || attributes.map_state != IsViewable)
      continue;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data && items == 1 && format == 32 &&
        static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid)
      found = children[i];
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return found;
}

// Presses the keys in order and releases them in reverse.
void PressKeys(Display* x, std::initializer_list<KeySym> keys) {
  for (KeySym key : keys)
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), True, CurrentTime);
  for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, *key), False, CurrentTime);
  XSync(x, False);
}

const char* const kTitleOne = "Tallowin Test Page One";
const char* const kTitleTwo = "Tallowin Test Page Two";

// The main window's controller is the one F9 runs in.
class BrowserEndToEnd : public testing_support::MainControllerFixture {
protected:
  void SetUp() override {
    display_ = testing_support::TestDisplay();
    if (display_.empty()) GTEST_SKIP() << testing_support::kNoTestDisplay;
    testing_support::EnsureApp();
    home_ = dir_.Path() / "home";
    runtime_ = dir_.Path() / "run";
    fs::create_directories(home_);
    fs::create_directories(runtime_);
    fs::create_directories(dir_.Path() / "tmp");
    ::chmod(runtime_.c_str(), 0700);
    // The browser, and so the host it starts, sees only the scratch folders.
    environment_ = {{"DISPLAY", display_},
                    {"HOME", home_.string()},
                    {"XDG_CONFIG_HOME", (home_ / ".config").string()},
                    {"XDG_CACHE_HOME", (home_ / ".cache").string()},
                    {"XDG_DATA_HOME", (home_ / ".local/share").string()},
                    {"XDG_RUNTIME_DIR", runtime_.string()},
                    {"TMPDIR", (dir_.Path() / "tmp").string()},
                    {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (runtime_ / "no-bus").string()},
                    {"WAYLAND_DISPLAY", ""}};
    lx::Environment env(environment_.begin(), environment_.end());
    // The manifests land where the browsers of this test look: Chromium's in the profile folder
    // it is given, Firefox's under the scratch home.
    ASSERT_TRUE(integration::ApplyHostManifests(true, TALLOWIN_HOST, env).empty());
    const auto socket = integration::BrowserSocketPath(env);
    ASSERT_TRUE(socket);
    server_ = std::make_unique<platform::TBrowserBridgeServer>(reports_);
    requests_.SetTarget(&target_);
    server_->SetRequests(&requests_);
    std::string why;
    ASSERT_TRUE(server_->Listen(*socket, &why)) << why;

    // Page one navigates to page two when the test releases its request for /wait.
    pages_ = std::make_unique<testing_support::TPageServer>(std::map<std::string, std::string>{
        {"/one.html", std::string("<!doctype html><title>") + kTitleOne +
                          "</title><p>One</p><script>fetch('/wait').then(() => { "
                          "location.href = '/two.html'; });</script>"},
        // A log-in form that reports what its fields hold whenever one changes, and which field
        // has the focus once the page has it.
        {"/two.html",
         std::string("<!doctype html><title>") + kTitleTwo +
             "</title><p>Two</p><input id=u autofocus><input id=p type=password><script>"
             "for (const f of [u, p]) f.addEventListener('input', () => fetch('/typed?u=' + "
             "encodeURIComponent(u.value) + '&p=' + encodeURIComponent(p.value)));"
             "setInterval(() => { if (document.hasFocus()) fetch('/focused?' + "
             "document.activeElement.id); }, 20);</script>"}});
    ASSERT_TRUE(pages_->Running());
  }

  // A report of the browser that shows exactly url and title.
  std::optional<integration::TBrowserReport> Showing(const std::string& url,
                                                     const std::string& title) const {
    for (const auto& report : reports_.Locations())
      if (report.URL == url && report.Title == title) return report;
    return std::nullopt;
  }

  std::string Seen() const {
    std::string seen;
    for (const auto& report : reports_.Locations())
      seen += report.Browser + " " + report.URL + " \"" + report.Title + "\"\n";
    return seen.empty() ? "no report\n" : seen;
  }

  // The browser shows page one, navigates to page two, and F9 finds its account.
  // `menuSteps`: the Up keys from the top of the field's context menu to the add-on's entries.
  void Run(const testing_support::TBrowserProcess& browser, const std::string& windowClass,
           int menuSteps) {
    const std::string one = pages_->Address("/one.html");
    const std::string two = pages_->Address("/two.html");
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(PumpUntil([&] { return Showing(one, kTitleOne).has_value(); }, 60s))
        << Seen() << browser.LogTail();
    std::printf("[ browser  ] first location after %lld ms from start\n",
                static_cast<long long>(started.elapsed()));

    // Each report is looked at as it comes, so that the first with the new address counts even
    // when the title follows at once; its time is when the program received it.
    std::optional<testing_support::TPageServer::Clock::time_point> addressAt, titleAt;
    server_->OnReport = [&] {
      for (const auto& report : reports_.Locations()) {
        if (report.URL == two && !addressAt) addressAt = report.Time;
        if (report.URL == two && report.Title == kTitleTwo && !titleAt) titleAt = report.Time;
      }
    };
    const auto released = testing_support::TPageServer::Clock::now();
    pages_->Release();
    ASSERT_TRUE(PumpUntil([&] { return titleAt.has_value(); }, 5s)) << Seen() << browser.LogTail();
    server_->OnReport = nullptr;
    const auto ms = [](auto d) {
      return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(d).count()) /
             1000.0;
    };
    // The navigation starts when the browser asks the page server for the new page: from there
    // to the program knowing the address is what the user waits for after following a link.
    const auto requested = pages_->FirstRequest("/two.html");
    ASSERT_TRUE(requested && addressAt);
    std::printf("[ browser  ] navigation (request for the new page) to report: address %.1f ms, "
                "title %.1f ms; from the test's release of page one's script: %.1f ms\n",
                ms(*addressAt - *requested), ms(*titleAt - *requested), ms(*addressAt - released));

    // F9: the browser's window is the active one; its page finds its account, by the whole
    // address before the approximate one.
    const auto report = Showing(two, kTitleTwo);
    ASSERT_TRUE(report);
    EXPECT_GT(report->ProcessId, 0);
    TOneWindow windows({report->ProcessId, windowClass, windowClass});
    integration::TBrowserLocator locator(reports_, &windows);
    const auto found = locator.FindForegroundBrowser();
    ASSERT_TRUE(found);
    tw::TBrowserLocation location;
    ASSERT_TRUE(locator.GetBrowserLocation(*found, location));
    EXPECT_EQ(lx::AnsiToUtf8(location.URL), two);
    EXPECT_EQ(lx::AnsiToUtf8(location.Title), kTitleTwo);

    tw::TAccountList accounts;
    for (const auto& [name, url] :
         {std::pair{"Elsewhere", std::string("https://example.org/")},
          std::pair{"Site", pages_->Address("/")}, std::pair{"Page two", two}}) {
      auto account = std::make_unique<tw::TAccount>(0.0);
      account->Name = name;
      account->URL = *lx::Utf8ToAnsi(url);
      accounts.Add(std::move(account));
    }
    const int index = integration::FindAccountByAddress(&accounts, location.URL, true);
    ASSERT_GE(index, 0);
    EXPECT_EQ(accounts.Items(index).Name, "Page two");

    FindByBrowserLocation(*report, two);
    FillForm(*report, menuSteps);
  }

  // F9 itself: the main window's command over the real window list of the display the browser
  // runs on. No window manager keeps the EWMH lists there, so the reader falls back to the mapped
  // windows, and the browser's window is known by its _NET_WM_PID.
  void FindByBrowserLocation(const integration::TBrowserReport& report, const std::string& url) {
    platform::TX11DesktopWindows desktop(display_);
    const auto stack = desktop.Read();
    ASSERT_TRUE(stack);
    std::string windows;
    for (const auto& window : stack->Windows)
      windows +=
          std::to_string(window.ProcessId) + " " + window.Instance + "/" + window.Class + "\n";
    EXPECT_TRUE(std::ranges::any_of(
        stack->Windows, [&](const auto& window) { return window.ProcessId == report.ProcessId; }))
        << "no window of process " << report.ProcessId << " among\n"
        << windows;
    integration::TBrowserLocator locator(reports_, &desktop);
    const auto found = locator.FindBrowserWindow();
    ASSERT_TRUE(found) << windows;
    EXPECT_EQ(found->ProcessId, report.ProcessId) << windows;

    Open({{"Elsewhere", 0, 0, "https://example.org/"}, {"Page two", 0, 0, url}});
    controller.SetBrowserLocator(&locator);
    controller.SelectPosition(0);
    ASSERT_EQ(SelectedName(), "Elsewhere");
    controller.Execute(app::main_window::TMainCommand::FindByBrowserLocation);
    EXPECT_EQ(SelectedName(), "Page two");
    EXPECT_TRUE(ask.shown.empty()) << ask.Last().text;
  }

  // The hotkeys over the page's log-in form, as a user has them: the browser's window has the
  // focus (given here: no window manager runs), the user-name hotkey types the account's user
  // name into the field that has it, Tab moves on, the passphrase hotkey types the passphrase,
  // characters the US layout lacks included. The page reports what its fields hold.
  void FillForm(const integration::TBrowserReport& report, int menuSteps) {
    Display* x = XOpenDisplay(display_.c_str());
    ASSERT_NE(x, nullptr);
    const Window browserWindow = WindowOfProcess(x, report.ProcessId);
    ASSERT_NE(browserWindow, None);
    XSetInputFocus(x, browserWindow, RevertToPointerRoot, CurrentTime);
    XSync(x, False);
    // As a user's click would: keys go to the page once it knows it has the focus.
    ASSERT_TRUE(PumpUntil([&] { return pages_->FirstRequest("/focused?u").has_value(); }, 5s));

    const std::string user = "ann.smith@example.com";
    const std::string passphrase = "S3cr\xe2\x82\xac t\xe2\x80\x94P\xc3\xa4ss \xc3\xa9!";
    SetPageTwoLogin(user, passphrase);
    options.HotKeyActivate = false;
    options.HotKeyUserPassPerform = true;
    options.BalloonAlerts = true;
    options.SendUserPassShowErrors = false;
    options.SendUserPassDelay = 0;
    options.HotKeySetPass = lx::scShift | lx::scCtrl | lx::scAlt | 0x75;
    platform::TX11DesktopWindows desktop(display_);
    integration::TBrowserLocator locator(reports_, &desktop);
    controller.SetBrowserLocator(&locator);
    platform::TX11HotkeyGrabber grabber(display_);
    platform::TX11KeyTyper typer(display_);
    app::main_window::TMainHotkeys hotkeys(
        controller, shell,
        {grabber, typer, ask, [] {},
         [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }});
    hotkeys.RegisterHotkeys();
    ASSERT_TRUE(ask.shown.empty()) << ask.Last().text;

    QElapsedTimer started;
    started.start();
    PressKeys(x, {XK_Shift_L, XK_Alt_L, XK_F6}); // the user-name hotkey
    ASSERT_TRUE(PumpUntil([&] { return !shell.balloons.empty(); }, 10s));
    EXPECT_EQ(shell.balloons.back().Text, "Sent Username");
    PressKeys(x, {XK_Tab});
    PressKeys(x, {XK_Shift_L, XK_Control_L, XK_Alt_L, XK_F6}); // the passphrase hotkey
    ASSERT_TRUE(PumpUntil([&] { return shell.balloons.size() == 2; }, 10s));
    EXPECT_EQ(shell.balloons.back().Text, "Sent Passphrase");
    ExpectPageHolds(user, passphrase);
    std::printf("[ browser  ] both hotkeys to filled fields: %lld ms\n",
                static_cast<long long>(started.elapsed()));

    FillThroughAddOn(x);
    CaptureThroughContextMenu(x, menuSteps);
    XCloseDisplay(x);
  }

  // The page's fields hold exactly these values (or come to within a few seconds).
  void ExpectPageHolds(const std::string& user, const std::string& passphrase) {
    const std::string filled = "/typed?u=" + UriComponent(user) + "&p=" + UriComponent(passphrase);
    EXPECT_TRUE(PumpUntil([&] { return pages_->FirstRequest(filled).has_value(); }, 5s))
        << "the page never held " << filled << "; it held, in turn:\n"
        << [&] {
             std::string held;
             for (const auto& path : pages_->Requested("/"))
               held += path + "\n";
             return held;
           }();
  }

  // The user name and passphrase of page two's account (UTF-8).
  void SetPageTwoLogin(const std::string& user, const std::string& passphrase) {
    tw::TAccountList& list = *controller.Session().Accounts();
    for (int i = 0; i < list.Count(); ++i)
      if (list.Items(i).Name == "Page two") {
        list.Items(i).Username = *lx::Utf8ToAnsi(user);
        list.Items(i).Passphrase = *lx::Utf8ToAnsi(passphrase);
      }
  }

  // The add-on's own fill commands (its default keys), answered by the program over the bridge:
  // no keys typed into the page, so every character arrives whatever the layout. The focus is
  // in the passphrase field, both fields filled, as the hotkeys left them.
  void FillThroughAddOn(Display* x) {
    const std::string user = "zed@example.org";
    const std::string passphrase = "Zed-\xe2\x82\xac-\xc3\x9f-9";
    SetPageTwoLogin(user, passphrase);
    PressKeys(x, {XK_Control_L, XK_a});
    PressKeys(x, {XK_BackSpace});
    PressKeys(x, {XK_Shift_L, XK_Tab});
    PressKeys(x, {XK_Control_L, XK_a});
    PressKeys(x, {XK_BackSpace});
    QElapsedTimer started;
    started.start();
    PressKeys(x, {XK_Alt_L, XK_Shift_L, XK_u});
    ASSERT_TRUE(PumpUntil(
        [&] { return pages_->FirstRequest("/typed?u=" + UriComponent(user) + "&p=").has_value(); },
        5s));
    PressKeys(x, {XK_Tab});
    PressKeys(x, {XK_Alt_L, XK_Shift_L, XK_k});
    ExpectPageHolds(user, passphrase);
    std::printf("[ browser  ] add-on fill commands to filled fields: %lld ms\n",
                static_cast<long long>(started.elapsed()));
  }

  // The context menu's "Add to Tallowin accounts" on the user-name field, by keyboard: the
  // program's editor opens on the form's values and OK adds the account.
  void CaptureThroughContextMenu(Display* x, int menuSteps) {
    testing_support::FakeAccountEditor editor;
    controller.SetAccountEditor(&editor);
    PressKeys(x, {XK_Shift_L, XK_Tab}); // to the user-name field
    PressKeys(x, {XK_Shift_L, XK_F10}); // its context menu
    std::this_thread::sleep_for(500ms);
    // From the top the menu wraps round to its foot.
    for (int i = 0; i < menuSteps; ++i)
      PressKeys(x, {XK_Up});
    PressKeys(x, {XK_Right});
    std::this_thread::sleep_for(300ms);
    PressKeys(x, {XK_Return});
    ASSERT_TRUE(PumpUntil([&] { return !editor.seen.empty(); }, 10s));
    EXPECT_EQ(editor.seen[0].Name, kTitleTwo);
    EXPECT_EQ(lx::AnsiToUtf8(editor.seen[0].Username), "zed@example.org");
    EXPECT_EQ(lx::AnsiToUtf8(editor.seen[0].Passphrase), "Zed-\xe2\x82\xac-\xc3\x9f-9");
    EXPECT_EQ(lx::AnsiToUtf8(editor.seen[0].URL), pages_->Address("/two.html"));
    EXPECT_EQ(editor.offered, std::vector<lx::AnsiString>{lx::Ansi("zed@example.org")});
    EXPECT_EQ(controller.Session().Accounts()->Count(), 3);
    controller.SetAccountEditor(nullptr);
  }

  testing_support::TempDir dir_;
  std::string display_;
  fs::path home_, runtime_;
  std::map<std::string, std::string> environment_;
  integration::TBrowserReports reports_;
  // The requests reach the main window's controller, as in the program.
  struct TControllerTarget : integration::IBrowserRequestTarget {
    explicit TControllerTarget(app::main_window::TMainController& c) : controller(c) {}
    void AddCapturedAccount(const integration::TCapturedForm& form) override {
      controller.AddCapturedAccount(form);
    }
    integration::TFillAnswer FillRequest(integration::TFillField field,
                                         const lx::AnsiString& url) override {
      return controller.FillForPage(field, url);
    }
    void FillAnswered(integration::TFillField, const std::string&) override {}
    std::string CopyToClipboard(const std::string&, int) override { return "Not in this test."; }
    app::main_window::TMainController& controller;
  } target_{controller};
  integration::TBrowserRequests requests_;
  std::unique_ptr<platform::TBrowserBridgeServer> server_;
  std::unique_ptr<testing_support::TPageServer> pages_;
};

TEST_F(BrowserEndToEnd, Chromium) {
  const std::string program = testing_support::FindProgram({"/usr/bin/chromium"});
  if (program.empty()) GTEST_SKIP() << "Chromium is not installed (/usr/bin/chromium)";
  // The profile folder is the one whose NativeMessagingHosts/ holds the manifest just written.
  const fs::path profile = home_ / ".config/chromium";
  testing_support::TBrowserProcess browser(
      program,
      {"--no-sandbox", "--no-first-run", "--no-default-browser-check", "--password-store=basic",
       "--disable-gpu", "--disable-sync", "--disable-background-networking",
       "--disable-component-update", "--user-data-dir=" + profile.string(),
       "--load-extension=" TALLOWIN_ADDON_DIR "/chromium", pages_->Address("/one.html")},
      environment_, dir_.File("chromium.log"));
  // Chromium puts them above "Inspect", the foot.
  Run(browser, "chromium", 2);
}

TEST_F(BrowserEndToEnd, FirefoxESR) {
  const std::string program =
      testing_support::FindProgram({"/usr/bin/firefox-esr", "/usr/bin/firefox"});
  if (program.empty()) GTEST_SKIP() << "Firefox ESR is not installed (/usr/bin/firefox-esr)";
  // A scratch profile that takes the unsigned add-on from its extensions folder without asking.
  const fs::path profile = dir_.Path() / "firefox-profile";
  fs::create_directories(profile / "extensions");
  fs::copy_file(TALLOWIN_ADDON_DIR "/tallowin-firefox.zip",
                profile / "extensions/bridge@tallowin.invalid.xpi");
  WriteFile(profile / "user.js", R"(user_pref("xpinstall.signatures.required", false);
user_pref("extensions.autoDisableScopes", 0);
user_pref("extensions.enabledScopes", 15);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.policy.firstRunURL", "");
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("app.update.disabledForTesting", true);
user_pref("signon.rememberSignons", false);
)");
  testing_support::TBrowserProcess browser(
      program, {"--no-remote", "--profile", profile.string(), pages_->Address("/one.html")},
      environment_, dir_.File("firefox.log"));
  // Firefox puts the add-ons' entries at the foot of the menu.
  Run(browser, "firefox-esr", 1);
}

} // namespace
