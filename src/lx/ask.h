// The one interface through which every modal message and question reaches the user.
#pragma once

#include <initializer_list>
#include <string>

namespace lx {

enum class MsgKind { Warning, Error, Information, Confirmation };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// Captions of their own for the three buttons of a choice, each with its accelerator ("&Merge").
struct ButtonCaptions {
  std::string Yes, No, Cancel;
};

// The standard captions that go with each kind.
inline const char* StandardCaption(MsgKind kind) {
  switch (kind) {
  case MsgKind::Warning: return "Warning";
  case MsgKind::Error: return "Error";
  case MsgKind::Information: return "Information";
  case MsgKind::Confirmation: return "Confirmation";
  }
  return "";
}

// The caption a box of that kind shows for the caption asked for.
inline std::string CaptionFor(const std::string& caption, MsgKind kind) {
  for (MsgKind other :
       {MsgKind::Warning, MsgKind::Error, MsgKind::Information, MsgKind::Confirmation})
    if (caption == StandardCaption(other)) return StandardCaption(kind);
  return caption;
}

// Texts and captions are UTF-8, as paths and the system's own texts are: file text that goes into
// a message (an account or category name, a comment) is converted with lx::AnsiToUtf8 first.
// The default answer is the button that Enter presses; without one it is the first button (OK or
// Yes). A question whose Yes throws data away names No as its default.
// A box shows one caption per kind: a standard caption that names another kind ("Warning" on an
// error) is replaced by the kind's own, so the title never disagrees with the icon. Captions of
// their own (a dialog's name) are kept.
class IAsk {
public:
  virtual ~IAsk() = default;
  MsgAnswer Show(const std::string& text, const std::string& caption, MsgKind kind,
                 MsgButtons buttons) {
    return Present(text, CaptionFor(caption, kind), kind, buttons, FirstAnswer(buttons));
  }
  MsgAnswer Show(const std::string& text, const std::string& caption, MsgKind kind,
                 MsgButtons buttons, MsgAnswer defaultAnswer) {
    return Present(text, CaptionFor(caption, kind), kind, buttons, defaultAnswer);
  }

  // A choice between three actions, named by its buttons: Yes, No and Cancel carry the captions.
  MsgAnswer Choose(const std::string& text, const std::string& caption, MsgKind kind,
                   const ButtonCaptions& captions, MsgAnswer defaultAnswer) {
    return PresentChoice(text, CaptionFor(caption, kind), kind, captions, defaultAnswer);
  }

  static MsgAnswer FirstAnswer(MsgButtons buttons) {
    return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok
                                                                        : MsgAnswer::Yes;
  }

protected:
  virtual MsgAnswer Present(const std::string& text, const std::string& caption, MsgKind kind,
                            MsgButtons buttons, MsgAnswer defaultAnswer) = 0;
  // A box that cannot label its buttons names the choices under the text.
  virtual MsgAnswer PresentChoice(const std::string& text, const std::string& caption, MsgKind kind,
                                  const ButtonCaptions& captions, MsgAnswer defaultAnswer) {
    auto plain = [](std::string label) {
      std::erase(label, '&');
      return label;
    };
    return Present(text + "\r\rYes: " + plain(captions.Yes) + "\rNo: " + plain(captions.No) +
                       "\rCancel: " + plain(captions.Cancel),
                   caption, kind, MsgButtons::YesNoCancel, defaultAnswer);
  }
  // For wrappers: hands a choice on to another box as it is.
  static MsgAnswer ForwardChoice(IAsk& to, const std::string& text, const std::string& caption,
                                 MsgKind kind, const ButtonCaptions& captions,
                                 MsgAnswer defaultAnswer) {
    return to.PresentChoice(text, caption, kind, captions, defaultAnswer);
  }
};

} // namespace lx
