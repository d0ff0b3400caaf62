// Reading and overwriting the passphrase fields of the dialogs.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "lx/ansi_string.h"
#include <string>

class QLineEdit;

namespace ui {

// The field's text as Windows-1252 bytes, converted character by character so that no other copy
// of the text is made on the way; nothing when it holds a character Windows-1252 cannot hold.
std::optional<lx::AnsiString> ReadSecret(const QLineEdit& edit);

// Replaces the text by filler(its length) (Windows-1252 bytes), which also drops the field's undo
// history, then wipes the buffer that held the old text when no one else shares it.
void OverwriteSecret(QLineEdit& edit, const std::function<lx::AnsiString(std::size_t)>& filler);

} // namespace ui
