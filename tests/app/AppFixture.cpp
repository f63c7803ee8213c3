/*
 * Builds a test application whose project windows are FakeProjectWindow objects. Its message
 * dialogs are recorded and answered with mAnswer, and its preferences are kept in the test's
 * temporary folder.
 */
#include "tests/app/AppFixture.h"

#include "tests/app/AppTearDown.h"

#include <QDir>
#include <QFile>

namespace vy::test {

void AppFixture::SetUp()
{
    // Stops SetUp when the temporary folder could not be made.
    ASSERT_TRUE(mDir.isValid());
    // The preferences file lives in the test's own folder.
    mPrefs.emplace(mDir.filePath(QStringLiteral("config")));
    SetMessageDialogHandler([this](const MessageDialogRequest& request) {
        mRequests << request;
        return mAnswer;
    });
    mApp = std::make_unique<App>([this]() -> std::unique_ptr<ProjectWindow> {
        auto window = std::make_unique<FakeProjectWindow>();
        // The failure flag is one-shot: it is read and cleared, so only the next window made fails
        // to open.
        window->mOpenSucceeds = !mNextWindowFailsToOpen;
        mNextWindowFailsToOpen = false;
        return window;
    });
}

void AppFixture::TearDown()
{
    // Reverse of SetUp: the application goes before the preferences it was created after.
    TearDownApp(mApp);
    mPrefs.reset();
}

FakeProjectWindow* AppFixture::NewWindow(bool loadDefault)
{
    return Fake(mApp->HandleNew(loadDefault));
}

QStringList AppFixture::Messages() const
{
    QStringList list;
    for (const MessageDialogRequest& request : mRequests)
        list << request.mMessage;
    return list;
}

QString AppFixture::MakePackage(const QString& name, const QString& dataText)
{
    QDir dir(mDir.path());
    dir.mkpath(name);
    const QString folder = dir.filePath(name);
    // If the data file cannot be opened, the folder is still returned, without a data file.
    QFile file(QDir(folder).filePath(QStringLiteral("xml_data.vyo")));
    if (file.open(QIODevice::WriteOnly))
        file.write(dataText.toUtf8());
    return folder;
}

} // namespace vy::test
