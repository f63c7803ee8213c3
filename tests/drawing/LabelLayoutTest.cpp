#include "model/LabelLayout.h"
#include "model/Point.h"
#include "model/VYLabel.h"
#include "platform/RealToInt.h"
#include "tests/drawing/DrawingScene.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

// A label's kept layout must draw exactly what drawing each line with
// QPainter::drawText draws, and measure what the font metrics measure.

namespace vy::test {
namespace {

struct TextCase
{
    const char* family; // "System": the system font
    int pixelSize;
    int style; // bit 0 bold, 1 italic, 2 underline
    QString text;
};

std::string Describe(const TextCase& c)
{
    return (QString::fromLatin1(c.family) + QStringLiteral(" %1 style %2: ").arg(c.pixelSize).arg(c.style)
        + c.text.left(40))
        .toStdString();
}

QFont FontOf(const TextCase& c)
{
    QFont font = QString::fromLatin1(c.family) == QLatin1String("System")
        ? QFontDatabase::systemFont(QFontDatabase::GeneralFont)
        : QFont(QString::fromLatin1(c.family));
    font.setPixelSize(c.pixelSize);
    font.setBold(c.style & 1);
    font.setItalic(c.style & 2);
    font.setUnderline(c.style & 4);
    return font;
}

QStringList Lines(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

QImage Patterned(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
    return image;
}

// What a label has always drawn: each line with drawText at its baseline.
QImage Reference(const TextCase& c, QPoint origin, QImage image)
{
    QPainter g(&image);
    const QFont font = FontOf(c);
    g.setFont(font);
    g.setPen(QColor(250, 240, 10));
    const QFontMetrics fm(font, g.device());
    const QStringList lines = Lines(c.text);
    for (int i = 0; i < lines.size(); ++i)
        g.drawText(QPoint(origin.x(), origin.y() + i * fm.lineSpacing()), lines[i]);
    return image;
}

QImage ThroughLayout(const LabelLayout& layout, QPoint origin, QImage image, QRect clip = QRect())
{
    QPainter g(&image);
    g.setPen(QColor(250, 240, 10));
    if (!clip.isNull())
        g.setClipRect(clip);
    layout.Draw(g, origin);
    return image;
}

QString LongLine()
{
    QString text;
    while (text.size() < 30000)
        text += QStringLiteral("Lorem ipsum AVA fi ffl Tj ");
    return text;
}

std::vector<TextCase> Cases()
{
    const QString texts[] = {
        QStringLiteral("Stop 1"),
        QStringLiteral("Hello, World! AVA Tj fi ffl"),
        QStringLiteral("Ünïcödé Å É ç"),
        QStringLiteral("日本語テキスト"),
        QStringLiteral("Mixed عربي text"),
        QStringLiteral("Tab\tx  "),
        QStringLiteral("Two\rlines, the second wider"),
        QStringLiteral("CR LF\r\nand\nLF"),
        QStringLiteral("a\u0301\u0302\u0303 e\u0300"),
        QStringLiteral("emoji 😀 ok"),
    };
    std::vector<TextCase> cases;
    const char* families[] = { "DejaVu Sans", "System", "DejaVu Serif", "No Such Font Installed" };
    int n = 0;
    for (const char* family : families)
        for (const QString& text : texts) {
            // A spread of sizes and styles without multiplying the cases.
            const int sizes[] = { 9, 12, 18, 37 };
            cases.push_back({ family, sizes[n % 4], n % 8, text });
            cases.push_back({ family, sizes[(n + 2) % 4], (n + 3) % 8, text });
            ++n;
        }
    // Many lines, and a long line among them: only those near the picture are drawn.
    QString manyLines;
    for (int i = 0; i < 200; ++i)
        manyLines += QStringLiteral("Line %1 \u00C5\r").arg(i);
    cases.push_back({ "DejaVu Sans", 16, 2, manyLines });
    cases.push_back({ "DejaVu Sans", 11, 0, manyLines + LongLine() + QStringLiteral("\r") + manyLines });
    cases.push_back({ "DejaVu Sans", 18, 0, LongLine() });
    cases.push_back({ "DejaVu Sans", 14, 1, LongLine() + QStringLiteral("\rshort") });
    return cases;
}

TEST(LabelLayout, DrawsWhatDrawTextDrawsLineByLine)
{
    for (const TextCase& c : Cases()) {
        SCOPED_TRACE(Describe(c));
        const LabelLayout layout(c.text, FontOf(c));
        for (const QPoint origin : { QPoint(13, 40), QPoint(-3000, 61), QPoint(5, -400) }) {
            const QImage base = Patterned(420, 140);
            EXPECT_TRUE(SameImage(ThroughLayout(layout, origin, base), Reference(c, origin, base)));
        }
    }
}

TEST(LabelLayout, TheVisibleBandOfManyLinesIsDrawnAsDrawTextDrawsIt)
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += i == 150 ? LongLine() + QStringLiteral("\r") : QStringLiteral("Line %1 \u00C5\r").arg(i);
    const TextCase c { "DejaVu Sans", 13, 1, text };
    const LabelLayout layout(c.text, FontOf(c));
    // The band around the long line, then the band far below it.
    for (const int line : { 148, 150, 151, 290 }) {
        SCOPED_TRACE(line);
        const QPoint origin(-700, 70 - line * layout.LineSpacing());
        const QImage base = Patterned(420, 140);
        EXPECT_TRUE(SameImage(ThroughLayout(layout, origin, base), Reference(c, origin, base)));
    }
}

TEST(LabelLayout, MeasuresWhatTheFontMetricsMeasure)
{
    for (const TextCase& c : Cases()) {
        SCOPED_TRACE(Describe(c));
        const QFont font = FontOf(c);
        const LabelLayout layout(c.text, font);
        const QFontMetrics fm(font);
        const QFontMetricsF fmf(font);
        int widest = 0;
        for (const QString& line : Lines(c.text))
            widest = std::max(widest, RealToInt(fmf.horizontalAdvance(line)));
        EXPECT_EQ(layout.WidestLine(), widest);
        EXPECT_EQ(layout.LineCount(), Lines(c.text).size());
        EXPECT_EQ(layout.Ascent(), fm.ascent());
        EXPECT_EQ(layout.Height(), fm.height());
        EXPECT_EQ(layout.LineSpacing(), fm.lineSpacing());
    }
}

TEST(LabelLayout, InkStaysInsideItsBounds)
{
    for (const TextCase& c : Cases()) {
        SCOPED_TRACE(Describe(c));
        const LabelLayout layout(c.text, FontOf(c));
        QImage blank(420, 140, QImage::Format_RGB32);
        blank.fill(Qt::black);
        const QPoint origin(40, 50);
        const QImage drawn = ThroughLayout(layout, origin, blank);
        const QRect bounds = layout.InkBounds(origin, blank.size());
        int outside = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != blank.pixel(x, y) && !bounds.contains(x, y))
                    ++outside;
        EXPECT_EQ(outside, 0) << "bounds " << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x"
                              << bounds.height();
    }
}

TEST(LabelLayout, DrawingInsideAClipChangesOnlyTheClipAndDrawsThereAsWhole)
{
    const QRect clip(150, 20, 60, 70);
    for (const TextCase& c : Cases()) {
        SCOPED_TRACE(Describe(c));
        const LabelLayout layout(c.text, FontOf(c));
        const QImage base = Patterned(420, 140);
        const QPoint origin(-1000 + c.pixelSize * 60, 50);
        const QImage whole = ThroughLayout(layout, origin, base);
        QImage expected = base;
        {
            QPainter g(&expected);
            g.drawImage(clip.topLeft(), whole.copy(clip));
        }
        EXPECT_TRUE(SameImage(ThroughLayout(layout, origin, base, clip), expected));
    }
}

TEST(LabelLayout, ALabelShapesItsTextOncePerChange)
{
    auto point = Point::Create(nullptr, 40, 40);
    VYLabel& label = *point->mLabel;
    label.mText = QStringLiteral("Harbour");
    QImage image(200, 100, QImage::Format_RGB32);
    QPainter g(&image);
    label.Draw(g, false, false);
    const auto first = label.Layout(false);
    label.Draw(g, false, false);
    EXPECT_TRUE(label.Contains(45, 62, -1, -1));
    EXPECT_EQ(label.Layout(false), first) << "drawing and hit tests reuse the shaping";

    label.mText = QStringLiteral("Harb") + QStringLiteral("our"); // the same text in other storage
    EXPECT_EQ(label.Layout(false), first);
    label.mText = QStringLiteral("Harbour!");
    const auto edited = label.Layout(false);
    EXPECT_NE(edited, first);
    label.mBold = true;
    EXPECT_NE(label.Layout(false), edited);
    const auto bold = label.Layout(false);
    label.SetFontSize(30);
    EXPECT_NE(label.Layout(false), bold);
}

} // namespace
} // namespace vy::test
