// The XML toolkit on any text: finding tags and regions, reading attributes
// of every kind, and decoding and encoding character entities.
#include "persistence/XMLToolbox.h"

#include <cstdint>
#include <cstdlib>

using namespace vy;
using namespace vy::XMLToolbox;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& name : { QStringLiteral("Point"), QStringLiteral("Label"), QStringLiteral("Layer") }) {
        int pos = 0;
        for (int i = 0; i < 64; ++i) {
            const QString region = GetXMLTagRegion(text, name, pos, i % 2 == 0);
            if (region.isEmpty())
                break;
        }
        pos = 0;
        const QString tag = GetXMLTag(text, name, pos);
        GetXMLTagLen(text, GetXMLTagPos(text, name, 1));
        GetXMLParamString(tag, QStringLiteral("x"), QString());
        GetXMLParamNumber(tag, QStringLiteral("x"), 0);
        GetXMLParamBoolean(tag, QStringLiteral("bold"), false);
        GetXMLParamColor(tag, QStringLiteral("color"), QColor(Qt::black));
    }
    GetNumberCore(text, 3);
    GetBooleanCore(text, true);
    GetColorCore(text, QColor(Qt::red));

    const QString decoded = XMLDecode(text);
    // What is encoded decodes to itself, but for line ends (LF becomes CR) and
    // NUL, which no reference may bring back.
    QString plain = decoded;
    plain.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    plain.remove(QChar(0));
    if (XMLDecode(XMLEncode(plain)) != plain)
        std::abort();
    XMLEncode(decoded, true);
    MakeXMLTagCore(QStringLiteral("Label"), { QStringLiteral("font"), XMLEncode(decoded) }) + decoded
        + MakeXMLEndTag(QStringLiteral("Label"));
    return 0;
}
