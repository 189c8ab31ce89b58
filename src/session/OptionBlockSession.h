#pragma once

#include "session/DataConvertModel.h"
#include "session/TaskSession.h"

#include <memory>
#include <vector>

namespace tarnwell {

// The file side of a session made of option blocks: the blocks, owned and kept in order, all
// write into the session's one section and load from one parse of the file. A convert session
// derives from it and adds its blocks in its own order.
class OptionBlockSession : public TTaskSession {
public:
    // The backup and the recent list, then WriteToFile.
    void SaveToFile(const QString& fileName) override;
    // Every block in order into the section; no backup, no recent list.
    void WriteToFile(const QString& fileName) override;
    // The recent list, then every block in order reads the file (expanded to its full path)
    // and finishes with AfterLoad.
    void LoadFromFile(const QString& fileName) override;
    // Same block count, and every block SameAs the block at its position.
    bool SameAs(const TTaskSession& other) const override;

    qsizetype BlockCount() const { return static_cast<qsizetype>(blocks_.size()); }
    TDataConvertModel& Block(qsizetype index) const { return *blocks_.at(index); }

protected:
    // Appends a block; the session frees it.
    TDataConvertModel& AddBlock(std::unique_ptr<TDataConvertModel> block);

private:
    std::vector<std::unique_ptr<TDataConvertModel>> blocks_;
};

} // namespace tarnwell
