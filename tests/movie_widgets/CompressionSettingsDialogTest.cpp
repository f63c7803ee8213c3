/*
 * Exercises the compression settings dialog in two ways: by building it for a given frame size and
 * reading its codec menu, size note, quality slider and key-frame field directly, and by running
 * the static Ask call while a zero-delay timer presses OK or Cancel once the modal dialog is up.
 * Each test wraps its work in FreshPrefs, so a codec remembered by one test cannot preselect the
 * dialog in another.
 */
#include "movie/widgets/CompressionSettingsDialog.h"
#include "controls/ActionCancelButtons.h"
#include "persistence/PersistenceTestSeams.h"
#include "persistence/Prefs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTimer>

using namespace vy;
using Codec = CompressionSettings::Codec;

namespace {
// Finds the menu row whose data is the codec's integer value and reports whether that row is
// enabled; it relies on the menu's model being a QStandardItemModel and on the codec having a row
// at all.
bool ItemEnabled(QComboBox* menu, Codec codec)
{
    auto* model = qobject_cast<QStandardItemModel*>(menu->model());
    return model->item(menu->findData(int(codec)))->isEnabled();
}

// Drops stored preferences when the test starts and again when it ends, so each test opens on
// defaults and leaves nothing remembered behind.
struct FreshPrefs
{
    FreshPrefs() { PersistenceTestSeams::DropPreferences(); }
    ~FreshPrefs() { PersistenceTestSeams::DropPreferences(); }
};
} // namespace

TEST(CompressionSettingsDialog, OddSizesDisableFourTwoZeroCodecsWithANote)
{
    FreshPrefs prefs;
    // A width of 721 is odd, so H.264 and HEVC must be greyed out while Motion JPEG stays on; the
    // 720 x 480 dialog below is the even case where nothing is disabled and no note shows.
    CompressionSettingsDialog dialog(QImage(), 721, 480);
    EXPECT_FALSE(ItemEnabled(dialog.CodecMenu(), Codec::H264));
    EXPECT_FALSE(ItemEnabled(dialog.CodecMenu(), Codec::HEVC));
    EXPECT_TRUE(ItemEnabled(dialog.CodecMenu(), Codec::MotionJPEG));
    EXPECT_TRUE(dialog.SizeNote()->text().contains("even")) << dialog.SizeNote()->text().toStdString();
    // The default H.264 cannot take this size: the dialog opens on one that can.
    EXPECT_EQ(dialog.Settings().mCodec, Codec::MotionJPEG);

    CompressionSettingsDialog even(QImage(), 720, 480);
    EXPECT_TRUE(ItemEnabled(even.CodecMenu(), Codec::H264));
    EXPECT_TRUE(even.SizeNote()->text().isEmpty());
    EXPECT_EQ(even.Settings().mCodec, Codec::H264);
}

TEST(CompressionSettingsDialog, ControlsFollowTheCodec)
{
    FreshPrefs prefs;
    CompressionSettingsDialog dialog(QImage(), 720, 480);
    CompressionSettings s;
    s.mCodec = Codec::PNG;
    dialog.SetSettings(s);
    // PNG leaves nothing for the slider or key-frame field to set, so both are expected disabled;
    // going back to H.264 re-enables them, and Settings() must then return every field set here.
    EXPECT_FALSE(dialog.QualitySlider()->isEnabled());
    EXPECT_FALSE(dialog.KeyFrameField()->isEnabled());
    s.mCodec = Codec::H264;
    s.mQuality = 40;
    s.mKeyFrameInterval = 60;
    dialog.SetSettings(s);
    EXPECT_TRUE(dialog.QualitySlider()->isEnabled());
    EXPECT_TRUE(dialog.KeyFrameField()->isEnabled());
    EXPECT_EQ(dialog.Settings(), s);
}

TEST(CompressionSettingsDialog, OKRemembersTheChoiceAndCancelChangesNothing)
{
    FreshPrefs prefs;
    CompressionSettings chosen;
    // Cancel.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CompressionSettingsDialog*>(w))
                d->OKCancelButtons()->CancelButton()->click();
    });
    // Ask blocks in the dialog's event loop, and the timer queued above fires inside that loop,
    // finds the dialog among the top-level widgets and cancels it; a cancelled Ask must return
    // false and store no CompressionSettings key.
    EXPECT_FALSE(CompressionSettingsDialog::Ask(nullptr, QImage(), 720, 480, chosen));
    EXPECT_FALSE(Prefs::HasKey("CompressionSettings"));

    // OK after choosing ProRes at quality 30.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CompressionSettingsDialog*>(w)) {
                d->CodecMenu()->setCurrentIndex(d->CodecMenu()->findData(int(Codec::ProRes422)));
                d->QualitySlider()->setValue(30);
                d->OKCancelButtons()->ActionButton()->click();
            }
    });
    ASSERT_TRUE(CompressionSettingsDialog::Ask(nullptr, QImage(), 720, 480, chosen));
    EXPECT_EQ(chosen.mCodec, Codec::ProRes422);
    EXPECT_EQ(chosen.mQuality, 30);
    // What OK stored for this frame size must equal what Ask handed back.
    EXPECT_EQ(CompressionSettingsDialog::RememberedSettings(720, 480), chosen);
}
