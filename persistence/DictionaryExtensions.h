#pragma once

#include "platform/Dictionary.h"

#include <QList>

namespace vy::DictionaryExtensions {

// Sets the value of each integer key to true; a number met twice stays one
// key. A missing dictionary is an internal error and nothing is added.
void AddIntKeys(const DictionaryPtr& dictionary, const QList<int>& keys);

} // namespace vy::DictionaryExtensions
