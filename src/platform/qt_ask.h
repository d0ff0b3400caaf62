// The message-box implementation of the message interface.
#pragma once

#include <QWidget>

#include "lx/ask.h"

namespace platform {

class QtAsk : public lx::IAsk {
public:
  explicit QtAsk(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  lx::MsgAnswer Show(const std::string& text, const std::string& caption, lx::MsgKind kind,
                     lx::MsgButtons buttons) override;

private:
  QWidget* parent_;
};

} // namespace platform
