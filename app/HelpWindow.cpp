/*
 * Builds the one user-guide window on demand and keeps it reachable through a guarded pointer.
 * Instance reuses the open window or creates and shows a new one. The window deletes itself when
 * closed, which empties the pointer, so the next call builds a fresh window. The guide text comes
 * from a fixed list of paragraphs joined by blank lines into one read-only field, and resizeEvent
 * keeps that field covering the window.
 */
#include "app/HelpWindow.h"

#include "controls/PlainTextField.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace vy {

namespace {
QPointer<HelpWindow>& Current()
{
    // A QPointer turns null by itself when its HelpWindow is destroyed, so a closed and deleted
    // window is never handed out.
    static QPointer<HelpWindow> window;
    return window;
}

// The guide's paragraphs in display order; each entry becomes one paragraph of the text. They are
// read as Latin-1, so only characters of that set come out as written.
const char* const kGuide[] = {
    "1. Choose a map. Click the \"Change Map\" button and pick a picture file: JPEG, PNG, BMP, TIFF or GIF. "
    "Every new project starts with the built-in map of the United States, Canada and Mexico. A map whose size "
    "differs from the frame size of the video format is scaled for you: you choose whether it is zoomed to fill "
    "the frame or letter-boxed so that all of it shows.",

    "NOTE: A map made at the frame size of the video format is used as it is, without scaling or trimming: "
    "720x480 for NTSC, 720x576 for PAL, 1280x720 for 720p and 1920x1080 for 1080p.",

    "2. Click the \"Insert Point\" button to add route points. The button has three modes: off, insert one point "
    "(the next click on the map adds a point, then the mode turns off) and insert many points (every click adds "
    "a point until you click the button again or press Escape). A new point is inserted after the selected point. "
    "For quick insertion, point at the map and press \"p\" to insert a visible point, or \"i\" to insert an "
    "invisible one that only steers the route. Move a point by dragging it; hold the Shift key to keep the move "
    "to one axis. The arrow keys move the selected point by one pixel, or by five with Shift.",

    "3. Choose the trail's colour, width, fade length and opacity and the vehicle icon in the panel beside the "
    "map, and set the trip's speed or its duration. Click a point's label to edit its text; press Return to edit "
    "the label of the selected point. Hold the Alt key and press the arrow keys to move a label against its "
    "point, with Shift for larger steps. A label may have several lines. Add layers with the \"+\" button under "
    "the map: each layer holds a trip of its own on the timeline. Drag a trip's bar on the timeline to make it "
    "start earlier or later, click the eye icon to show or hide a layer, and drag layer names to reorder them.",

    "4. Choose \"Options...\" in the Edit menu to set the map options and the pauses. Turn on \"Trail Wraps "
    "Horizontally\" for a world map whose left and right edges meet, so that a trip across the date line takes "
    "the short way. The lead-in and lead-out are pauses, in seconds, before the vehicle starts and after it "
    "arrives.",

    "5. Click the play button to preview the movie in the window. Click it again, or press the Space bar, to "
    "stop.",

    "6. Click the \"Generate Movie\" button to render the movie. When it is done, the finished file is shown in "
    "your file manager; import it into your movie editor like any other clip.",

    "NOTE: The movie is a .mov file. To turn it into another format, use a converter such as ffmpeg, for example: "
    "ffmpeg -i trip.mov trip.mp4",

    "7. Before rendering you choose the output: a .mov movie with the compression settings of your choice, a .mov "
    "movie without compression (large files of the best quality), or an image sequence, a folder of numbered "
    "JPEG pictures, one per frame.",

    "NOTE: The frame rates of the built-in formats are 29.97 frames per second for NTSC, 25 for PAL and 24 for "
    "both 720p and 1080p. Add a format of your own with \"Add Custom Format...\" in the Format menu.",

    "CUSTOM ICONS: Any picture can be a vehicle icon. Use a PNG picture with transparency: its transparent parts "
    "let the map show through. To use a separate mask picture instead, hold the Alt key while you press the "
    "\"Load Image\" button.",

    "MAP KEY: Add a map key with the \"K\" button beside the \"+\" and \"-\" buttons of the timeline. Click the "
    "key's text to set its font and colours, and drag the key to where you want it on the map. Each layer's name "
    "becomes an entry of the key, shown with the colour of its trail; a layer with an empty name is left out of "
    "the key.",
};
} // namespace

HelpWindow* HelpWindow::Instance()
{
    // A window that is already open is returned as it is, without being shown again or raised.
    if (!Current()) {
        Current() = new HelpWindow;
        Current()->show();
    }
    return Current();
}

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    // Deleting on close is what empties Current(), so closing the guide and choosing it again
    // opens a new window rather than a hidden one.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Voyent Effect User Guide"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // The starting size of 877x743 matches the field geometry set below.
    resize(877, 743);

    // Its drags end when their button is let go.
    mGuideField = new PlainTextField(this);
    mGuideField->setObjectName(QStringLiteral("GuideField"));
    mGuideField->setReadOnly(true);
    mGuideField->setTabChangesFocus(true);
    mGuideField->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mGuideField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mGuideField->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette palette = mGuideField->palette();
    // Fixed white and black keep the guide readable whatever the system palette is.
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    mGuideField->setPalette(palette);
    // The text is set once here; the field is read-only, so it never changes while the window
    // lives.
    mGuideField->setPlainText(GuideText());
    // This is the geometry resizeEvent gives for the starting size: width 877, height 743 + 1, top
    // at -1.
    mGuideField->setGeometry(0, -1, 877, 744);
}

// Static, so the text can be had without opening a window. The twelve paragraphs are joined with
// "\n\n", which puts one empty line between each pair and none at either end.
QString HelpWindow::GuideText()
{
    QStringList paragraphs;
    for (const char* paragraph : kGuide)
        paragraphs << QString::fromLatin1(paragraph);
    return paragraphs.join(QStringLiteral("\n\n"));
}

void HelpWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The field covers the window, its top border one pixel above the content.
    mGuideField->setGeometry(0, -1, width(), height() + 1);
}

} // namespace vy
