/*
 * Keeps the message as std::string; Message decodes it back from UTF-8.
 */
#include "persistence/PreferenceContractError.h"

namespace vy {

PreferenceContractError::PreferenceContractError(const QString& message)
    : std::runtime_error(message.toStdString())
{ }

} // namespace vy
