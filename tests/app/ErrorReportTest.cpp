/*
 * Tests the error-report helpers: the message built from a code and stack lines, the mapping from
 * caught exceptions to codes, the title and platform strings, the mail links and the stack
 * capture. The fixture tests then check that an unhandled exception reaches the message-dialog
 * handler, whose requests the fixture records in mRequests instead of showing them.
 */
#include "app/ErrorReport.h"
#include "app/VoyentApplication.h"
#include "tests/app/AppFixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUrlQuery>

#include <any>
#include <memory>
#include <regex>
#include <stdexcept>

using namespace vy;

namespace {
const QString kHead = QStringLiteral("Internal Error: Please send an email to support@voyent.example describing what "
                                     "happened.  Please also include the following code:  APP-UHE-");

// Stands in for stack lines, for example Lines(3) gives "frame 0", "frame 1" and "frame 2".
QStringList Lines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("frame %1").arg(i);
    return lines;
}

// Throwing and catching the value gives an exception_ptr to a real exception of type E, which
// CodeForException can inspect by type.
template <typename E> std::exception_ptr Thrown(E error)
{
    try {
        throw error;
    } catch (...) {
        return std::current_exception();
    }
}

// Full decoding turns percent escapes back into characters, so a value can be compared to the raw
// text.
QString QueryValue(const QUrl& url, const QString& key)
{
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}
} // namespace

TEST(ErrorReport, TheMessageShowsTheCodeAndAtMostElevenStackLines)
{
    EXPECT_EQ(
        ErrorReport::UnhandledExceptionMessage("NIL", Lines(3)), kHead + "NIL\n\n- frame 0\n- frame 1\n- frame 2");
    // An empty stack still leaves the "\n\n- " prefix, with nothing after it.
    EXPECT_EQ(ErrorReport::UnhandledExceptionMessage("UNK", {}), kHead + "UNK\n\n- ");

    // Twenty lines are cut to frames 0 through 10, so exactly 11 "\n- " separators remain.
    const QString twenty = ErrorReport::UnhandledExceptionMessage("MEM", Lines(20));
    EXPECT_TRUE(twenty.endsWith("\n- frame 10"));
    EXPECT_FALSE(twenty.contains("frame 11"));
    EXPECT_EQ(twenty.count("\n- "), 11);
}

TEST(ErrorReport, ExceptionKindsMapToTheirCodes)
{
    struct Case
    {
        std::exception_ptr error;
        const char* code;
    };
    // bad_array_new_length derives from bad_alloc and bad_any_cast from bad_cast, so each shares
    // its base's code; a plain runtime_error, a thrown int and a null exception_ptr all fall to
    // UNK.
    const Case cases[] = {
        { Thrown(std::bad_weak_ptr()), "NIL" },
        { Thrown(std::out_of_range("index")), "BOUNDS" },
        { Thrown(std::bad_alloc()), "MEM" },
        { Thrown(std::bad_array_new_length()), "MEM" },
        { Thrown(std::bad_cast()), "ICAST" },
        { Thrown(std::bad_any_cast()), "ICAST" },
        { Thrown(std::regex_error(std::regex_constants::error_paren)), "REGEX" },
        { Thrown(std::bad_function_call()), "BADFUNCTION" },
        { Thrown(std::runtime_error("ours")), "UNK" },
        { Thrown(42), "UNK" },
        { std::exception_ptr(), "UNK" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorReport::CodeForException(c.error), QString::fromLatin1(c.code)) << c.code;
}

TEST(ErrorReport, TheTitleNamesProgramVersionAndPlatform)
{
    // After the platform name, a three-part version number may or may not follow.
    static const QRegularExpression form(
        QStringLiteral("^Voyent Zozovo Vor v2\\.9\\.1 \\(Linux( \\d+\\.\\d+\\.\\d+)?\\)$"));
    EXPECT_TRUE(form.match(ErrorReport::GetAppAndPlatformString()).hasMatch())
        << qPrintable(ErrorReport::GetAppAndPlatformString());
    EXPECT_EQ(ErrorReport::GetPlatformString(), QStringLiteral("Linux"));
}

TEST(ErrorReport, MailLinksCarryTheirTextsExactly)
{
    const QUrl support = ErrorReport::TechSupportLink();
    EXPECT_EQ(support.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(support.path(), QStringLiteral("support@voyent.example"));
    EXPECT_EQ(QueryValue(support, "subject"), QStringLiteral("I need help with Voyent Zozovo Vor (Linux v2.9.1)"));
    EXPECT_FALSE(QUrlQuery(support).hasQueryItem("body"));

    // The &, =, +, #, ?, % and newline in this text would split or cut the query if any of them
    // stood unencoded.
    const QString message = QStringLiteral("A & B = C + D #1?\n- frame 0\n- 100% done");
    const QUrl report = ErrorReport::ReportErrorLink(message);
    EXPECT_EQ(QueryValue(report, "body"), message);
    EXPECT_EQ(QueryValue(report, "subject"), QStringLiteral("Error In ") + ErrorReport::GetAppAndPlatformString());
    // Nothing of the texts stands unencoded in the link.
    const QString encoded = QString::fromLatin1(report.toEncoded());
    EXPECT_FALSE(encoded.contains(' '));
    EXPECT_FALSE(encoded.contains('\n'));
    // The single raw '&' is the one that separates subject from body.
    EXPECT_EQ(encoded.count('&'), 1);
}

TEST(ErrorReport, TheStackNamesTheCallingFunctions)
{
    const QStringList stack = ErrorReport::CurrentStack();
    ASSERT_FALSE(stack.isEmpty());
    EXPECT_TRUE(stack.join('\n').contains("TheStackNamesTheCallingFunctions")) << qPrintable(stack.join('\n'));
}

using ErrorDialog = vy::test::AppFixture;

TEST_F(ErrorDialog, AnUnhandledExceptionIsShownAndHandled)
{
    // True means the exception was handled, and a dialog request is recorded in place of a shown
    // dialog.
    EXPECT_TRUE(mApp->Event_UnhandledException(Thrown(std::out_of_range("x")), Lines(2)));
    ASSERT_EQ(mRequests.size(), 1);
    EXPECT_EQ(mRequests.at(0).mMessage, kHead + "BOUNDS\n\n- frame 0\n- frame 1");
    EXPECT_EQ(mRequests.at(0).mTitle, ErrorReport::GetAppAndPlatformString());
    EXPECT_EQ(mRequests.at(0).mAlternateCaption, QStringLiteral("Report Error"));
    EXPECT_TRUE(mRequests.at(0).mCancelCaption.isEmpty());
}

TEST_F(ErrorDialog, AnExceptionEscapingAnEventHandlerIsReportedWithItsStack)
{
    try {
        throw std::bad_weak_ptr();
    } catch (...) {
        // Called inside the catch block, so the exception is still current, and the captured stack
        // includes this test.
        VoyentApplication::ReportCurrentException();
    }
    ASSERT_EQ(mRequests.size(), 1);
    EXPECT_TRUE(mRequests.at(0).mMessage.startsWith(kHead + "NIL\n\n- "));
    EXPECT_TRUE(mRequests.at(0).mMessage.contains("AnExceptionEscapingAnEventHandlerIsReportedWithItsStack"));
}
