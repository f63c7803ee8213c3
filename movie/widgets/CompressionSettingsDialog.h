#pragma once

#include "movie/CompressionSettings.h"

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace vy {

class ActionCancelButtons;

// Our stand-in for the system's compression dialog: the codec of a movie
// export, its quality and key-frame interval, shown with the picture the
// movie will start from. Codecs that cannot encode the frame size are
// offered disabled, with a note that says why. The last choice is
// remembered in the preferences ("CompressionSettings").
class CompressionSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    CompressionSettingsDialog(const QImage& testPicture, int width, int height, QWidget* parent = nullptr);

    // Shows the dialog modal to the window (when given), starting from the
    // remembered choice. False after Cancel; otherwise the choice is in
    // `chosen` and remembered.
    static bool Ask(QWidget* window, const QImage& testPicture, int width, int height, CompressionSettings& chosen);

    void SetSettings(const CompressionSettings& settings);
    CompressionSettings Settings() const;

    // The remembered choice, made usable for frames of that size.
    static CompressionSettings RememberedSettings(int width, int height);
    static void Remember(const CompressionSettings& settings);

    QComboBox* CodecMenu() const { return mCodecMenu; }
    QSlider* QualitySlider() const { return mQualitySlider; }
    QSpinBox* KeyFrameField() const { return mKeyFrameField; }
    QLabel* SizeNote() const { return mSizeNote; }
    ActionCancelButtons* OKCancelButtons() const { return mOKCancelButtons; }

private:
    void UpdateControls();

    int mWidth;
    int mHeight;
    QLabel* mPicture;
    QComboBox* mCodecMenu;
    QLabel* mSizeNote;
    QLabel* mQualityLabel;
    QSlider* mQualitySlider;
    QLabel* mQualityValue;
    QLabel* mKeyFrameLabel;
    QSpinBox* mKeyFrameField;
    QLabel* mKeyFrameUnit;
    ActionCancelButtons* mOKCancelButtons;
};

} // namespace vy
