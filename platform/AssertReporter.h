#pragma once

#include <QString>
#include <functional>

namespace vy {

// Where failed internal checks are shown. The program installs a message box;
// tests install a recorder so they can assert what would have been shown.
// Without a handler the message goes to the Qt warning log.
using AssertHandler = std::function<void(const QString& message)>;

void SetAssertHandler(AssertHandler handler);
void ReportAssertion(const QString& message);

} // namespace vy
