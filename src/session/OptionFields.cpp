#include "session/OptionFields.h"

namespace tarnwell {

// Empty pieces are kept, so "a||b" gives "a", "" and "b".
QStringList SplitStoredList(const QString& value, QChar separator) {
    return value.trimmed().split(separator, Qt::KeepEmptyParts);
}

} // namespace tarnwell
