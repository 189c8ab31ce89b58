#pragma once

#include "session/ConvertSessionObjectFactory.h"

namespace tarnwell {

// The product's conversion kinds: one table, one query, similar tables into one table, and
// tables into tables, each from the source database into the target database.
class TPairlinkSessionObjectFactory : public TConvertSessionObjectFactory {
public:
    TPairlinkSessionObjectFactory();

    // Only the kind "TableSet"; any other raises the operation's message followed by the kind.
    std::unique_ptr<TObject> NewItemMapSourceColumnOptions(const QString& kind) override;
    std::unique_ptr<TObject> NewItemMapDestColumnOptions(const QString& kind) override;

protected:
    void RegisterExtensions() override;
    void RegisterFileSettings() override;
    void RegisterClasses() override;
};

} // namespace tarnwell
