/*
 * Sorts a conversion's options into a shape by whether the source and destination kinds are sets.
 * It also maps a shape to a set type name or to one entry of a choice row. TryShapeOf tests the
 * three shapes in order, and ShapeOf turns "no shape" into the factory's error. One to one falls
 * through to an empty set type and to the OneToOne choice.
 */
#include "session/ConvertShape.h"

#include "base/Exception.h"
#include "session/ConvertTypeOptions.h"

using namespace Qt::StringLiterals;

namespace tarnwell {

std::optional<ConvertShape> TryShapeOf(const TConvertTypeOptions& options) {
    if (options.IsOneToOne()) {
        return ConvertShape::OneToOne;
    }
    if (options.IsNToOne()) {
        return ConvertShape::NToOne;
    }
    if (options.IsNToN()) {
        return ConvertShape::NToN;
    }
    return std::nullopt;
}

ConvertShape ShapeOf(const TConvertTypeOptions& options, const QString& operation) {
    if (const std::optional<ConvertShape> shape = TryShapeOf(options)) {
        return *shape;
    }
    // Only a set destination with a non-set source gets here, e.g. SourceType "Table" with
    // DestType "TableSet".
    throw Exception(u"TConvertSessionObjectFactory."_s + operation +
                    u" Error ConvertTypeOptions: "_s + options.Describe());
}

QString SetTypeOf(ConvertShape shape) {
    switch (shape) {
    case ConvertShape::NToOne:
        return u"SetTypeNTo1"_s;
    case ConvertShape::NToN:
        return u"SetTypeNToN"_s;
    case ConvertShape::OneToOne:
        break;
    }
    return QString();
}

const QString& ShapeChoice::Of(ConvertShape shape) const {
    switch (shape) {
    case ConvertShape::NToOne:
        return NToOne;
    case ConvertShape::NToN:
        return NToN;
    case ConvertShape::OneToOne:
        break;
    }
    return OneToOne;
}

} // namespace tarnwell
