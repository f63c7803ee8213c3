#pragma once

#include <QString>

// The texts of the two internal-error boxes, so every caller words them alike.
// The boxes themselves are shown by whatever ReportAssertion has installed.
namespace vy::AssertMessages {

// Where users are asked to write about internal errors.
QString SupportAddress();

// The box of a failed check that the program carries on from:
// "Internal Error: Please report ..." + CR + code.
QString InternalError(const QString& code);

// The box of a failed check whose caller acts on the result:
// "Internal Error: Please send an email to <address> describing ..." + line end + code.
QString FailedAssertion(const QString& code);

// Shows FailedAssertion(code) when condition is false; returns condition.
bool AssertWithResult(bool condition, const QString& code);

} // namespace vy::AssertMessages
