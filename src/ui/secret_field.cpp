// Passphrase fields: conversion without intermediate copies, and overwriting.
#include "ui/secret_field.h"

#include <QLineEdit>

#include "lx/charset.h"
#include "lx/secure_wipe.h"
#include "platform/qt_text.h"

namespace ui {

std::optional<lx::AnsiString> ReadSecret(const QLineEdit& edit) {
  const QString text = edit.text();
  lx::AnsiString ansi;
  ansi.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    const int code = c.isSurrogate() ? -1 : lx::CodePointToAnsi(c.unicode());
    if (code < 0) {
      lx::WipeString(ansi);
      return std::nullopt;
    }
    ansi.push_back(static_cast<char>(code));
  }
  return ansi;
}

void OverwriteSecret(QLineEdit& edit, const std::function<lx::AnsiString(std::size_t)>& filler) {
  QString old = edit.text();
  edit.setText(platform::FromAnsi(filler(static_cast<std::size_t>(old.size()))));
  // `old` shared the field's buffer and is now its last owner; data() would copy a buffer that is
  // still shared, so only an unshared one is wiped, where it lies.
  if (!old.isEmpty() && old.isDetached())
    lx::SecureWipe(old.data(), static_cast<std::size_t>(old.size()) * sizeof(QChar));
}

} // namespace ui
