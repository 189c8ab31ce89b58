#pragma once

#include "engine/ConvertItem.h"
#include "session/OptionBlockSession.h"
#include "session/SessionSides.h"

#include <memory>

namespace tarnwell {

class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TConvertSessionObjectFactory;
class TConvertTypeOptions;
class TDestOptions;
class TDestSetOptions;
class TItemMapOptions;
class TSourceOptions;
class TSourceSetOptions;

// One conversion job: the convert type and the blocks every kind has (source set, destination
// set, item map, rows selection, error and log settings), kept and stored in that order. It
// yields its items one at a time through its one convert item.
class TConvertSession : public OptionBlockSession {
public:
    // The blocks come from the factory by the shape of the conversion, made for the sides; the
    // options are copied.
    TConvertSession(TConvertSessionObjectFactory& factory, const TConvertTypeOptions& options,
                    const SessionSides& sides);
    // A session of the given set and item-map blocks, for a caller that makes them itself; a
    // new session of the same kind gets its blocks for the sides.
    TConvertSession(TConvertSessionObjectFactory& factory, const TConvertTypeOptions& options,
                    std::unique_ptr<TDataConvertModel> sourceSet,
                    std::unique_ptr<TDataConvertModel> destSet,
                    std::unique_ptr<TDataConvertModel> itemMap, const SessionSides& sides = {});
    ~TConvertSession() override;

    // The section defaults to "Convert"; a convert type still empty after loading comes from
    // the file's extension.
    void LoadFromFile(const QString& fileName) override;
    // No file name, and no destination title or no item.
    bool IsEmpty() const override;
    std::unique_ptr<TTaskSession> NewOfSameKind() const override;
    // A session of this kind for other sides whose blocks are read from a file this one wrote
    // (WriteToFile); it leaves the recent lists alone. Its blocks may read their database while
    // they load: the sides' connections are open.
    std::unique_ptr<TConvertSession> CopyFor(const SessionSides& sides,
                                             const QString& writtenFile) const;
    const SessionSides& Sides() const { return sides_; }
    // "From : " + source set title + CR LF + "To : " + destination set title.
    QString Describe() const override;

    int ItemCount() const;
    // Points the blocks and the item at item i.
    void ConfigOne(int index);
    bool WritesData() const;
    void AfterConvertOne(int index);
    QString SourceItemName() const;
    QString DestItemName() const;

    TConvertTypeOptions& ConvertTypeOptions() const { return *convertType_; }
    TSourceSetOptions& SourceSet() const { return *sourceSet_; }
    TDestSetOptions& DestSet() const { return *destSet_; }
    TItemMapOptions& ItemMap() const { return *itemMap_; }
    TConvertRowsSelectOptions& RowsSelect() const { return *rowsSelect_; }
    TConvertMiscOptions& Misc() const { return *misc_; }
    TConvertItem& Item() { return item_; }
    // The current item's source and destination blocks.
    TSourceOptions& CurrentSource() const;
    TDestOptions& CurrentDest() const;

private:
    TConvertSessionObjectFactory* factory_;
    SessionSides sides_;
    TConvertTypeOptions* convertType_ = nullptr;
    TSourceSetOptions* sourceSet_ = nullptr;
    TDestSetOptions* destSet_ = nullptr;
    TItemMapOptions* itemMap_ = nullptr;
    TConvertRowsSelectOptions* rowsSelect_ = nullptr;
    TConvertMiscOptions* misc_ = nullptr;
    TConvertItem item_;
};

} // namespace tarnwell
