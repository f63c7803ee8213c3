#pragma once

#include <QString>

class QMessageBox;

namespace vy::MessageBoxText {

// A message box is as wide as its longest word, up to a limit past which the
// word is cut off: a file's name can be 255 characters without a space. A
// stretch of text where no line may break (a word, or words joined by
// no-break spaces) longer than kLongestUnbroken characters gets an invisible
// zero-width space after every kLongestUnbroken of them, where a line may
// break, so the whole name shows; words and paths of ordinary length are left
// alone.
constexpr int kLongestUnbroken = 60;
QString Breakable(const QString& text);

// The box's text and informative text shown and copied as given: as plain
// text, so that a name that looks like markup ("<b>", "<a href=...>", "&lt;")
// shows as it is; made breakable, so that the box stays on the screen; and
// copied as given, without the places to break and with the characters Qt's
// copy changes (a no-break space). When the box closes, the keys go back to
// the window it was shown over (FocusReturn). Every message box of the
// program goes through here once its texts are set.
void ShowAsGiven(QMessageBox& box);

} // namespace vy::MessageBoxText
