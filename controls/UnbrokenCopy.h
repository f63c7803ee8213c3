#pragma once

#include <QClipboard>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;

namespace vy {

// A label showing a text with places to break (MessageBoxText::Breakable)
// puts the marks on the clipboard with what is selected in it, by Ctrl+C or,
// on X11, by the selection itself, and Qt's copy of a label's text turns a
// no-break space into a plain one; a file name pasted from it would then name
// no file. While this lives, each such copy is replaced at once by the same
// part of the text, character for character, as it was given.
class UnbrokenCopy : public QObject
{
    Q_OBJECT
public:
    explicit UnbrokenCopy(QObject* parent = nullptr);

    // The label shows MessageBoxText::Breakable(given).
    void Watch(QLabel* label, const QString& given);

private:
    void ClipboardChanged(QClipboard::Mode mode);

    struct Watched
    {
        QPointer<QLabel> mLabel;
        QString mGiven;
    };
    QList<Watched> mWatched;
};

} // namespace vy
