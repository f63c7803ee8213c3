#pragma once

#include "app/App.h"
#include "app/MessageDialogs.h"
#include "persistence/Prefs.h"

#include <QCoreApplication>
#include <memory>

namespace vy::test {

// Ends a test's application: its windows close, messages are shown again and
// the preferences go back to their usual folder.
inline void TearDownApp(std::unique_ptr<App>& app)
{
    app.reset();
    SetMessageDialogHandler({});
    Prefs::Reset();
    Prefs::SetBaseFolder(QString());
    // Widgets handed to deleteLater go now, before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace vy::test
