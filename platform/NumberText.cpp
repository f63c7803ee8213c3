/*
 * Parses and formats numbers without regard to the locale. Val copies a decimal prefix by hand
 * into an ASCII string and converts it with std::from_chars. The formatters build text with
 * std::to_chars, rounding and digit arithmetic.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vy {

double Val(const QString& text)
{
    // Take the longest prefix that looks like a decimal number.
    const QString t = text.trimmed();
    int i = 0;
    const int n = t.size();
    std::string s;
    // A plus sign is dropped because from_chars does not accept one: "+12abc" reads as 12.
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
        if (t[i] == u'-')
            s += '-';
        ++i;
    }
    bool digits = false;
    // Only ASCII digits are taken. isDigit alone also accepts digits of other scripts, which
    // cannot be copied as one char each.
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        s += char(t[i].unicode());
        ++i;
        digits = true;
    }
    if (i < n && t[i] == u'.') {
        std::string frac = ".";
        int j = i + 1;
        while (j < n && t[j].isDigit() && t[j].unicode() < 128) {
            frac += char(t[j].unicode());
            ++j;
        }
        // A point is taken with digits on either side: "5." reads 5 and ".5" reads 0.5, while "."
        // or ".x" leaves digits false and gives 0.
        if (frac.size() > 1 || digits) {
            s += frac;
            digits = digits || frac.size() > 1;
            i = j;
        }
    }
    if (!digits)
        return 0.0;
    // The exponent is added only if it has at least one digit, so "2e" and "2e+" read as 2.
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        std::string ex = "e";
        int j = i + 1;
        if (j < n && (t[j] == u'+' || t[j] == u'-')) {
            ex += char(t[j].unicode());
            ++j;
        }
        bool exDigits = false;
        while (j < n && t[j].isDigit() && t[j].unicode() < 128) {
            ex += char(t[j].unicode());
            ++j;
            exDigits = true;
        }
        if (exDigits)
            s += ex;
    }
    double value = 0.0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    // An out-of-range result gives infinity with the text's sign: "1e999" gives HUGE_VAL.
    if (res.ec == std::errc::result_out_of_range)
        return s.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    return res.ec == std::errc() ? value : 0.0;
}

// An empty text has no digits and is rejected. A second point gives false, as in "1.2.3", and so
// does a lone ".".
bool IsNumberText(const QString& text, bool real)
{
    bool digits = false;
    bool point = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (real && c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

QString RealToText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0.0)
        return QStringLiteral("0");
    char buf[400];
    const double mag = std::fabs(value);
    // Fixed notation is used between 1e-6 and 1e15, so ordinary values get no exponent. Outside
    // that range the shortest general form may use one, for example "1e+20".
    const auto fmt = (mag >= 1e15 || mag < 1e-6) ? std::chars_format::general : std::chars_format::fixed;
    const auto res = std::to_chars(buf, buf + sizeof buf, value, fmt);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

QString FormatHash(double value)
{
    if (!std::isfinite(value))
        return RealToText(value);
    // llround rounds halves away from zero: 2.5 gives "3" and -2.5 gives "-3".
    return QString::number(static_cast<long long>(std::llround(value)));
}

QString FormatZeros6(int64_t value)
{
    QString digits = QString::number(value < 0 ? -value : value);
    // Padding goes on the digits of the magnitude, before the sign is added: -42 gives "-000042".
    if (digits.size() < 6)
        digits = QString(6 - digits.size(), u'0') + digits;
    return value < 0 ? u'-' + digits : digits;
}

QString FormatHashDot0Hash(double value)
{
    if (!std::isfinite(value))
        return RealToText(value);
    // Rounding to hundredths first carries over correctly: 1.996 gives 200 hundredths, which
    // prints "2.0". A negative that rounds to zero, such as -0.001, prints ".0" with no minus.
    const long long hundredths = std::llround(std::fabs(value) * 100.0);
    const long long whole = hundredths / 100;
    const int cents = int(hundredths % 100);
    QString text = whole == 0 ? QString() : QString::number(whole);
    text += u'.';
    // The second decimal is written only when it is not zero: 0.25 gives ".25" and 0.5 gives ".5".
    text += QChar(u'0' + cents / 10);
    if (cents % 10 != 0)
        text += QChar(u'0' + cents % 10);
    if (value < 0 && hundredths != 0)
        text.prepend(u'-');
    return text;
}

} // namespace vy
