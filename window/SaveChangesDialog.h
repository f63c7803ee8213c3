#pragma once

namespace vy {

class MainWindow;

// The question asked before a changed project window closes.
namespace SaveChangesDialog {

// True when the window may close: the changes were saved, or the user chose
// not to save them. False keeps the window open with its changes.
bool AskUser(MainWindow& window);

} // namespace SaveChangesDialog
} // namespace vy
