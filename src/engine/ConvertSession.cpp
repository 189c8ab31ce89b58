/*
 * Builds a conversion session from a factory and hands its six blocks to the base session. The
 * constructor checks that each block the factory made has the expected class and links the item
 * map to the source and destination sets. It keeps typed pointers to the blocks before passing
 * ownership to AddBlock in a fixed order. Loading fills an empty convert type from the file
 * extension. A caller runs each item through ConfigOne, reads the current source and destination
 * blocks and the one convert item, then calls AfterConvertOne.
 */
#include "engine/ConvertSession.h"

#include "base/Exception.h"
#include "base/Logger.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/ConvertSessionObjectFactory.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/ItemSource.h"
#include "session/SourceOptions.h"
#include "session/SourceSetOptions.h"

#include <QFileInfo>

namespace tarnwell {

namespace {

// The factory's block as the class the session needs.
template <class T> T* Expect(std::unique_ptr<TDataConvertModel>& block, const char* role) {
    // The cast of an empty pointer also yields null, so a missing block throws too, named as
    // "nothing".
    auto* typed = dynamic_cast<T*>(block.get());
    if (typed == nullptr) {
        throw Exception(QStringLiteral("TConvertSession: the factory's %1 is a %2")
                            .arg(QLatin1StringView(role),
                                 block ? block->ClassName() : QStringLiteral("nothing")));
    }
    // The pointer is not an owner: the unique_ptr keeps the block until the constructor moves it
    // into AddBlock, so the pointer lives as long as the session's blocks.
    return typed;
}

} // namespace

// The factory makes the three set blocks from the options and sides before the delegating
// constructor checks their classes.
TConvertSession::TConvertSession(TConvertSessionObjectFactory& factory,
                                 const TConvertTypeOptions& options, const SessionSides& sides)
    : TConvertSession(factory, options, factory.NewSourceSetOptions(options, sides),
                      factory.NewDestSetOptions(options, sides),
                      factory.NewItemMapOptions(options, sides), sides) {}

TConvertSession::TConvertSession(TConvertSessionObjectFactory& factory,
                                 const TConvertTypeOptions& options,
                                 std::unique_ptr<TDataConvertModel> sourceSet,
                                 std::unique_ptr<TDataConvertModel> destSet,
                                 std::unique_ptr<TDataConvertModel> itemMap,
                                 const SessionSides& sides)
    : factory_(&factory), sides_(sides) {
    // The session works on its own copy, so later changes to its convert type leave the caller's
    // options untouched.
    std::unique_ptr<TDataConvertModel> convertType = TConvertTypeOptions::Clone(options);
    convertType_ = Expect<TConvertTypeOptions>(convertType, "convert type options");
    sourceSet_ = Expect<TSourceSetOptions>(sourceSet, "source set");
    destSet_ = Expect<TDestSetOptions>(destSet, "destination set");
    itemMap_ = Expect<TItemMapOptions>(itemMap, "item map");
    // The item map is linked to both sets while their typed pointers are at hand. Moving the
    // unique_ptrs below does not move the objects, so the links stay valid.
    itemMap_->SetSourceSet(sourceSet_);
    itemMap_->SetDestSet(destSet_);
    auto rowsSelect = std::make_unique<TConvertRowsSelectOptions>();
    // Each raw pointer is taken before the move into AddBlock, which leaves the local unique_ptr
    // empty.
    rowsSelect_ = rowsSelect.get();
    auto misc = std::make_unique<TConvertMiscOptions>();
    misc_ = misc.get();

    // This order is the order in which blocks are kept and stored, and the order in which
    // ConfigOne logs them through Block(i).
    AddBlock(std::move(convertType));
    AddBlock(std::move(sourceSet));
    AddBlock(std::move(destSet));
    AddBlock(std::move(itemMap));
    AddBlock(std::move(rowsSelect));
    AddBlock(std::move(misc));
}

TConvertSession::~TConvertSession() = default;

void TConvertSession::LoadFromFile(const QString& fileName) {
    OptionBlockSession::LoadFromFile(fileName);
    // A type set by the loaded file wins. Only an empty one is derived: "job.csv" gives ".csv",
    // and "a.tar.gz" gives ".gz", since suffix() is the part after the last dot.
    if (convertType_->ConvertType.isEmpty()) {
        const QString suffix = QFileInfo(fileName).suffix();
        if (!suffix.isEmpty()) {
            convertType_->ConvertType = factory_->GetConvertTypeByExt(QLatin1Char('.') + suffix);
        }
    }
}

// A session tied to a file is never empty; otherwise it is empty when the destination has no title
// or the item map has no item.
bool TConvertSession::IsEmpty() const {
    if (!FileName().isEmpty()) {
        return false;
    }
    return destSet_->SetTitle().isEmpty() || ItemCount() == 0;
}

std::unique_ptr<TTaskSession> TConvertSession::NewOfSameKind() const {
    const std::unique_ptr<TConvertTypeOptions> options = TConvertTypeOptions::Clone(*convertType_);
    return factory_->NewSession(*options, sides_);
}

std::unique_ptr<TConvertSession> TConvertSession::CopyFor(const SessionSides& sides,
                                                          const QString& writtenFile) const {
    // The cast is checked before release(), so on a throw `made` still owns the session and
    // deletes it; after release the same object passes to `owned` with one owner.
    std::unique_ptr<TTaskSession> made = factory_->NewSession(*convertType_, sides);
    auto* copy = dynamic_cast<TConvertSession*>(made.get());
    if (copy == nullptr) {
        throw InvalidCastError();
    }
    made.release();
    std::unique_ptr<TConvertSession> owned(copy);
    // This is set before loading, so LoadFromFile on the copy leaves the recent lists alone.
    owned->SetKeepsRecentList(false);
    owned->LoadFromFile(writtenFile);
    return owned;
}

QString TConvertSession::Describe() const {
    return QStringLiteral("From : ") + sourceSet_->SetTitle() + QStringLiteral("\r\n") +
           QStringLiteral("To : ") + destSet_->SetTitle();
}

int TConvertSession::ItemCount() const {
    return itemMap_->ItemCount();
}

TSourceOptions& TConvertSession::CurrentSource() const {
    return sourceSet_->Source().Block();
}

TDestOptions& TConvertSession::CurrentDest() const {
    return destSet_->Dest();
}

void TConvertSession::ConfigOne(int index) {
    // The item map moves to item `index` first, so the block descriptions logged next and the
    // pointers stored in item_ are those of this item.
    itemMap_->ConfigItem(index);
    TLogger& log = TLog::GetLogger();
    for (qsizetype i = 0; i < BlockCount(); ++i) {
        log.Debug(Block(i).Describe());
    }
    // With one item, IsMulti is false; with 0 or 1 items it is false as well.
    item_.IsMulti = ItemCount() > 1;
    item_.SourceOptions = &CurrentSource();
    item_.DestOptions = &CurrentDest();
    item_.RowsSelect = rowsSelect_;
    item_.Misc = misc_;
    // The log file check against a source data file does not arise: sources are databases.
}

bool TConvertSession::WritesData() const {
    return CurrentDest().WritesData();
}

void TConvertSession::AfterConvertOne(int index) {
    itemMap_->AfterConvertItem(index);
}

QString TConvertSession::SourceItemName() const {
    return CurrentSource().SourceObjectName();
}

QString TConvertSession::DestItemName() const {
    return CurrentDest().DestObjectName();
}

} // namespace tarnwell
