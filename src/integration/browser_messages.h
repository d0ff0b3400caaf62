// The messages between Tallowin's browser add-on and the program, through the native-messaging
// host: one JSON object each, a native frame on the browser's side and one line on the
// program's. The add-on (browser/background.js) writes and reads the same names.
//
// A location report:
//   {"type":"location","browser":"Chromium","url":"https://example.com/login",
//    "title":"Sign in","focused":true}
// The add-on sends one whenever the address or title of the active tab of the browser's last
// focused window changes, whenever that window gains or loses the input focus, and once after
// each (re)connection to the host. `url` and `title` stay those of the last focused window while
// the focus is elsewhere (so a browser below Tallowin's window still tells its page); both are
// empty when the browser has no window open, and the title is empty while a page has none.
// `focused` says whether a window of this browser has the input focus now. `browser` is the
// browser's own name as a user knows it ("Chromium", "Google Chrome", "Brave", "Microsoft Edge",
// "Firefox"), as messages show it.
//
// Capture and fill are requests of the add-on, each with an `id` (a counter of the add-on) that
// the program's answer repeats; the add-on forgets a request that has no answer within 120 s.
// An answer goes back on the host connection its request came on.
#pragma once

#include <string_view>

namespace integration::browser_messages {

// Every message's kind.
inline constexpr std::string_view kType = "type";

// The location report and its members.
inline constexpr std::string_view kTypeLocation = "location";
inline constexpr std::string_view kBrowser = "browser";
inline constexpr std::string_view kUrl = "url";
inline constexpr std::string_view kTitle = "title";
inline constexpr std::string_view kFocused = "focused";

// Members of several messages: the request an answer belongs to, and why nothing was done.
inline constexpr std::string_view kId = "id";
inline constexpr std::string_view kMessage = "message";

// The login form of the frame the user right-clicked, to become an account:
//   {"type":"capture","id":N,"command":"INPUT=...\nINPUT=...\nPASSWORD=...\nURL=...\nTITLE=..."}
// `command` holds one INPUT= line per visible text-like input (type text, email, tel or none) of
// the form holding the password field, or of the document when there is no such form, in
// document order; one PASSWORD= line with the first visible password field; the frame's
// address and the top document's title. Each value is as the page holds it now, with every
// line break made a space.
inline constexpr std::string_view kTypeCapture = "capture";
inline constexpr std::string_view kCommand = "command";
inline constexpr std::string_view kCaptureInput = "INPUT=";
inline constexpr std::string_view kCapturePassword = "PASSWORD=";
inline constexpr std::string_view kCaptureUrl = "URL=";
inline constexpr std::string_view kCaptureTitle = "TITLE=";

// The program's answer to a capture: {"type":"captured","id":N,"accepted":true}, or
// {"type":"captured","id":N,"accepted":false,"message":"..."} saying why not.
inline constexpr std::string_view kTypeCaptured = "captured";
inline constexpr std::string_view kAccepted = "accepted";

// A request for the user name or the passphrase of the account for the tab's top page:
//   {"type":"fill","id":N,"field":"username","url":"https://example.com/login"}
inline constexpr std::string_view kTypeFill = "fill";
inline constexpr std::string_view kField = "field";
inline constexpr std::string_view kFieldUserName = "username";
inline constexpr std::string_view kFieldPassphrase = "passphrase";

// The program's answer to a fill, repeating the request's `url` so that the add-on fills only a
// tab still showing it: {"type":"filled","id":N,"url":"...","value":"..."}, or
// {"type":"filled","id":N,"url":"...","message":"..."} when there is nothing to fill and why.
// The add-on shows the message on the page; it never holds a secret.
inline constexpr std::string_view kTypeFilled = "filled";
inline constexpr std::string_view kValue = "value";

// Text for the clipboard from another program of this user (tallowin-cli clip), never from a
// browser: {"type":"clip","id":N,"value":"...","seconds":N}. The program copies `value` and
// clears the clipboard after `seconds` (1 to kMaxClipSeconds) while it still holds that copy.
// The host refuses to relay it, and the program refuses it on a host's connection.
inline constexpr std::string_view kTypeClip = "clip";
inline constexpr std::string_view kSeconds = "seconds";
inline constexpr long long kMaxClipSeconds = 9999;

// The program's answer to a clip: {"type":"clipped","id":N,"accepted":true}, or
// {"type":"clipped","id":N,"accepted":false,"message":"..."} saying why not.
inline constexpr std::string_view kTypeClipped = "clipped";

// The host's first line to the program on each connection: {"type":"hello","pid":N}, N being
// the process id of the browser that started the host.
inline constexpr std::string_view kTypeHello = "hello";
inline constexpr std::string_view kPid = "pid";

// The host's answer to a frame it refused: {"type":"error","message":"..."}.
inline constexpr std::string_view kTypeError = "error";

// The name the host is registered under in the browsers' native-messaging folders.
inline constexpr std::string_view kHostName = "tallowin_host";

// The add-on's fixed ids: Chromium's follows from the public key pinned in its manifest.
inline constexpr std::string_view kChromiumExtensionId = "fkdkkbfigmmllkgljpnkpkkdpeidbdcg";
inline constexpr std::string_view kFirefoxExtensionId = "bridge@tallowin.invalid";

} // namespace integration::browser_messages
