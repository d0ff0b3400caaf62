// The main window's own images, drawn in code: the tray icon's three states and the status bar's
// encrypted and not-encrypted marks. Each is drawn for 16 and 32 pixels, with a dark outline and a
// light rim so that it reads on dark and on light panels.
#pragma once

#include <QIcon>

namespace ui {

// 0 no file or no account shown, 1 a file loaded or an account shown, 2 a browser lookup running.
QIcon TrayImage(int index);
// A closed padlock for an encrypted file, an open one for a file saved without encryption.
QIcon EncryptionImage(bool encrypted);

} // namespace ui
