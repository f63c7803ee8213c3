/*
 * Tests Picture, Dictionary and the Mac Roman decoding. A Picture holds an image and an optional
 * grey mask that Mask() creates all black on first use. ToArgb turns mask grey into opacity, black
 * opaque and white clear, and FromImageWithAlpha turns it back. Dictionary text keys match without
 * regard to case and keep their first spelling and position. DecodeTextFile reads UTF-8 when the
 * bytes allow it and Mac Roman otherwise.
 */
#include "platform/Picture.h"
#include "platform/Dictionary.h"
#include "platform/MacRoman.h"

#include <gtest/gtest.h>

using namespace vy;

TEST(Picture, NewPicturesAreFilledAndMasksStartBlack)
{
    auto pic = Picture::Create(4, 3, Qt::blue);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Image().pixel(3, 2), QColor(Qt::blue).rgb());
    EXPECT_FALSE(pic->HasMask());
    QImage& mask = pic->Mask();
    ASSERT_FALSE(mask.isNull());
    EXPECT_EQ(qGray(mask.pixel(0, 0)), 0);
    EXPECT_TRUE(pic->HasMask());
}

TEST(Picture, RefusesAbsurdSizes)
{
    EXPECT_FALSE(Picture::Create(0, 10));
    EXPECT_FALSE(Picture::Create(-5, 10));
    // A 100000 by 100000 picture is refused along with zero and negative sizes, and a null image
    // gives no picture.
    EXPECT_FALSE(Picture::Create(100000, 100000));
    EXPECT_FALSE(Picture::FromImage(QImage()));
}

TEST(Picture, MaskGreyBecomesOpacity)
{
    auto pic = Picture::Create(3, 1, Qt::red);
    pic->Mask().setPixel(0, 0, qRgb(0, 0, 0)); // black shows
    pic->Mask().setPixel(1, 0, qRgb(255, 255, 255)); // white hides
    pic->Mask().setPixel(2, 0, qRgb(128, 128, 128));
    const QImage argb = pic->ToArgb().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(argb.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(argb.pixel(1, 0)), 0);
    // Grey 128 becomes alpha 127, that is 255 - 128.
    EXPECT_EQ(qAlpha(argb.pixel(2, 0)), 127);

    // On the way back, fully clear pixels become white in the mask and opaque ones black.
    auto back = Picture::FromImageWithAlpha(argb);
    ASSERT_TRUE(back && back->HasMask());
    EXPECT_EQ(qGray(back->MaskOrNull().pixel(1, 0)), 255);
    EXPECT_EQ(qGray(back->MaskOrNull().pixel(0, 0)), 0);
}

TEST(Picture, ClonesKeepPixelsUnderHiddenPartsAndTheSourceIntact)
{
    auto source = Picture::Create(4, 2, Qt::blue);
    // The mask is written through scanLine at one byte per pixel; columns 2 and 3 become 255,
    // hidden.
    source->Mask().fill(0);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x)
            source->Mask().scanLine(y)[x] = 255;

    // The clone keeps the blue pixels under the hidden columns as well as the mask values.
    auto full = source->Clone();
    EXPECT_EQ(full->Image().pixel(3, 1), QColor(Qt::blue).rgb());
    EXPECT_EQ(full->MaskOrNull().constScanLine(1)[3], 255);
    EXPECT_EQ(full->MaskOrNull().constScanLine(1)[0], 0);

    full->Image().fill(Qt::red); // copies are independent
    full->Mask().fill(0);
    EXPECT_EQ(source->Image().pixel(0, 0), QColor(Qt::blue).rgb());
    EXPECT_EQ(source->MaskOrNull().constScanLine(0)[3], 255);
}

TEST(Dictionary, TextKeysIgnoreCaseAndKeepOrder)
{
    Dictionary d;
    d.SetValue("Width", 720);
    d.SetValue("height", 480);
    d.SetValue("WIDTH", 1280);
    d.SetValue(1, "one");
    // The count is 3: "WIDTH" overwrote "Width", and the integer key 1 differs from the text "1".
    EXPECT_EQ(d.Count(), 3);
    EXPECT_EQ(d.Value("width").toInt(), 1280);
    EXPECT_EQ(d.KeyAt(0).toString(), "Width");
    EXPECT_FALSE(d.HasKey("1"));
    EXPECT_TRUE(d.HasKey(1));

    auto inner = std::make_shared<Dictionary>();
    inner->SetValue("Name", "PAL");
    // A nested dictionary is stored as a value and read back as the same shared pointer; a plain
    // value gives nullptr.
    d.SetValue("fmt", Dictionary::FromDictionary(inner));
    EXPECT_EQ(Dictionary::ToDictionary(d.Value("FMT")), inner);
    EXPECT_EQ(Dictionary::ToDictionary(d.Value("width")), nullptr);
}

TEST(MacRoman, ReadsOldFilesAndPrefersUtf8)
{
    EXPECT_EQ(DecodeMacRoman(QByteArray("\x8E\xA5\xDB", 3)), QString::fromUtf8("é•€"));
    EXPECT_EQ(DecodeTextFile(QByteArray("caf\xC3\xA9")), QString::fromUtf8("café"));
    // The lone byte is not valid UTF-8, so the whole text is read as Mac Roman.
    EXPECT_EQ(DecodeTextFile(QByteArray("caf\x8E")), QString::fromUtf8("café"));
    EXPECT_EQ(MacRomanChar(0xA5), QChar(0x2022));
    // A code beyond one byte's range gives a null character.
    EXPECT_TRUE(MacRomanChar(300).isNull());
}

// A data file's whole text, as a project or the preferences are read.
TEST(MacRoman, ReadsUtf8AndOlderMacRomanFiles)
{
    struct Case
    {
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        { "", "" }, { "<a>\n</a>\n", "<a>\n</a>\n" }, { "Z\xC3\xBCrich", QString::fromUtf8("Zürich") },
        { "Z\x9F"
          "rich \x8E",
            QString::fromUtf8("Zürich é") }, // Mac Roman
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeTextFile(c.bytes), c.expected) << c.bytes.toStdString();
}
