// The open password file and its folder watched through Qt's file watcher (inotify), with the one
// delayed call the sync needs.
#pragma once

#include <QFileSystemWatcher>
#include <QTimer>

#include "app/documents/disk_sync.h"

namespace platform {

class QtFileWatcher final : public app::documents::IFileWatcher {
public:
  QtFileWatcher();
  void Watch(const std::string& path, std::function<void()> onChange) override;
  void Stop() override;
  void After(std::chrono::milliseconds delay, std::function<void()> then) override;

private:
  // A file replaced by rename or removed is no longer watched: watched again once it is there.
  void Rewatch();
  void Notify();

  QFileSystemWatcher watcher_;
  QTimer timer_;
  QString file_, folder_;
  std::function<void()> onChange_, then_;
};

} // namespace platform
