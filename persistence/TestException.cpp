/*
 * Wraps the message as a std::runtime_error, its what() text in UTF-8.
 */
#include "persistence/TestException.h"

namespace vy {

TestException::TestException(const QString& message)
    : std::runtime_error(message.toStdString())
{ }

} // namespace vy
