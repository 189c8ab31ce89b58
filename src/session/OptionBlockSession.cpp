/*
 * Keeps the session's owned option blocks in the order they were added. Saving runs the base
 * session's save and then has every block write into one section. Loading parses the file once,
 * and each block loads and then runs AfterLoad. Comparing goes block by block.
 */
#include "session/OptionBlockSession.h"

#include "base/MyIniFile.h"

namespace tarnwell {

TDataConvertModel& OptionBlockSession::AddBlock(std::unique_ptr<TDataConvertModel> block) {
    blocks_.push_back(std::move(block));
    // The returned reference stays valid as the vector grows, because only the unique_ptr moves
    // and the block itself stays in place.
    return *blocks_.back();
}

void OptionBlockSession::SaveToFile(const QString& fileName) {
    TTaskSession::SaveToFile(fileName);
    WriteToFile(fileName);
}

void OptionBlockSession::WriteToFile(const QString& fileName) {
    TMyIniFile ini(fileName);
    const QString section = Section();
    for (const auto& block : blocks_) {
        block->SaveToIni(ini, section);
    }
}

void OptionBlockSession::LoadFromFile(const QString& fileName) {
    TTaskSession::LoadFromFile(fileName);
    const TMyIniFile ini(TDataConvertModel::LoadPath(fileName));
    const QString section = Section();
    for (const auto& block : blocks_) {
        block->LoadFromIni(ini, section);
        block->AfterLoad();
    }
}

bool OptionBlockSession::SameAs(const TTaskSession& other) const {
    const auto* typed = dynamic_cast<const OptionBlockSession*>(&other);
    // A session of another class raises InvalidCastError rather than comparing false.
    if (typed == nullptr) {
        throw InvalidCastError();
    }
    if (typed->blocks_.size() != blocks_.size()) {
        return false;
    }
    for (size_t i = 0; i < blocks_.size(); ++i) {
        if (!blocks_[i]->SameAs(*typed->blocks_[i])) {
            return false;
        }
    }
    return true;
}

} // namespace tarnwell
