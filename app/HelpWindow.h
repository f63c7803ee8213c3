#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace vy {

// The user guide: one read-only, scrolling text that fills a resizable window.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    // The open guide window, or a new one (shown at once).
    static HelpWindow* Instance();

    QPlainTextEdit* GuideField() const { return mGuideField; }

    static QString GuideText();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit HelpWindow(QWidget* parent = nullptr);

    QPlainTextEdit* mGuideField = nullptr;
};

} // namespace vy
