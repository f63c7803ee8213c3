/*
 * Builds the texts and links used to report errors: a short code for the kind of standard
 * exception caught, a message that joins that code with a stack trace, a title naming program
 * version and platform, and mailto links that carry these to support. CurrentStack reads the call
 * stack with glibc's backtrace and demangles each frame. The platform version comes from the
 * running kernel's release string.
 */
#include "app/ErrorReport.h"

#include "app/Version.h"
#include "model/Globals.h"
#include "persistence/AssertMessages.h"

#include <QRegularExpression>
#include <QSysInfo>

#include <any>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <functional>
#include <memory>
#include <new>
#include <regex>
#include <stdexcept>
#include <typeinfo>
#include <variant>

namespace vy::ErrorReport {

namespace {
using AssertMessages::SupportAddress;
const QString kLineEnd = QStringLiteral("\n");

// One frame of backtrace_symbols ("binary(mangled+0x12) [0x...]") as a
// readable function name; the raw text when it has no symbol.
QString DemangledFrame(const char* frame)
{
    // For "app(_ZN2vy3AppC1Ev+0x1c) [0x4011]" the text between '(' and '+' becomes
    // "vy::App::App()". A frame with no symbol, as in "app(+0x1c)", has the plus right after the
    // parenthesis and comes back unchanged.
    const QString text = QString::fromLocal8Bit(frame);
    const qsizetype open = text.indexOf(u'(');
    const qsizetype plus = text.indexOf(u'+', open + 1);
    if (open < 0 || plus <= open + 1)
        return text;
    const QByteArray mangled = text.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
    // A symbol that does not demangle (nonzero status), such as a plain C name, is shown as
    // written.
    return status == 0 && name ? QString::fromLocal8Bit(name.get()) : QString::fromLocal8Bit(mangled);
}
} // namespace

// Rethrows the stored exception and maps its standard type to a code; any other exception, and an
// empty pointer, give UNK.
QString CodeForException(const std::exception_ptr& error)
{
    if (!error)
        return QStringLiteral("UNK");
    // The kinds of failure a C++ run time raises, in the order of the error
    // table: a null reference, bounds, memory, bad casts, types, patterns, calls.
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_weak_ptr&) {
        return QStringLiteral("NIL");
    } catch (const std::out_of_range&) {
        return QStringLiteral("BOUNDS");
    } catch (const std::bad_alloc&) {
        return QStringLiteral("MEM");
    } catch (const std::bad_cast&) {
        return QStringLiteral("ICAST");
    } catch (const std::bad_variant_access&) {
        return QStringLiteral("BADTYPE");
    } catch (const std::regex_error&) {
        return QStringLiteral("REGEX");
    } catch (const std::bad_function_call&) {
        return QStringLiteral("BADFUNCTION");
    } catch (...) {
        return QStringLiteral("UNK");
    }
}

// Globals::JoinN joins the stack lines with the separator and is given 10 as its count, so each
// line follows a line end and "- ".
QString UnhandledExceptionMessage(const QString& code, const QStringList& stack)
{
    const QString separator = kLineEnd + QStringLiteral("- ");
    return QStringLiteral("Internal Error: Please send an email to ") + SupportAddress()
        + QStringLiteral(" describing what happened.  Please also include the following code:  APP-UHE-") + code
        + kLineEnd + separator + Globals::JoinN(stack, separator, 10);
}

QStringList CurrentStack()
{
    // At most 64 frames; backtrace_symbols returns one allocated block, which the unique_ptr
    // frees.
    void* frames[64];
    const int count = backtrace(frames, 64);
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    QStringList lines;
    // An empty list when the symbol names cannot be produced.
    if (!symbols)
        return lines;
    // Frame 0 is this function itself.
    for (int i = 1; i < count; ++i)
        lines << DemangledFrame(symbols.get()[i]);
    return lines;
}

QString GetPlatformString()
{
    return QStringLiteral("Linux");
}

// "6.1.0-18-amd64" gives "6.1.0" and "5.15" gives "5.15.0"; toInt drops leading zeros. A release
// that does not start with digits gives an empty string.
QString GetPlatformVersionString()
{
    // The kernel's release ("6.1.0-18-amd64") names the running system's version.
    static const QRegularExpression threeNumbers(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = threeNumbers.match(QSysInfo::kernelVersion());
    if (!match.hasMatch())
        return {};
    const QString patch = match.captured(3).isEmpty() ? QStringLiteral("0") : match.captured(3);
    return QString::number(match.captured(1).toInt()) + u'.' + QString::number(match.captured(2).toInt()) + u'.'
        + QString::number(patch.toInt());
}

// The space goes in only when a version is known, so an unknown one leaves just "(Linux)".
QString GetAppAndPlatformString()
{
    QString version = GetPlatformVersionString();
    if (!version.isEmpty())
        version.prepend(u' ');
    return QStringLiteral("Voyent Zozovo Vor v") + GetVersionString() + QStringLiteral(" (") + GetPlatformString()
        + version + u')';
}

QUrl MailLink(const QString& address, const QString& subject, const QString& body)
{
    // Every character outside the unreserved set is percent-encoded, so "&",
    // "=", "#", "+" and line ends in the texts stay part of them.
    QStringList items;
    // An empty subject or body is left out; with both empty the link has no query at all.
    if (!subject.isEmpty())
        items << QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject));
    if (!body.isEmpty())
        items << QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    if (!items.isEmpty())
        url.setQuery(items.join(u'&'), QUrl::StrictMode);
    return url;
}

QUrl ReportErrorLink(const QString& message)
{
    // The subject is the program-and-platform title; the body is the whole error message.
    return MailLink(SupportAddress(), QStringLiteral("Error In ") + GetAppAndPlatformString(), message);
}

QUrl TechSupportLink()
{
    // No body, so the link carries only a subject.
    return MailLink(SupportAddress(),
        QStringLiteral("I need help with Voyent Zozovo Vor (") + GetPlatformString() + QStringLiteral(" v")
            + GetVersionString() + u')',
        QString());
}

QUrl ProductWebPage()
{
    return QUrl(QStringLiteral("https://www.voyent.example/"));
}

} // namespace vy::ErrorReport
