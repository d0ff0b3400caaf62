// The Qt services behind the application's seams: filters of the file dialogs, the clipboard
// with its hint, and the one-second tick.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/qt_ask.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_file_dialogs.h"
#include "platform/qt_ticker.h"
#include "support/qt_app.h"

// QtFilter takes "label|pattern" pairs and joins them with ";;". A label that already ends in its
// pattern stays as it is. Otherwise the pattern is appended in parentheses, with each ";" turned
// into a space. An empty filter stays empty.
TEST(QtServices, FiltersBecomeQtFilters) {
  EXPECT_EQ(platform::QtFilter("Tallowin password files (*.ack)|*.ack|All files (*.*)|*.*"),
            "Tallowin password files (*.ack);;All files (*.*)");
  EXPECT_EQ(platform::QtFilter("Templates|*.tpl;*.txt"), "Templates (*.tpl *.txt)");
  EXPECT_EQ(platform::QtFilter(""), "");
}

TEST(QtServices, TheClipboardCarriesTheHintOnlyWhenAsked) {
  testing_support::EnsureApp();
  platform::QtClipboard clipboard;
  int changes = 0;
  clipboard.OnChanged([&] { ++changes; });

  // With the hint on, the system clipboard must also carry kPasswordHintMime holding "secret". The
  // text must come back with its non-ASCII letter intact.
  clipboard.SetText("pässword", true);
  EXPECT_EQ(clipboard.Text(), "pässword");
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data(platform::kPasswordHintMime), QByteArray("secret"));

  clipboard.SetText("user", false);
  EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(platform::kPasswordHintMime));
  clipboard.Clear();
  EXPECT_EQ(clipboard.Text(), std::nullopt);
  // The three writes (two SetText and one Clear) must each have reached the callback, so the count
  // is at least three.
  EXPECT_GE(changes, 3);
}

TEST(QtServices, TheTickerTicksUntilStopped) {
  testing_support::EnsureApp();
  platform::QtTicker ticker;
  int ticks = 0;
  // The callback stops the ticker from inside its own second tick. So Stop must take effect during
  // a tick, and no third tick may follow.
  ticker.Start([&] {
    if (++ticks == 2) ticker.Stop();
  });
  EXPECT_TRUE(ticker.Running());
  QElapsedTimer waited;
  waited.start();
  // The event loop is turned until the ticker stops, giving up after 5 s. Two one-second ticks
  // need about 2 s.
  while (ticker.Running() && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(ticker.Running());
}

TEST(QtServices, MessageLineBreaksShowAsLineBreaks) {
  // MessageBoxText turns each lone "\r" and each "\r\n" into "\n" and reads the bytes as UTF-8, so
  // "\xC3\xA9" shows as é.
  EXPECT_EQ(platform::MessageBoxText(
                "Cannot open password file:\r/x/caf\xC3\xA9.ack\rFile does not exist."),
            QString::fromUtf8("Cannot open password file:\n/x/café.ack\nFile does not exist."));
  EXPECT_EQ(platform::MessageBoxText("a\r\n\r\nb"), "a\n\nb");
}
