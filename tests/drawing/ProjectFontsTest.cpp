#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Every drawing test compares text drawn with DejaVu, which the project
// installs: a desktop's other fonts (Noto, Liberation, ...) would give some
// glyphs another font and the tests another meaning.
TEST(ProjectFonts, TheDrawingTestsSeeOnlyTheFontsTheProjectInstalls)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    // Generic names ("Sans Serif") are listed too: they must come to DejaVu.
    for (const QString& family : families)
        EXPECT_TRUE(QFontInfo(QFont(family)).family().startsWith(QLatin1String("DejaVu"))) << family.toStdString();
}

} // namespace
