/*
 * Sets up the base conversion-session factory for four conversion kinds. It maps session file
 * extensions to kind names and gives each kind its file settings. It also fills tables that lead
 * from a kind string to an option-block class name, and from that name to a builder that binds the
 * new block to the database sides of a session. The three Register overrides only insert into the
 * base's maps and tables. The item-map column options are built by class name, and only for the
 * kind "TableSet".
 */
#include "session/PairlinkSessionObjectFactory.h"

#include "base/Exception.h"
#include "session/DestSetOptions.h"
#include "session/QuerySourceOptions.h"
#include "session/SourceSetOptions.h"
#include "session/TableSourceOptions.h"

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

// Builds the named class through the base factory's creation by name, with no arguments, and only
// for the kind "TableSet". Any other kind throws the caller's message with the kind appended, for
// example "... Error SourceType: Query".
std::unique_ptr<TObject> OnlyTableSet(const QString& kind, const QString& className,
                                      const QString& message) {
    if (kind != u"TableSet"_s) {
        throw Exception(message + kind);
    }
    return TConvertSessionObjectFactory::CreateClassWithArgs(className, {});
}

// A source block reads from the source side.
template <class T>
std::unique_ptr<TSourceOptions> SourceBlock(const QString&, const SessionSides& sides) {
    // Source blocks use only the source side and its convert objects; the target in sides is
    // ignored. Null pointers are stored as they are, and the block's Factory() or ConvertFactory()
    // throws "No source database for ..." on first use.
    auto block = std::make_unique<T>();
    block->SetSourceSide(sides.Source, sides.SourceConvert);
    return block;
}

} // namespace

TPairlinkSessionObjectFactory::TPairlinkSessionObjectFactory() {
    // Initialize runs from this constructor, where the object already has this class as its type,
    // so any virtual calls it makes reach this class's overrides.
    Initialize();
}

void TPairlinkSessionObjectFactory::RegisterExtensions() {
    // Keys carry the leading dot, as IsSessionFile compares extensions with the dot. Note that
    // ".uls" is the similar-tables-to-one-table kind and ".ula" the tables-to-tables kind.
    ExtensionMap().insert(u".uld"_s, u"TableToTable"_s);
    ExtensionMap().insert(u".ulq"_s, u"QueryToTable"_s);
    ExtensionMap().insert(u".uls"_s, u"TableSetToTable"_s);
    ExtensionMap().insert(u".ula"_s, u"TableSetToTableSet"_s);
}

// Each kind gets a name, a dialog filter as "description|pattern", the default extension without
// its dot, and the section "Load", the same text as LoadSectionName.
void TPairlinkSessionObjectFactory::RegisterFileSettings() {
    FileSettings().insert(
        u"TableToTable"_s,
        {u"TableSessions"_s, u"Import From Table Session(*.uld)|*.uld"_s, u"uld"_s, u"Load"_s});
    FileSettings().insert(
        u"QueryToTable"_s,
        {u"QuerySessions"_s, u"Import From Query Session(*.ulq)|*.ulq"_s, u"ulq"_s, u"Load"_s});
    FileSettings().insert(
        u"TableSetToTableSet"_s,
        {u"AllSessions"_s, u"Batch Table Import Session(*.ula)|*.ula"_s, u"ula"_s, u"Load"_s});
    FileSettings().insert(u"TableSetToTable"_s,
                          {u"SimilarTablesSessions"_s,
                           u"Similar Tables To 1 Table Import Session(*.uls)|*.uls"_s, u"uls"_s,
                           u"Load"_s});
}

void TPairlinkSessionObjectFactory::RegisterClasses() {
    // The option classes of each kind; the window's classes of the same kinds are rows of the
    // window's own factory.
    struct Row {
        QString kind, className;
    };
    // Four kinds share two classes: "Table_Origin" and "Table" both lead to TableSourceOptions,
    // and the two query kinds to QuerySourceOptions. A row names a class, and AddClass binds that
    // same text to a builder, so the two spellings must agree.
    const Row sources[] = {
        {u"Table_Origin"_s, u"TableSourceOptions"_s},
        {u"Query_Origin"_s, u"QuerySourceOptions"_s},
        {u"Table"_s, u"TableSourceOptions"_s},
        {u"Query"_s, u"QuerySourceOptions"_s},
    };
    for (const Row& row : sources) {
        SourceOptionsTable().AddRow(row.kind, row.className);
    }
    SourceOptionsTable().AddClass(u"TableSourceOptions"_s, SourceBlock<TTableSourceOptions>);
    SourceOptionsTable().AddClass(u"QuerySourceOptions"_s, SourceBlock<TQuerySourceOptions>);

    SourceSetChoiceTable().AddRow(u"Table"_s, u"SchemaChoiceOptions"_s);
    // The schema choice block gets only the source factory, not the convert objects, and it is not
    // given the target.
    SourceSetChoiceTable().AddClass(u"SchemaChoiceOptions"_s,
                                    [](const QString&, const SessionSides& sides) {
                                        auto choice = std::make_unique<TSchemaChoiceOptions>();
                                        choice->Factory = sides.Source;
                                        return choice;
                                    });

    DestOptionsTable().AddRow(u"Table"_s, u"TableDestOptions"_s);
    // Destination blocks receive the target side through their constructor, which may be null when
    // the session has no target.
    DestOptionsTable().AddClass(u"TableDestOptions"_s,
                                [](const QString&, const SessionSides& sides) {
                                    return std::make_unique<TTableDestOptions>(sides.Target);
                                });
    DestSetContainTable().AddRow(u"Table"_s, u"SchemaContainOptions"_s);
    DestSetContainTable().AddClass(u"SchemaContainOptions"_s,
                                   [](const QString&, const SessionSides& sides) {
                                       return std::make_unique<TSchemaContainOptions>(sides.Target);
                                   });
}

// Item-map source columns exist only for the set kind.
std::unique_ptr<TObject>
TPairlinkSessionObjectFactory::NewItemMapSourceColumnOptions(const QString& kind) {
    return OnlyTableSet(
        kind, u"TTableItemMapSourceColumnOptions"_s,
        u"TPairlinkSessionObjectFactory.NewItemMapSourceColumnOptions Error SourceType: "_s);
}

// The destination counterpart uses the same check, and its error text names DestType.
std::unique_ptr<TObject>
TPairlinkSessionObjectFactory::NewItemMapDestColumnOptions(const QString& kind) {
    return OnlyTableSet(
        kind, u"TTableItemMapDestColumnOptions"_s,
        u"TPairlinkSessionObjectFactory.NewItemMapDestColumnOptions Error DestType: "_s);
}

} // namespace tarnwell
