// How long the one-line fields of the file windows take to answer a paste
// from the clipboard: the text pasted in place of the field's text, then the
// field's window laid out and painted and whatever the paste posted handled.
//   - Go to Folder's path field;
//   - the name field of the save and open dialogs in which a package is one
//     item (its completion and the dialog's own handling of typed names run);
//   - the browser's reason line showing the longest reason a typed path can
//     give ("The folder "…" doesn't exist.");
//   - the number field of a slider (the trip panel's trail width, fade and
//     opacity);
//   - each field of the colour dialog the colour pickers open (its hue,
//     saturation, value, red, green, blue and alpha boxes and its HTML name).
// The texts: 10,000,000 characters on one line, 100,000 lines (1 MB), and the
// most a one-line field keeps (32,767 characters).

#include "bench/BenchMain.h"
#include "browser/FolderItemBrowser.h"
#include "browser/FullPathWindow.h"
#include "browser/PackageFileDialog.h"
#include "controls/AdvancedSlider.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

using namespace vy;

namespace {

enum Text { kTenMillionOnOneLine, kHundredThousandLines, kMostOfALineField };

QString Pasted(int kind)
{
    switch (kind) {
    case kTenMillionOnOneLine:
        return QString(10'000'000, QLatin1Char('x'));
    case kHundredThousandLines:
        return QStringLiteral("Harbour\n").repeated(100'000);
    default:
        return QString(32'767, QLatin1Char('x'));
    }
}

// The window answers: laid out and painted, and whatever it posted handled.
void Answer(QWidget* window)
{
    window->repaint();
    QCoreApplication::processEvents();
}

void PasteInto(benchmark::State& state, QWidget* window, QLineEdit* field)
{
    QGuiApplication::clipboard()->setText(Pasted(int(state.range(0))));
    window->show();
    field->setFocus();
    Answer(window);
    for (auto _ : state) {
        state.PauseTiming();
        field->clear();
        Answer(window);
        state.ResumeTiming();
        field->paste();
        Answer(window);
    }
    state.counters["kept"] = double(field->text().size());
}

void BM_GoToFolderPathField(benchmark::State& state)
{
    FullPathWindow window(nullptr);
    PasteInto(state, &window, window.PathField());
}

// range(1): 1 a save dialog, 0 an open dialog.
void BM_PackageDialogNameField(benchmark::State& state)
{
    QTemporaryDir folder;
    for (const char* name : { "Letterbox.vyop", "Trips", "Maps" })
        QDir(folder.path()).mkpath(QString::fromLatin1(name));
    PackageFileDialog dialog(nullptr, QStringLiteral("Save Movie"), folder.path());
    dialog.setAcceptMode(state.range(1) ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    PasteInto(state, &dialog, field);
}

void BM_SliderNumberField(benchmark::State& state)
{
    AdvancedSlider slider;
    slider.mMinimum = 1;
    slider.mMaximum = 50;
    slider.Event_Open();
    PasteInto(state, &slider, slider.EditPart());
}

// range(1): the field, in the order the dialog holds them.
void BM_ColorDialogField(benchmark::State& state)
{
    QColorDialog dialog(Qt::red);
    dialog.setOption(QColorDialog::ShowAlphaChannel);
    const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
    if (state.range(1) >= fields.size()) {
        state.SkipWithError("the dialog has fewer fields");
        return;
    }
    PasteInto(state, &dialog, fields[state.range(1)]);
}

// The browser told that the longest path Go to Folder can give does not exist.
void BM_BrowserReasonOfTheLongestTypedPath(benchmark::State& state)
{
    FolderItemBrowser browser;
    browser.show();
    const QString typed = QStringLiteral("/") + QString(32'766, QLatin1Char('x'));
    Answer(&browser);
    for (auto _ : state) {
        // Dropped, an item is shown in the folder that holds it, as a typed folder is shown.
        browser.DropItem(typed + QStringLiteral("/Harbour.vyop"));
        Answer(&browser);
    }
    state.counters["reason"] = double(browser.ReasonLine()->text().size());
}

void Timed(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

BENCHMARK(BM_GoToFolderPathField)
    ->ArgNames({ "text" })
    ->DenseRange(kTenMillionOnOneLine, kMostOfALineField)
    ->Apply(Timed);
BENCHMARK(BM_PackageDialogNameField)
    ->ArgNames({ "text", "save" })
    ->ArgsProduct({ { kTenMillionOnOneLine, kHundredThousandLines, kMostOfALineField }, { 0, 1 } })
    ->Apply(Timed);
BENCHMARK(BM_BrowserReasonOfTheLongestTypedPath)->Apply(Timed);
BENCHMARK(BM_SliderNumberField)
    ->ArgNames({ "text" })
    ->DenseRange(kTenMillionOnOneLine, kMostOfALineField)
    ->Apply(Timed);
BENCHMARK(BM_ColorDialogField)
    ->ArgNames({ "text", "field" })
    ->ArgsProduct({ { kTenMillionOnOneLine, kHundredThousandLines }, benchmark::CreateDenseRange(0, 7, 1) })
    ->Apply(Timed);

} // namespace

int main(int argc, char** argv)
{
    vy::bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    return vy::bench::RunBenchmarks(argc, argv);
}
