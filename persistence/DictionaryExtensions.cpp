/*
 * Marks integer keys as present in a shared dictionary.
 */
#include "persistence/DictionaryExtensions.h"

#include "persistence/AssertMessages.h"
#include "platform/AssertReporter.h"

namespace vy::DictionaryExtensions {

void AddIntKeys(const DictionaryPtr& dictionary, const QList<int>& keys)
{
    // A null dictionary is reported as an internal error and nothing is changed.
    if (!dictionary) {
        ReportAssertion(AssertMessages::InternalError(QStringLiteral("AddKeys can't be called with a nil Dictionary")));
        return;
    }
    for (const int key : keys)
        dictionary->SetValue(QVariant(key), QVariant(true));
}

} // namespace vy::DictionaryExtensions
