/*
 * Raises the session object factory's lookup failures as Exception, with the message built from
 * the class name, or from the side, the failure, the kind and the role.
 */
#include "session/KindClassTable.h"

#include "base/Exception.h"

using namespace Qt::StringLiterals;

namespace tarnwell {

void ThrowUnknownClass(const QString& className) {
    throw Exception(u"TConvertSessionObjectFactory.GetClass TryGetValue False Error ClassType: "_s +
                    className);
}

void ThrowRowLookup(const QString& side, const QString& failure, const QString& kind,
                    const QString& role) {
    throw Exception(u"TConvertSessionObjectFactory.Get"_s + side + u"TypeClass "_s + failure +
                    u" Error "_s + side + u"Type/ClassType: "_s + kind + u'/' + role);
}

} // namespace tarnwell
