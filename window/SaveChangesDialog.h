#pragma once

#include <functional>

namespace vy {

class MainWindow;

// The question asked before a changed project window closes.
namespace SaveChangesDialog {

enum class Answer { Save, Cancel, DontSave };

// True when the window may close: the changes were saved, or the user chose
// not to save them. False keeps the window open with its changes.
bool AskUser(MainWindow& window);

// Tests answer the question without a dialog; an empty function restores it.
void SetAnswerForTests(std::function<Answer()> answer);

} // namespace SaveChangesDialog
} // namespace vy
