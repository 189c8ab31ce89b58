#pragma once

#include <QString>
#include <QStringList>

namespace tarnwell {

// The net service names defined by a tnsnames.ora text, in file order: lines starting with "#"
// are comments; a name is what stands at parenthesis depth 0 before "=", made of identifiers,
// numbers and "-", with a domain after "." kept except ".WORLD". Malformed text gives whatever
// names it yields, never an error.
QStringList ParseTnsNames(const QString& text);

} // namespace tarnwell
