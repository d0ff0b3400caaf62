// The message-box implementation of the message interface.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "lx/ask.h"

namespace platform {

// A message's text as the box shows it: the CR and CR LF line breaks of the messages as line
// breaks.
QString MessageBoxText(const std::string& text);

class QtAsk : public lx::IAsk {
public:
  explicit QtAsk(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

protected:
  lx::MsgAnswer Present(const std::string& text, const std::string& caption, lx::MsgKind kind,
                        lx::MsgButtons buttons, lx::MsgAnswer defaultAnswer) override;
  lx::MsgAnswer PresentChoice(const std::string& text, const std::string& caption, lx::MsgKind kind,
                              const lx::ButtonCaptions& captions,
                              lx::MsgAnswer defaultAnswer) override;

private:
  lx::MsgAnswer Run(const std::string& text, const std::string& caption, lx::MsgKind kind,
                    lx::MsgButtons buttons, lx::MsgAnswer defaultAnswer,
                    const lx::ButtonCaptions* captions);

  QWidget* parent_;
};

} // namespace platform
