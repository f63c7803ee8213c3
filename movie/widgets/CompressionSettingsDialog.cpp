/*
 * A modal dialog for choosing a movie export's codec, quality and key-frame interval, with a
 * scaled test picture on top. The constructor builds the controls, disables codecs this system or
 * frame size cannot encode, and collects their reasons in a note. It then loads the remembered
 * choice through SetSettings. UpdateControls runs on every codec change: it greys out the quality
 * and key-frame controls the codec ignores and enables OK only for a usable codec. Ask runs the
 * dialog, and on OK it returns the sanitized choice and stores it under the same preference key
 * RememberedSettings reads.
 */
#include "movie/widgets/CompressionSettingsDialog.h"

#include "controls/ActionCancelButtons.h"
#include "movie/MovWriter.h"
#include "persistence/Prefs.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>

namespace vy {

namespace {
// Preference key shared by RememberedSettings and Remember, so a stored choice is read back on the
// next export.
const QString kPreferenceKey = QStringLiteral("CompressionSettings");
constexpr int kPictureWidth = 440;
constexpr int kPictureHeight = 248;
} // namespace

CompressionSettingsDialog::CompressionSettingsDialog(const QImage& testPicture, int width, int height, QWidget* parent)
    : QDialog(parent)
    , mWidth(width)
    , mHeight(height)
    , mPicture(new QLabel(this))
    , mCodecMenu(new QComboBox(this))
    , mSizeNote(new QLabel(this))
    , mQualityLabel(new QLabel(QStringLiteral("Quality:"), this))
    , mQualitySlider(new QSlider(Qt::Horizontal, this))
    , mQualityValue(new QLabel(this))
    , mKeyFrameLabel(new QLabel(QStringLiteral("Key frame every:"), this))
    , mKeyFrameField(new QSpinBox(this))
    , mKeyFrameUnit(new QLabel(QStringLiteral("frames"), this))
    , mOKCancelButtons(new ActionCancelButtons(this))
{
    setWindowTitle(QStringLiteral("Compression Settings"));
    setFixedSize(480, 440);

    mPicture->setGeometry(20, 14, kPictureWidth, kPictureHeight);
    mPicture->setAlignment(Qt::AlignCenter);
    mPicture->setFrameShape(QFrame::Box);
    // The picture is scaled two pixels smaller than the label on each axis, leaving room for the
    // box frame; a null image leaves the label empty.
    if (!testPicture.isNull())
        mPicture->setPixmap(QPixmap::fromImage(
            testPicture.scaled(kPictureWidth - 2, kPictureHeight - 2, Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    auto* codecLabel = new QLabel(QStringLiteral("Compression type:"), this);
    codecLabel->setGeometry(20, 276, 130, 20);
    codecLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mCodecMenu->setGeometry(160, 274, 300, 24);
    QStringList notes;
    // The combo box's model is a QStandardItemModel by default, which allows single items to be
    // disabled; if the cast fails, items stay enabled but their notes are still collected.
    auto* items = qobject_cast<QStandardItemModel*>(mCodecMenu->model());
    for (CompressionSettings::Codec codec : CompressionSettings::AllCodecs()) {
        mCodecMenu->addItem(CompressionSettings::CodecName(codec), int(codec));
        QString why;
        if (!MovWriter::EncoderAvailable(codec))
            why = QStringLiteral("This system's FFmpeg has no %1 encoder.").arg(CompressionSettings::CodecName(codec));
        // When the encoder is missing, `why` is already set and the || skips the size check, so
        // each disabled codec adds one note.
        if (!why.isEmpty() || !CompressionSettings::CodecCanEncodeSize(codec, width, height, &why)) {
            if (items)
                items->item(mCodecMenu->count() - 1)->setEnabled(false);
            notes << why;
        }
    }
    mSizeNote->setGeometry(160, 302, 300, 30);
    mSizeNote->setWordWrap(true);
    QFont small = mSizeNote->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    mSizeNote->setFont(small);
    // All reasons are joined into one wrapped line under the menu; with every codec usable the
    // note stays empty.
    mSizeNote->setText(notes.join(QLatin1Char(' ')));

    mQualityLabel->setGeometry(20, 340, 130, 20);
    mQualityLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mQualitySlider->setGeometry(160, 340, 250, 20);
    mQualitySlider->setRange(0, 100);
    mQualitySlider->setTickPosition(QSlider::TicksBelow);
    mQualitySlider->setTickInterval(25);
    mQualityValue->setGeometry(420, 340, 40, 20);

    mKeyFrameLabel->setGeometry(20, 372, 130, 20);
    mKeyFrameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mKeyFrameField->setGeometry(160, 370, 80, 24);
    mKeyFrameField->setRange(1, CompressionSettings::kMaxKeyFrameInterval);
    mKeyFrameUnit->setGeometry(248, 372, 80, 20);

    setTabOrder(mCodecMenu, mQualitySlider);
    setTabOrder(mQualitySlider, mKeyFrameField);
    setTabOrder(mKeyFrameField, mOKCancelButtons->ActionButton());

    // Connected before SetSettings runs at the end of the constructor, so the initial selection
    // goes through the same enabling logic.
    connect(mCodecMenu, &QComboBox::currentIndexChanged, this, &CompressionSettingsDialog::UpdateControls);
    connect(mQualitySlider, &QSlider::valueChanged, this,
        [this](int value) { mQualityValue->setText(QString::number(value)); });
    connect(mOKCancelButtons, &ActionCancelButtons::ActionButtonPressed, this, &QDialog::accept);
    connect(mOKCancelButtons, &ActionCancelButtons::CancelButtonPressed, this, &QDialog::reject);

    SetSettings(RememberedSettings(width, height));
}

void CompressionSettingsDialog::SetSettings(const CompressionSettings& settings)
{
    // Sanitizing first keeps the slider and spin box within their ranges, whatever the stored
    // values were.
    const CompressionSettings s = settings.Sanitized();
    // findData gives -1 for a codec not in the menu, which leaves the menu with no current item.
    mCodecMenu->setCurrentIndex(mCodecMenu->findData(int(s.mCodec)));
    mQualitySlider->setValue(s.mQuality);
    // setValue emits valueChanged only when the value changes, so the number label is set here
    // too; otherwise it would stay blank when the value equals the slider's start.
    mQualityValue->setText(QString::number(s.mQuality));
    mKeyFrameField->setValue(s.mKeyFrameInterval);
    // setCurrentIndex signals only on a change, so the controls are updated directly in case the
    // codec was already selected.
    UpdateControls();
}

CompressionSettings CompressionSettingsDialog::Settings() const
{
    CompressionSettings s;
    // The codec is read back from the item's data (its enum value), not from its position in the
    // menu.
    s.mCodec = CompressionSettings::Codec(mCodecMenu->currentData().toInt());
    s.mQuality = mQualitySlider->value();
    s.mKeyFrameInterval = mKeyFrameField->value();
    return s.Sanitized();
}

void CompressionSettingsDialog::UpdateControls()
{
    const auto codec = CompressionSettings::Codec(mCodecMenu->currentData().toInt());
    const bool quality = CompressionSettings::CodecUsesQuality(codec);
    const bool keys = CompressionSettings::CodecUsesKeyFrames(codec);
    mQualityLabel->setEnabled(quality);
    mQualitySlider->setEnabled(quality);
    mQualityValue->setEnabled(quality);
    mKeyFrameLabel->setEnabled(keys);
    mKeyFrameField->setEnabled(keys);
    mKeyFrameUnit->setEnabled(keys);
    // Disabled menu items cannot be picked, but SetSettings can still select an unusable codec; OK
    // stays disabled for it.
    mOKCancelButtons->ActionButton()->setEnabled(
        MovWriter::EncoderAvailable(codec) && CompressionSettings::CodecCanEncodeSize(codec, mWidth, mHeight));
}

CompressionSettings CompressionSettingsDialog::RememberedSettings(int width, int height)
{
    // With nothing stored, the default CompressionSettings is the starting point.
    CompressionSettings s = Prefs::HasKey(kPreferenceKey)
        ? CompressionSettings::FromDictionary(Prefs::GetDictionary(kPreferenceKey))
        : CompressionSettings();
    // A codec that cannot take this frame size, or is missing here, gives way to one that can.
    if (!CompressionSettings::CodecCanEncodeSize(s.mCodec, width, height) || !MovWriter::EncoderAvailable(s.mCodec))
        s.mCodec = CompressionSettings::Codec::MotionJPEG;
    return s;
}

void CompressionSettingsDialog::Remember(const CompressionSettings& settings)
{
    // Overwrites the previous choice; only Ask calls this, and only after OK.
    Prefs::Set(kPreferenceKey, Dictionary::FromDictionary(settings.ToDictionary()));
}

bool CompressionSettingsDialog::Ask(
    QWidget* window, const QImage& testPicture, int width, int height, CompressionSettings& chosen)
{
    CompressionSettingsDialog dialog(testPicture, width, height, window);
    // Window-modal over the given window, or modal to the whole application when no window is
    // given.
    dialog.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // Cancel, Escape and the close box all end without Accepted, so `chosen` is left untouched and
    // nothing is stored.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = dialog.Settings();
    Remember(chosen);
    return true;
}

} // namespace vy
