// Driving a modal dialog in a test: the steps run once its event loop has started.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testing_support {

// The shown top-level widget of that object name, or null.
inline QWidget* ShownWindow(const char* objectName) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName() == objectName) return w;
  return nullptr;
}

// Runs `steps` as soon as the next modal dialog is in its event loop.
inline void WhenShown(std::function<void()> steps) { QTimer::singleShot(0, std::move(steps)); }

} // namespace testing_support
