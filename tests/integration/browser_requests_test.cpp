// The bridge's requests over a scripted program: answers and their order, captures served one at
// a time, and lines that are not requests left to the reports.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "integration/browser_requests.h"

namespace {

using nlohmann::json;

struct ScriptedTarget : integration::IBrowserRequestTarget {
  void AddCapturedAccount(const integration::TCapturedForm& form) override {
    log.push_back("editor " + std::string(lx::AnsiBytes(form.Title)));
    if (whileEditing) {
      auto run = std::move(whileEditing);
      run();
    }
    log.push_back("editor closed");
  }
  integration::TFillAnswer FillRequest(integration::TFillField field,
                                       const lx::AnsiString& url) override {
    log.push_back(
        std::string(field == integration::TFillField::Username ? "fill user " : "fill pass ") +
        std::string(lx::AnsiBytes(url)));
    return fill;
  }
  void FillAnswered(integration::TFillField, const std::string& message) override {
    log.push_back("told " + message);
  }
  std::string CopyToClipboard(const std::string& text, int seconds) override {
    log.push_back("copy " + text + " for " + std::to_string(seconds));
    return copyRefusal;
  }
  std::vector<std::string> log;
  std::function<void()> whileEditing;
  integration::TFillAnswer fill;
  std::string copyRefusal;
};

class BrowserRequests : public testing::Test {
protected:
  BrowserRequests() { requests.SetTarget(&target); }
  bool Send(const json& message,
            integration::TRequestOrigin origin = integration::TRequestOrigin::BrowserHost) {
    return requests.Receive(
        message.dump(), [this](const std::string& line) { target.log.push_back("answer " + line); },
        origin);
  }
  ScriptedTarget target;
  integration::TBrowserRequests requests;
};

TEST_F(BrowserRequests, OtherLinesAreNoRequests) {
  for (const std::string line : {"not json", "[1]", R"({"type":"location","url":"x"})", "{}"})
    EXPECT_FALSE(requests.Receive(line, [](const std::string&) { FAIL(); })) << line;
}

TEST_F(BrowserRequests, ACaptureIsAnsweredWhenItsEditorClosesAndTheNextWaits) {
  target.whileEditing = [this] {
    // Another form comes while the editor is open: it waits.
    EXPECT_TRUE(Send({{"type", "capture"}, {"id", 8}, {"command", "TITLE=Second"}}));
  };
  EXPECT_TRUE(Send({{"type", "capture"}, {"id", 7}, {"command", "TITLE=First\nPASSWORD=pw"}}));
  EXPECT_EQ(target.log,
            (std::vector<std::string>{"editor First", "editor closed",
                                      R"(answer {"accepted":true,"id":7,"type":"captured"})",
                                      "editor Second", "editor closed",
                                      R"(answer {"accepted":true,"id":8,"type":"captured"})"}));
}

TEST_F(BrowserRequests, BadFormsAndAMissingWindowAreRefusedWithAReason) {
  EXPECT_TRUE(Send({{"type", "capture"}, {"id", 1}, {"command", "PASSWORD=\xe4\xb8\xad"}}));
  EXPECT_TRUE(Send({{"type", "capture"}, {"id", 2}}));
  requests.SetTarget(nullptr);
  EXPECT_TRUE(Send({{"type", "capture"}, {"id", 3}, {"command", "TITLE=x"}}));
  ASSERT_EQ(target.log.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const json answer = json::parse(target.log[i].substr(7));
    EXPECT_EQ(answer["id"], i + 1);
    EXPECT_EQ(answer["accepted"], false);
    EXPECT_FALSE(answer["message"].get<std::string>().empty());
  }
}

// Members of the wrong type are read as missing: a bad request is answered, never thrown on.
TEST_F(BrowserRequests, MembersOfTheWrongTypeAreAnsweredNotThrownOn) {
  EXPECT_TRUE(Send({{"type", "fill"}, {"id", "4"}, {"field", 5}, {"url", {1, 2}}}));
  EXPECT_TRUE(Send({{"type", "capture"}, {"id", 1.5}, {"command", "TITLE=x"}}));
  EXPECT_EQ(
      target.log,
      (std::vector<std::string>{
          R"(answer {"id":0,"message":"Tallowin cannot read this request.","type":"filled","url":""})",
          "editor x", "editor closed", R"(answer {"accepted":true,"id":0,"type":"captured"})"}));
}

TEST_F(BrowserRequests, AFillIsAnsweredBeforeTheUserIsTold) {
  target.fill.Value = lx::AnsiString("s\x80"
                                     "cret");
  EXPECT_TRUE(
      Send({{"type", "fill"}, {"id", 4}, {"field", "passphrase"}, {"url", "https://a.example/"}}));
  target.fill = {std::nullopt, "Could not find matching account"};
  EXPECT_TRUE(Send({{"type", "fill"}, {"id", 5}, {"field", "username"}, {"url", "https://b/"}}));
  EXPECT_TRUE(Send({{"type", "fill"}, {"id", 6}, {"field", "memo"}, {"url", "https://b/"}}));
  EXPECT_EQ(
      target.log,
      (std::vector<std::string>{
          "fill pass https://a.example/",
          "answer "
          R"({"id":4,"type":"filled","url":"https://a.example/","value":"s)"
          "\xe2\x82\xac"
          R"(cret"})",
          "told ", "fill user https://b/",
          "answer "
          R"({"id":5,"message":"Could not find matching account","type":"filled","url":"https://b/"})",
          "told Could not find matching account",
          "answer "
          R"({"id":6,"message":"Tallowin cannot read this request.","type":"filled","url":"https://b/"})"}));
}

// Text for the clipboard reaches the window only from a program of the user that is no browser's
// host, with its text and a countdown in range; every other clip is answered with the reason.
TEST_F(BrowserRequests, AClipIsCopiedOnlyWhenItComesFromTheCommandLineAndReadsWell) {
  using integration::TRequestOrigin;
  const json good = {{"type", "clip"}, {"id", 3}, {"value", "p\u00e4ss"}, {"seconds", 30}};
  auto with = [&](const char* member, json value) {
    json message = good;
    message[member] = std::move(value);
    return message;
  };
  struct Case {
    const char* what;
    json message;
    TRequestOrigin origin;
    const char* copy;    // what the window copied; null for nothing
    const char* refusal; // the answer's message; null when accepted
  } cases[] = {
      {"from the command line", good, TRequestOrigin::LocalProgram, "copy p\u00e4ss for 30",
       nullptr},
      {"longest countdown", with("seconds", 9999), TRequestOrigin::LocalProgram,
       "copy p\u00e4ss for 9999", nullptr},
      {"from a browser", good, TRequestOrigin::BrowserHost, nullptr,
       "Tallowin takes text for the clipboard from its command line only."},
      {"no text", with("value", ""), TRequestOrigin::LocalProgram, nullptr,
       "Tallowin cannot read this request."},
      {"text of another type", with("value", 12), TRequestOrigin::LocalProgram, nullptr,
       "Tallowin cannot read this request."},
      {"no countdown", with("seconds", 0), TRequestOrigin::LocalProgram, nullptr,
       "Tallowin cannot read this request."},
      {"countdown too long", with("seconds", 10000), TRequestOrigin::LocalProgram, nullptr,
       "Tallowin cannot read this request."},
      {"countdown as text", with("seconds", "30"), TRequestOrigin::LocalProgram, nullptr,
       "Tallowin cannot read this request."},
  };
  for (const Case& c : cases) {
    target.log.clear();
    EXPECT_TRUE(Send(c.message, c.origin)) << c.what;
    std::vector<std::string> expected;
    if (c.copy) expected.push_back(c.copy);
    json answer = {{"type", "clipped"}, {"id", 3}, {"accepted", c.refusal == nullptr}};
    if (c.refusal) answer["message"] = c.refusal;
    expected.push_back("answer " + answer.dump());
    EXPECT_EQ(target.log, expected) << c.what;
  }
}

TEST_F(BrowserRequests, AClipTheWindowCannotServeIsRefusedWithItsReason) {
  const json clip = {{"type", "clip"}, {"id", 1}, {"value", "x"}, {"seconds", 5}};
  target.copyRefusal = "Tallowin could not copy: the clipboard is busy";
  EXPECT_TRUE(Send(clip, integration::TRequestOrigin::LocalProgram));
  requests.SetTarget(nullptr);
  EXPECT_TRUE(Send(clip, integration::TRequestOrigin::LocalProgram));
  ASSERT_EQ(target.log.size(), 3u);
  EXPECT_EQ(target.log[0], "copy x for 5");
  const json busy = json::parse(target.log[1].substr(7));
  const json closed = json::parse(target.log[2].substr(7));
  EXPECT_EQ(busy["accepted"], false);
  EXPECT_EQ(busy["message"], target.copyRefusal);
  EXPECT_EQ(closed["accepted"], false);
  EXPECT_EQ(closed["message"], "Tallowin cannot take this now: its main window is not open.");
}

} // namespace
