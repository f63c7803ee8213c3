#pragma once

#include "persistence/Preference.h"

namespace vy {

// The base of the types whose value text goes into the file as it is
// (integers, Booleans, colours: their texts hold no "&", "<" or ">").
class PreferenceNoEncoding : public Preference
{
public:
    using Preference::Preference;

    QString VirtualXMLEncode(const QString& text) const override { return text; }
    QString VirtualXMLDecode(const QString& text) const override { return text; }
};

} // namespace vy
