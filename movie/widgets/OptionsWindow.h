#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace vy {

class ActionCancelButtons;

// The project window's options: lead-in and lead-out in seconds, and whether
// trails wrap across the map's edges. The window fills it with its current
// values, opens it modal to itself and, on accepted(), reads the results and
// writes them into its preview (wrap flags) and movie (leads in frames), then
// marks the project changed. Cancel changes nothing. The dialog deletes itself
// when it closes.
//
// Leads are kept in frames and shown as seconds with at most two decimals
// (LeadSeconds), so at a rate above 100 a shown text does not always lead back
// to the same count: a lead whose text the user left alone keeps its frame
// count.
class OptionsWindow : public QDialog
{
    Q_OBJECT

public:
    // Longest lead accepted; longer ones are refused with a message.
    static constexpr double kMaxLeadSeconds = 3600.0;

    // The leads in frames at the window's frame rate, shown as seconds.
    OptionsWindow(QWidget* window, double fps, int leadInFrames, int leadOutFrames, bool wrapsX, bool wrapsY);

    // The results, read from the controls (final after accepted()).
    int LeadInFrames() const;
    int LeadOutFrames() const;
    bool WrapsX() const;
    bool WrapsY() const;

    QLineEdit* LeadInField() const { return mLeadInField; }
    QLineEdit* LeadOutField() const { return mLeadOutField; }
    QCheckBox* WrapXBox() const { return mWrapXBox; }
    QCheckBox* WrapYBox() const { return mWrapYBox; }
    ActionCancelButtons* OKCancelButtons() const { return mOKCancelButtons; }

protected:
    // The close box and Escape cancel.
    void reject() override;

private:
    void OKCancelButtons_ActionButtonPressed();
    void OKCancelButtons_CancelButtonPressed();
    int FieldFrames(const QLineEdit* field, const QString& shown, int frames) const;

    double mFPS;
    int mLeadInFrames;
    int mLeadOutFrames;
    QString mLeadInShown;
    QString mLeadOutShown;
    QGroupBox* mLeadBox;
    QLabel* mLeadInCaption;
    QLabel* mLeadOutCaption;
    QLineEdit* mLeadInField;
    QLineEdit* mLeadOutField;
    QLabel* mLeadInUnit;
    QLabel* mLeadOutUnit;
    ActionCancelButtons* mOKCancelButtons;
    QGroupBox* mMapOptionsBox;
    QCheckBox* mWrapXBox;
    QCheckBox* mWrapYBox;
};

} // namespace vy
