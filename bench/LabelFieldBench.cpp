// How long the label editor's text field takes to answer a text: the text
// put in place of the field's text, as a paste puts it, and the field laid
// out and painted, in the real editor window (offscreen, on a screen of the
// offscreen platform's size, so the window is never taller than it).
//   - one long line of N characters;
//   - M short lines;
//   - a whole text of lines at the longest allowed;
//   - a key typed (and taken back) into a text at every bound;
//   - the size of a text at every bound changed to the largest and back;
//   - a paste from a clipboard that offers Markdown or rich text first
//     (Markdown is read as the text it shows, and measured so);
//   - a key typed (and taken back) into a short label's field while ten
//     other labels of the project hold a megabyte each or a few words;
//   - a step of a drag from another program over the field of a label in a
//     project whose other labels hold ten megabytes (each step to a new place
//     is measured as a drop there would be, against the project's drawing
//     memory).
// Each at the sizes that cost most (1 pixel: most lines in view; 999: the
// largest, fewest characters to a row) and with Latin letters without a space
// and Latin and Hebrew in turn (a script run of its own for every character,
// the costliest text measured). The field's bounds (LabelTextEdit) are
// chosen from these times.

#include "bench/BenchMain.h"
#include "editors/LabelEditor.h"
#include "editors/LabelTextEdit.h"
#include "model/Point.h"
#include "model/TripSegment.h"
#include "model/VYLabel.h"
#include "platform/UserMessage.h"
#include "tests/movie/MovieFakes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <memory>

using namespace vy;

namespace {

enum Kind { kLatin, kBidi };

QString Line(int characters, int kind)
{
    const QString unit = kind == kLatin ? QStringLiteral("x") : QString::fromUtf8("a\u05D1");
    QString line = unit.repeated(characters / unit.size() + 1);
    line.truncate(characters);
    return line;
}

// lines lines of characters characters each.
QString Text(int characters, int lines, int kind)
{
    const QString line = Line(characters, kind);
    QString text;
    text.reserve(qsizetype(characters + 1) * lines);
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            text += QChar(10);
        text += line;
    }
    return text;
}

// The editor as the program makes it, without a label (nothing is written
// back), in the style the size gives.
std::unique_ptr<LabelEditor> Editor(int pixelSize)
{
    auto editor = std::make_unique<LabelEditor>(nullptr);
    editor->SizeCombo()->setEditText(QString::number(pixelSize));
    editor->show();
    QCoreApplication::processEvents();
    return editor;
}

// The field answers: laid out and painted, and whatever it posted handled.
void Answer(QPlainTextEdit* field)
{
    field->viewport()->repaint();
    QCoreApplication::processEvents();
}

// A key typed into the field, then taken back with Backspace, each answered.
void TypeAndTakeBack(benchmark::State& state, QPlainTextEdit* field)
{
    for (auto _ : state) {
        QTest::keyClick(field, Qt::Key_Y);
        Answer(field);
        QTest::keyClick(field, Qt::Key_Backspace);
        Answer(field);
    }
}

// range(0) characters a line, range(1) lines, range(2) the kind, range(3) the pixel size.
void BM_FieldTakesText(benchmark::State& state)
{
    const QString text = Text(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    const auto editor = Editor(int(state.range(3)));
    QPlainTextEdit* field = editor->LabelEdit();
    for (auto _ : state) {
        state.PauseTiming();
        field->setPlainText(QString());
        Answer(field);
        state.ResumeTiming();
        // In place of the whole text, as a paste over the selected text puts it.
        field->selectAll();
        field->insertPlainText(text);
        Answer(field);
    }
    state.counters["characters"] = double(text.size());
}

// range(0) the kind, range(1) the pixel size: a key typed at the end of a
// text at every bound, then taken back with Backspace.
void BM_KeyAtTheBounds(benchmark::State& state)
{
    const int lines = LabelTextEdit::kMostCharacters / LabelTextEdit::kLongestLine;
    const auto editor = Editor(int(state.range(1)));
    QPlainTextEdit* field = editor->LabelEdit();
    field->setPlainText(Text(LabelTextEdit::kLongestLine - 1, lines, int(state.range(0))));
    field->moveCursor(QTextCursor::End);
    Answer(field);
    TypeAndTakeBack(state, field);
}

// range(0) the kind: a text at every bound shown at 18 pixels, then at 999
// (the size box's largest), then at 18 again, as the size box sets them.
void BM_SizeChangeAtTheBounds(benchmark::State& state)
{
    const int lines = LabelTextEdit::kMostCharacters / LabelTextEdit::kLongestLine;
    const auto editor = Editor(18);
    QPlainTextEdit* field = editor->LabelEdit();
    field->setPlainText(Text(LabelTextEdit::kLongestLine, lines, int(state.range(0))));
    Answer(field);
    for (auto _ : state) {
        editor->SizeCombo()->setEditText(QStringLiteral("999"));
        Answer(field);
        editor->SizeCombo()->setEditText(QStringLiteral("18"));
        Answer(field);
    }
}

enum Offer { kMarkdown, kRichText };
enum Offered { kTenMillionOnOneLine, kHundredThousandParagraphs, kAtTheBounds };

// A clipboard's offer of Markdown or rich text first, then the plain text:
// ten megabytes on one line, 100,000 short paragraphs, or paragraphs of the
// longest line allowed, as many as the field takes.
QMimeData* Offering(int offer, int kind)
{
    QStringList paragraphs;
    if (kind == kTenMillionOnOneLine)
        paragraphs = { QString(10'000'000, QChar('x')) };
    else if (kind == kHundredThousandParagraphs)
        paragraphs = QList<QString>(100'000, QStringLiteral("Harbour"));
    else
        paragraphs = QList<QString>(LabelTextEdit::kMostCharacters / (LabelTextEdit::kLongestLine + 1),
            Line(LabelTextEdit::kLongestLine, kLatin));
    auto* mime = new QMimeData;
    if (offer == kMarkdown)
        mime->setData(QStringLiteral("text/markdown"), paragraphs.join(QStringLiteral("\n\n")).toUtf8());
    else
        mime->setHtml(QStringLiteral("<p>%1</p>").arg(paragraphs.join(QStringLiteral("</p><p>"))));
    mime->setText(paragraphs.join(QChar(10)));
    return mime;
}

// range(0) the offer, range(1) the text: pasted from the clipboard into the
// empty field (the field refuses what is past its bounds, without a message
// here).
void BM_PasteOffered(benchmark::State& state)
{
    SetUserMessageHandler([](const QString&) {});
    QGuiApplication::clipboard()->setMimeData(Offering(int(state.range(0)), int(state.range(1))));
    const auto editor = Editor(18);
    QPlainTextEdit* field = editor->LabelEdit();
    for (auto _ : state) {
        state.PauseTiming();
        field->clear();
        Answer(field);
        state.ResumeTiming();
        field->paste();
        Answer(field);
    }
    state.counters["kept"] = double(field->toPlainText().size());
}

enum Elsewhere { kTenLabelsOfAMegabyte, kOneLineOfTenMegabytes };

// range(0) what the project's other labels hold: a step of a drag of a word
// from another program over the field of a short label, to a new place each
// time (a place already measured is not measured again).
void BM_DragStepOverTheField(benchmark::State& state)
{
    test::FakeProjectWindow window(1920, 1080);
    auto trip = TripSegment::Create(test::NewLayer(window, QStringLiteral("Labels")));
    const int others = state.range(0) == kTenLabelsOfAMegabyte ? 10 : 1;
    for (int i = 0; i <= others; ++i) {
        trip->mPoints.push_back(Point::Create(trip, 100 + 10 * i, 100));
        trip->mPoints.back()->mLabel->mText = i == 0 ? QStringLiteral("Port Alba harbour")
                                                     : QStringLiteral("Lighthouse ").repeated(10'000'000 / others / 11);
    }
    LabelEditor editor(trip->mPoints.front()->mLabel);
    QPlainTextEdit* field = editor.LabelEdit();
    QCoreApplication::processEvents();
    QMimeData dragged;
    dragged.setText(QStringLiteral("Lighthouses"));
    QWidget* viewport = field->viewport();
    const auto at = [field](int position) {
        QTextCursor cursor(field->document());
        cursor.setPosition(position);
        return field->cursorRect(cursor).center();
    };
    QDragEnterEvent enter(at(0), Qt::CopyAction | Qt::MoveAction, &dragged, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    int place = 0;
    for (auto _ : state) {
        place = place == 5 ? 10 : 5;
        QDragMoveEvent move(at(place), Qt::CopyAction | Qt::MoveAction, &dragged, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        benchmark::DoNotOptimize(move.isAccepted());
    }
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(viewport, &leave);
}

enum Others { kTenShortLabels, kTenLabelsOfOneMegabyte };

// range(0) what the project's ten other labels hold: a key typed at the end
// of a short label's field and taken back with Backspace, each measured
// against the project's drawing memory and written to the label.
void BM_KeyWithLabelsElsewhere(benchmark::State& state)
{
    test::FakeProjectWindow window(1920, 1080);
    auto trip = TripSegment::Create(test::NewLayer(window, QStringLiteral("Labels")));
    for (int i = 0; i <= 10; ++i) {
        trip->mPoints.push_back(Point::Create(trip, 100 + 10 * i, 100));
        trip->mPoints.back()->mLabel->mText = i == 0 || state.range(0) == kTenShortLabels
            ? QStringLiteral("Port Alba harbour")
            : QStringLiteral("Lighthouse ").repeated(1'000'000 / 11);
    }
    LabelEditor editor(trip->mPoints.front()->mLabel);
    editor.show();
    QPlainTextEdit* field = editor.LabelEdit();
    field->moveCursor(QTextCursor::End);
    Answer(field);
    TypeAndTakeBack(state, field);
}

void Timed(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

constexpr int kLine = LabelTextEdit::kLongestLine;
constexpr int kLines = LabelTextEdit::kMostLines;
constexpr int kFullLines = LabelTextEdit::kMostCharacters / LabelTextEdit::kLongestLine;

// One long line: half the longest allowed, the longest, twice and four times as long.
BENCHMARK(BM_FieldTakesText)
    ->ArgNames({ "chars", "lines", "bidi", "px" })
    ->ArgsProduct({ { kLine / 2, kLine, 2 * kLine, 4 * kLine }, { 1 }, { kLatin, kBidi }, { 1, 18, 999 } })
    ->Apply(Timed);
// Short lines: half the most allowed, the most, twice and four times as many.
BENCHMARK(BM_FieldTakesText)
    ->ArgNames({ "chars", "lines", "bidi", "px" })
    ->ArgsProduct({ { 9 }, { kLines / 2, kLines, 2 * kLines, 4 * kLines }, { kBidi }, { 1, 18 } })
    ->Apply(Timed);
// Lines of the longest allowed, in all half the characters allowed, all of
// them, and twice as many.
BENCHMARK(BM_FieldTakesText)
    ->ArgNames({ "chars", "lines", "bidi", "px" })
    ->ArgsProduct({ { kLine }, { kFullLines / 2, kFullLines, 2 * kFullLines }, { kLatin, kBidi }, { 1, 18, 999 } })
    ->Apply(Timed);
BENCHMARK(BM_KeyAtTheBounds)
    ->ArgNames({ "bidi", "px" })
    ->ArgsProduct({ { kLatin, kBidi }, { 1, 18, 999 } })
    ->Apply(Timed);
BENCHMARK(BM_SizeChangeAtTheBounds)->ArgNames({ "bidi" })->DenseRange(kLatin, kBidi)->Apply(Timed);
// Warmed up first: the first pastes of ten megabytes take the memory from
// the system, and on a busy machine one cold paste can take as long as the
// whole time asked for, so that it alone would be timed.
BENCHMARK(BM_PasteOffered)
    ->ArgNames({ "rich", "text" })
    ->ArgsProduct({ { kMarkdown, kRichText }, { kTenMillionOnOneLine, kHundredThousandParagraphs, kAtTheBounds } })
    ->Apply(Timed)
    ->MinWarmUpTime(0.5);
BENCHMARK(BM_KeyWithLabelsElsewhere)
    ->ArgNames({ "long" })
    ->DenseRange(kTenShortLabels, kTenLabelsOfOneMegabyte)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DragStepOverTheField)
    ->ArgNames({ "oneline" })
    ->DenseRange(kTenLabelsOfAMegabyte, kOneLineOfTenMegabytes)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    vy::bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    return vy::bench::RunBenchmarks(argc, argv);
}
