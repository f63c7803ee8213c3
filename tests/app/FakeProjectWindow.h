#pragma once

#include "app/ProjectWindow.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace vy::test {

// A project window's top-level widget: closing it takes it out of the
// application's registry, unless the test makes it refuse.
class FakeWindowWidget : public QWidget
{
    Q_OBJECT
public:
    bool mRefuseClose = false;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// What the application sees of a project window, with a record of what it was asked.
class FakeProjectWindow : public ProjectWindow
{
public:
    FakeProjectWindow();
    ~FakeProjectWindow() override;

    QWidget* Widget() const override { return FakeWidget(); }
    bool Wraps(const MainWindow*) const override { return false; }
    QString CoreWindowName() const override { return mCoreWindowName; }
    QString Title() const override { return mCoreWindowName; }
    bool GetDirtyFlag() const override { return mDirty; }
    QString GetProjectFolder() const override { return mFolder; }
    void SetProjectFolder(const QString& folder) override;
    bool IsBusy() const override { return mBusy; }
    void LoadDefaultStartingPoints() override { ++mDefaultLoads; }
    bool HandleOpen(const QString& folder, const QString& text) override;
    QString GetVideoFormatName() const override { return mFormat; }
    void SetVideoFormat(const QString& name) override { mFormat = name; }

    FakeWindowWidget* FakeWidget() const { return static_cast<FakeWindowWidget*>(mWidget.data()); }

    // A plain QObject pointer: the window may be deleted from the widget's
    // destroyed signal, when the widget is no longer a widget.
    QPointer<QObject> mWidget;
    QString mCoreWindowName;
    QString mFolder;
    bool mDirty = false;
    bool mBusy = false;
    bool mOpenSucceeds = true;
    int mDefaultLoads = 0;
    QString mFormat = QStringLiteral("NTSC");
    QStringList mOpenedTexts;
    QStringList mOpenedFolders;
};

} // namespace vy::test
