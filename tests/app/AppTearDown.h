#pragma once

#include "app/App.h"
#include "app/MessageDialogs.h"

#include <QCoreApplication>
#include <memory>

namespace vy::test {

// Ends a test's application: its windows close and messages are shown again.
inline void TearDownApp(std::unique_ptr<App>& app)
{
    app.reset();
    SetMessageDialogHandler({});
    // Widgets handed to deleteLater go now, before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace vy::test
