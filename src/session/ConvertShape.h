#pragma once

#include <optional>
#include <QString>

namespace tarnwell {

class TConvertTypeOptions;

// The shape of a conversion: one item to one, many source items into one destination, or
// many into as many. A set destination with a single source has none.
enum class ConvertShape { OneToOne, NToOne, NToN };

std::optional<ConvertShape> TryShapeOf(const TConvertTypeOptions& options);
// The shape, or "TConvertSessionObjectFactory." + operation + " Error ConvertTypeOptions: " +
// the options' description raised for none.
ConvertShape ShapeOf(const TConvertTypeOptions& options, const QString& operation);
// The set type of an N-item source set: "SetTypeNTo1" or "SetTypeNToN"; empty for one to one.
QString SetTypeOf(ConvertShape shape);

// A row of a choice table: the class made for each shape.
struct ShapeChoice {
    QString OneToOne;
    QString NToOne;
    QString NToN;

    const QString& Of(ConvertShape shape) const;
};

} // namespace tarnwell
