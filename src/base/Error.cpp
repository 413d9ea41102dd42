/*
 * Gives cancellation its fixed kind and text, and turns caught exceptions into one line.
 */
#include "base/Error.h"

#include <QCoreApplication>

namespace scrivo {

CancelledError::CancelledError()
    : ScrivoError(ErrorKind::cancelled, QCoreApplication::translate("Error", "The operation was cancelled."))
{
}

QString describeError(const std::exception_ptr &error)
{
    try {
        // Needs a non-null pointer. ScrivoError is caught before std::exception, its base, to keep
        // the QString description.
        std::rethrow_exception(error);
    } catch (const ScrivoError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QCoreApplication::translate("Error", "An unknown error occurred.");
    }
}

} // namespace scrivo
