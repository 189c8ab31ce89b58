/*
 * Opens a second set of database factories like a run's sides, each on a connection of its own,
 * and exposes them as a SessionSides whose pointers this object owns. When target and source are
 * the same object, one copy serves both.
 */
#include "engine/SideCopies.h"

#include "access/Connection.h"
#include "db/DBObjectFactory.h"

namespace tarnwell {

namespace {

std::unique_ptr<TDBObjectFactory> OpenedCopy(const TDBObjectFactory* side) {
    if (side == nullptr) {
        return nullptr;
    }
    std::unique_ptr<TDBObjectFactory> copy = side->NewSideLikeThis();
    copy->GetConnection()->Open();
    return copy;
}

} // namespace

SideCopies::SideCopies(const SessionSides& sides) {
    source_ = OpenedCopy(sides.Source);
    if (sides.Target != sides.Source) {
        target_ = OpenedCopy(sides.Target);
    }
    sourceConvert_.SetConnection(source_ ? source_->GetConnection() : nullptr);
    sides_.Source = source_.get();
    // There is a convert side only if the original had one, and it always works on the source
    // copy's connection.
    sides_.SourceConvert = sides.SourceConvert != nullptr ? &sourceConvert_ : nullptr;
    sides_.Target = sides.Target == sides.Source ? source_.get() : target_.get();
}

SideCopies::~SideCopies() = default;

} // namespace tarnwell
