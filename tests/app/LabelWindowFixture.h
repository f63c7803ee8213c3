#pragma once

#include "editors/LabelEditor.h"
#include "model/Point.h"
#include "model/VYLabel.h"
#include "movie/FxMovie.h"
#include "movie/widgets/MovieControl.h"
#include "persistence/XMLToolbox.h"
#include "platform/MacRoman.h"
#include "tests/app/RealWindowsFixture.h"
#include "tests/support/TestFiles.h"
#include "window/MainWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace vy::test {

// The application with real project windows and the real label editor, on
// copies of the two-trip project whose label "Denver" holds what a case puts
// in its data file.
class LabelWindowFixture : public RealWindowsFixture
{
protected:
    void SetUp() override
    {
        RealWindowsFixture::SetUp();
        LabelEditor::Install();
    }
    void TearDown() override
    {
        if (LabelEditor* editor = LabelEditor::Current())
            editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RealWindowsFixture::TearDown();
    }

    // A copy of the project whose Denver label holds the bytes given as its
    // text in the data file.
    QString Package(const QByteArray& denver)
    {
        const QString package = mDir.filePath(QStringLiteral("Trip%1.vyop").arg(++mPackages));
        EXPECT_EQ(CopyFolder(QStringLiteral(VY_TEST_DATA_DIR "/two_trips.vyop"), package), QString());
        QByteArray data = ReadFile(package + "/xml_data.vyo");
        EXPECT_TRUE(data.contains(">Denver<"));
        data.replace(">Denver<", ">" + denver + "<");
        EXPECT_TRUE(WriteFile(package + "/xml_data.vyo", data));
        return package;
    }

    // The label of the window's first point at x,y.
    static std::shared_ptr<VYLabel> LabelAt(MainWindow* window, int x, int y)
    {
        const auto movie = std::dynamic_pointer_cast<FxMovie>(window->GetMovieDocument());
        if (!movie)
            return nullptr;
        for (const std::shared_ptr<Point>& point : movie->GetAllTripSegmentPoints(0, false))
            if (point->x == x && point->y == y)
                return point->mLabel;
        return nullptr;
    }

    // The label of the point at 120,300 (Denver's) in the window.
    static std::shared_ptr<VYLabel> Denver(MainWindow* window) { return LabelAt(window, 120, 300); }

    // Opens the label editor with a click on the label in the preview.
    static LabelEditor* ClickOn(MainWindow* window, const std::shared_ptr<VYLabel>& label)
    {
        MovieControl* preview = window->MovieView();
        const QPoint at(label->GetBoxLeft() + 3, label->GetBoxTop() + 3);
        QTest::mouseClick(preview, Qt::LeftButton, Qt::NoModifier, at);
        LabelEditor* editor = LabelEditor::Current();
        return editor && editor->Label() == label && editor->isVisible() ? editor : nullptr;
    }

    // Denver's label in the package's data file, read as a project reads it
    // (into a label of the point given); null when there is none.
    static std::unique_ptr<VYLabel> SavedDenverLabel(const QString& package, const std::shared_ptr<Point>& anchor)
    {
        const QString data = DecodeTextFile(ReadFile(package + "/xml_data.vyo"));
        int pos = 0;
        for (QString point;
             !(point = XMLToolbox::GetXMLTagRegion(data, QStringLiteral("Point"), pos, true)).isEmpty();) {
            const QString tag = XMLToolbox::GetXMLTag(point, QStringLiteral("Point"));
            if (XMLToolbox::GetXMLParamNumber(tag, QStringLiteral("x"), 0) != 120
                || XMLToolbox::GetXMLParamNumber(tag, QStringLiteral("y"), 0) != 300)
                continue;
            auto label = std::make_unique<VYLabel>(anchor, Qt::white, 0, 0);
            label->HandleOpen(XMLToolbox::GetXMLTagRegion(point, VYLabel::xmlTag(), true));
            return label;
        }
        ADD_FAILURE() << "no label at 120,300 in the saved data file";
        return nullptr;
    }

    // The text of Denver's label in the package's data file.
    static QString SavedDenver(const QString& package, const std::shared_ptr<Point>& anchor)
    {
        const std::unique_ptr<VYLabel> label = SavedDenverLabel(package, anchor);
        return label ? label->mText : QString();
    }

    int mPackages = 0;
};

} // namespace vy::test
