#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <exception>

namespace vy {

// The texts with which the program reports an error that no handler caught,
// and the mail links of its error and support messages.
namespace ErrorReport {

// The short code of an exception's kind, tested in a fixed order; "UNK" for
// every other kind, the program's own included.
QString CodeForException(const std::exception_ptr& error);

// The message: the fixed text with the support address and "APP-UHE-" + code,
// an empty line, then the first eleven stack lines, each after "- ".
QString UnhandledExceptionMessage(const QString& code, const QStringList& stack);

// The call stack of the place that calls it, one function per line.
QStringList CurrentStack();

// "Voyent Zozovo Vor v2.9.1 (Linux 6.1.0)": the title of error reports.
QString GetAppAndPlatformString();
QString GetPlatformString();
// The system version as major.minor.patch; empty when it cannot be told.
QString GetPlatformVersionString();

// A fully encoded mail link; empty subject or body are left out.
QUrl MailLink(const QString& address, const QString& subject, const QString& body);
// The "Report Error" mail of an error message.
QUrl ReportErrorLink(const QString& message);
// Help > Email Tech Support...
QUrl TechSupportLink();
// Help > Voyent Effect On The Web
QUrl ProductWebPage();

} // namespace ErrorReport

} // namespace vy
