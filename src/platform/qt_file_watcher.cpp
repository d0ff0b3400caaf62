// Watching the open file and its folder.
#include "platform/qt_file_watcher.h"

#include <QFileInfo>

namespace platform {

QtFileWatcher::QtFileWatcher() {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // The call may start another.
    auto then = std::move(then_);
    then_ = {};
    if (then) then();
  });
  QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this](const QString&) {
    Rewatch();
    Notify();
  });
  QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this](const QString&) {
    Rewatch();
    Notify();
  });
}

void QtFileWatcher::Watch(const std::string& path, std::function<void()> onChange) {
  Stop();
  file_ = QString::fromStdString(path);
  folder_ = QFileInfo(file_).absolutePath();
  onChange_ = std::move(onChange);
  watcher_.addPath(folder_);
  Rewatch();
}

void QtFileWatcher::Stop() {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  onChange_ = {};
  then_ = {};
  timer_.stop();
  file_.clear();
  folder_.clear();
}

void QtFileWatcher::After(std::chrono::milliseconds delay, std::function<void()> then) {
  then_ = std::move(then);
  timer_.start(delay);
}

void QtFileWatcher::Rewatch() {
  if (!file_.isEmpty() && !watcher_.files().contains(file_) && QFileInfo::exists(file_))
    watcher_.addPath(file_);
}

void QtFileWatcher::Notify() {
  if (onChange_) onChange_();
}

} // namespace platform
