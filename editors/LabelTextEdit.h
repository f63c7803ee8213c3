#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace vy {

// The label editor's text field. Text pasted or dropped into it is first
// offered to a check, with the whole text the field would then hold, and is
// left out when the check refuses it: before the field lays it out, which
// for a text of many megabytes takes as much memory as drawing it.
class LabelTextEdit : public QPlainTextEdit
{
public:
    // True when the field may take the text.
    using InsertCheck = std::function<bool(const QString& wholeText)>;

    explicit LabelTextEdit(QWidget* parent = nullptr);
    void SetInsertCheck(InsertCheck check) { mInsertCheck = std::move(check); }

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    InsertCheck mInsertCheck;
};

} // namespace vy
