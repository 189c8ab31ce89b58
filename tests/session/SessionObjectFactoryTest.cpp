/*
 * Tests the pairlink session object factory: which file names it takes as session files, the file
 * setting of a convert type, which block class it makes for each convert type and side type, and
 * the exact message of each lookup it cannot satisfy. It also checks that each block gets its
 * factory only from the SessionSides it is made with. TableSession builds a TableToTable session
 * by hand over a test SQLite database. SessionFileTest uses it to check loading a Windows file,
 * saving with a backup while keeping lines the blocks do not own, and WriteToFile leaving no
 * backup or recent-list entry.
 */
#include "access/Connection.h"
#include "app/DBKinds.h"
#include "db/DBObjectFactory.h"
#include "io/DBConvertObjectFactory.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/OptionBlockSession.h"
#include "session/PairlinkSessionObjectFactory.h"
#include "session/QuerySourceOptions.h"
#include "session/SourceSetOptions.h"
#include "session/TableSourceOptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

using test::ErrorOf;

// Extensions are compared with their letter case: a.ULD is not a session file, and neither is a
// name ending in .bak or a bare uld with no dot.
TEST(SessionObjectFactoryTest, KnowsTheFourExtensionsWithTheirCase) {
    TPairlinkSessionObjectFactory factory;
    const struct {
        QString file;
        bool session;
    } cases[] = {
        {u"/x/a.uld"_s, true}, {u"a.ulq"_s, true},      {u"a.uls"_s, true}, {u"b.ula"_s, true},
        {u"a.ULD"_s, false},   {u"a.uld.bak"_s, false}, {u"uld"_s, false},  {u"a.txt"_s, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(factory.IsSessionFile(c.file), c.session) << c.file.toStdString();
    }
    // The same case rule holds for the convert type lookup: .ULS gives an empty string.
    EXPECT_EQ(factory.GetConvertTypeByExt(u".uls"_s), u"TableSetToTable"_s);
    EXPECT_EQ(factory.GetConvertTypeByExt(u".ULS"_s), QString());
    const TSessionFileSetting setting = factory.GetFileSetting(u"TableSetToTableSet"_s);
    EXPECT_EQ(setting.RegistryKey, u"AllSessions"_s);
    EXPECT_EQ(setting.Filter, u"Batch Table Import Session(*.ula)|*.ula"_s);
    EXPECT_EQ(setting.DefaultExt, u"ula"_s);
    EXPECT_EQ(setting.Section, u"Load"_s);
    // A kind outside the four gets a setting with an empty Section.
    EXPECT_TRUE(factory.GetFileSetting(u"FileToTable"_s).Section.isEmpty());
}

TEST(SessionObjectFactoryTest, MakesSourceOptionsByKindAndReportsWhatItCannotMake) {
    TPairlinkSessionObjectFactory factory;
    const SessionSides none;
    EXPECT_EQ(factory.NewSourceOptions(u"Table"_s, none)->ClassName(), u"TTableSourceOptions"_s);
    // Table_Origin maps to the same class as Table.
    EXPECT_EQ(factory.NewSourceOptions(u"Table_Origin"_s, none)->ClassName(),
              u"TTableSourceOptions"_s);
    EXPECT_EQ(factory.NewSourceOptions(u"Query"_s, none)->ClassName(), u"TQuerySourceOptions"_s);
    // Class names from these lookups have no leading T, unlike ClassName() of a made block.
    EXPECT_EQ(factory.GetSourceClassName(u"Table"_s, u"SourceSetChoiceOptions"_s),
              u"SchemaChoiceOptions"_s);
    EXPECT_EQ(factory.GetDestClassName(u"Table"_s, u"DestSetContainOptions"_s),
              u"SchemaContainOptions"_s);
    // The qualified form is U plus the bare name, a dot, then T plus the name, e.g.
    // TableSourceOptions becomes UTableSourceOptions.TTableSourceOptions.
    EXPECT_EQ(TConvertSessionObjectFactory::QualifiedClassName(u"TableSourceOptions"_s),
              u"UTableSourceOptions.TTableSourceOptions"_s);

    // Each call must fail with a message naming the method and the key it could not find; ErrorOf
    // returns that message for the test to compare.
    const struct {
        std::function<void()> call;
        QString message;
    } cases[] = {
        {[&] { factory.NewSourceOptions(u"Csv"_s, none); },
         u"TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error "
         "SourceType/ClassType: Csv/SourceOptions"_s},
        {[&] { factory.NewDestOptions(u"Query"_s, none); },
         u"TConvertSessionObjectFactory.GetDestTypeClass TryGetValue False Error "
         "DestType/ClassType: Query/DestOptions"_s},
        {[&] { factory.NewSourceSetChoiceOptions(u"Query"_s, none); },
         u"TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error "
         "SourceType/ClassType: Query/SourceSetChoiceOptions"_s},
        // The window's roles are no rows of the session's tables.
        {[&] { factory.GetSourceClassName(u"Table"_s, u"SourceUIPackage"_s); },
         u"TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error "
         "SourceType/ClassType: Table/SourceUIPackage"_s},
        // Classes of the floors above that this program does not build are lookup errors too.
        {[&] { factory.NewExecutor(QString()); },
         u"TConvertSessionObjectFactory.GetClass TryGetValue False Error ClassType: "
         "TConvertSessionExecutor"_s},
        {[&] { factory.NewItemMapSourceColumnOptions(u"Table"_s); },
         u"TPairlinkSessionObjectFactory.NewItemMapSourceColumnOptions Error SourceType: Table"_s},
        {[&] { factory.NewItemMapDestColumnOptions(u"Query"_s); },
         u"TPairlinkSessionObjectFactory.NewItemMapDestColumnOptions Error DestType: Query"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf(c.call), c.message);
    }
}

// One-table sources get the 1-item set classes and set sources get the N-item ones; the map is
// 1To1, NTo1 or NToN to match. Every destination here is a table.
TEST(SessionObjectFactoryTest, MakesTheBlocksOfEachKindByItsShape) {
    TPairlinkSessionObjectFactory factory;
    const struct {
        QString convertType, sourceSet, source, destSet, dest, itemMap;
    } cases[] = {
        {u"TableToTable"_s, u"T1ItemSourceSetOptions"_s, u"TTableSourceOptions"_s,
         u"T1ItemDestSetOptions"_s, u"TTableDestOptions"_s, u"T1To1ItemMapOptions"_s},
        {u"QueryToTable"_s, u"T1ItemSourceSetOptions"_s, u"TQuerySourceOptions"_s,
         u"T1ItemDestSetOptions"_s, u"TTableDestOptions"_s, u"T1To1ItemMapOptions"_s},
        {u"TableSetToTable"_s, u"TNItemSourceSetOptions"_s, u"TTableSourceOptions"_s,
         u"T1ItemDestSetOptions"_s, u"TTableDestOptions"_s, u"TNTo1ItemMapOptions"_s},
        {u"TableSetToTableSet"_s, u"TNItemSourceSetOptions"_s, u"TTableSourceOptions"_s,
         u"TNItemDestSetOptions"_s, u"TTableDestOptions"_s, u"TNToNItemMapOptions"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.convertType.toStdString());
        const auto options = TConvertTypeOptions::CreateFromConvertType(c.convertType);
        const auto sourceSet = factory.NewSourceSetOptions(*options, {});
        const auto destSet = factory.NewDestSetOptions(*options, {});
        EXPECT_EQ(sourceSet->ClassName(), c.sourceSet);
        EXPECT_EQ(destSet->ClassName(), c.destSet);
        EXPECT_EQ(factory.NewItemMapOptions(*options, {})->ClassName(), c.itemMap);
        const auto& sources = dynamic_cast<const TSourceSetOptions&>(*sourceSet);
        EXPECT_EQ(sources.Source().Block().ClassName(), c.source);
        EXPECT_EQ(dynamic_cast<const TDestSetOptions&>(*destSet).Dest().ClassName(), c.dest);
        // Only N-item source sets have a choice block and a set type. The source block inside them
        // carries the same set type: SetTypeNToN for set-to-set, SetTypeNTo1 otherwise.
        if (const auto* set = dynamic_cast<const TNItemSourceSetOptions*>(&sources)) {
            EXPECT_EQ(set->Choice().ClassName(), u"TSchemaChoiceOptions"_s);
            EXPECT_EQ(set->SetType(), options->IsNToN() ? u"SetTypeNToN"_s : u"SetTypeNTo1"_s);
            EXPECT_EQ(set->Source().Block().SetType, set->SetType());
        }
        if (const auto* set = dynamic_cast<const TNItemDestSetOptions*>(destSet.get())) {
            EXPECT_EQ(set->Contain().ClassName(), u"TSchemaContainOptions"_s);
        }
    }
}

// Each block reads from or loads into the side it was made for; nothing else tells it one.
TEST(SessionObjectFactoryTest, MakesEachBlockForTheSidesItIsGiven) {
    // A plain TEST has no suite setup, so the kinds are registered here before the SQLite
    // factories are built.
    RegisterDatabaseKinds();
    TDBObjectFactory source{u"SQLite"_s};
    TDBObjectFactory target{u"SQLite"_s};
    TDBConvertObjectFactory convert;
    const SessionSides sides{.Source = &source, .SourceConvert = &convert, .Target = &target};
    TPairlinkSessionObjectFactory factory;
    const auto options = TConvertTypeOptions::CreateFromConvertType(u"TableSetToTableSet"_s);

    // Checks the source, the schema choice, the destination and the schema container, each against
    // the factory of its own side.
    const auto sourceSet = factory.NewSourceSetOptions(*options, sides);
    EXPECT_EQ(sourceSet->Source().Block().SourceFactory(), &source);
    const auto& choice = dynamic_cast<const TSchemaChoiceOptions&>(
        dynamic_cast<const TNItemSourceSetOptions&>(*sourceSet).Choice());
    EXPECT_EQ(choice.Factory, &source);
    const auto destSet = factory.NewDestSetOptions(*options, sides);
    EXPECT_EQ(dynamic_cast<const TTableDestOptions&>(destSet->Dest()).Factory(), &target);
    const auto& contain = dynamic_cast<const TSchemaContainOptions&>(
        dynamic_cast<const TNItemDestSetOptions&>(*destSet).Contain());
    EXPECT_EQ(contain.Factory(), &target);

    for (const QString& kind : {u"Table"_s, u"Query"_s}) {
        EXPECT_EQ(factory.NewSourceOptions(kind, sides)->SourceFactory(), &source);
        // With empty sides the source has a null factory, so its factory comes from the argument
        // and not from a default.
        EXPECT_EQ(factory.NewSourceOptions(kind, {})->SourceFactory(), nullptr);
    }
}

// A single table into a destination set has no set or map classes. Each of the three builders
// fails with the type block's Describe text in its message.
TEST(SessionObjectFactoryTest, ASetDestinationWithOneSourceHasNoShape) {
    TPairlinkSessionObjectFactory factory;
    const auto options = TConvertTypeOptions::CreateFromConvertType(u"TableToTableSet"_s);
    const QString describe = options->Describe();
    const struct {
        std::function<void()> call;
        QString operation;
    } cases[] = {
        {[&] { factory.NewSourceSetOptions(*options, {}); }, u"NewSourceSetOptions"_s},
        {[&] { factory.NewDestSetOptions(*options, {}); }, u"NewDestSetOptions"_s},
        {[&] { factory.NewItemMapOptions(*options, {}); }, u"NewItemMapOptions"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf(c.call), u"TConvertSessionObjectFactory."_s + c.operation +
                                       u" Error ConvertTypeOptions: "_s + describe);
    }
}

// The file holds only an empty line, and loading fails on the TConvertSession class lookup, which
// this factory cannot satisfy.
TEST(SessionObjectFactoryTest, LoadingNeedsTheConvertSessionClass) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"a.ulq"_s);
    test::WriteBytes(file, "\r\n");
    TPairlinkSessionObjectFactory factory;
    EXPECT_EQ(ErrorOf([&] { factory.LoadSession(file, {}); }),
              u"TConvertSessionObjectFactory.GetClass TryGetValue False Error ClassType: "
              "TConvertSession"_s);
}

// A session of real blocks, as a convert session holds them, over a source database made by the
// test.
class TableSession : public OptionBlockSession {
public:
    // Unlike KindSession, blocks are made directly, not by the factory. static_cast suits here
    // because each AddBlock result is the block just passed in.
    TableSession(TDBObjectFactory* factory, TDBConvertObjectFactory* convert)
        : factory_(factory), convert_(convert) {
        // A recent list of its own, apart from the other tests' lists.
        SetFileSetting({u"SessionFileTestSessions"_s, u"Import From Table Session(*.uld)|*.uld"_s,
                        u"uld"_s, u"Load"_s});
        type = static_cast<TConvertTypeOptions*>(
            &AddBlock(TConvertTypeOptions::CreateFromConvertType(u"TableToTable"_s)));
        auto table = std::make_unique<TTableSourceOptions>();
        // The table source reads through the fixture's factory and convert factory; both are raw
        // pointers that the fixture owns.
        table->SetSourceSide(factory, convert);
        source = static_cast<TTableSourceOptions*>(&AddBlock(std::move(table)));
        rows = static_cast<TConvertRowsSelectOptions*>(
            &AddBlock(std::make_unique<TConvertRowsSelectOptions>()));
        misc =
            static_cast<TConvertMiscOptions*>(&AddBlock(std::make_unique<TConvertMiscOptions>()));
    }
    // Empty only with no file name and no table name, which is the state of a new session before
    // any setter is called.
    bool IsEmpty() const override { return FileName().isEmpty() && source->TableName().isEmpty(); }
    std::unique_ptr<TTaskSession> NewOfSameKind() const override {
        return std::make_unique<TableSession>(factory_, convert_);
    }
    // Built from the source title alone, e.g. the table name once one is set.
    QString Describe() const override { return u"From : "_s + source->SourceTitle(); }

    TConvertTypeOptions* type;
    TTableSourceOptions* source;
    TConvertRowsSelectOptions* rows;
    TConvertMiscOptions* misc;

private:
    TDBObjectFactory* factory_;
    TDBConvertObjectFactory* convert_;
};

class SessionFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }

    // Creates source.db in the temporary directory with an items table of two columns, and gives
    // the convert factory the same connection.
    void SetUp() override {
        access::Connection* connection = factory.GetConnection();
        connection->SetDatabase(dir.filePath(u"source.db"_s));
        connection->SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
        connection->Open();
        connection->ExecSql(u"create table items (ID integer, NAME text)"_s);
        convert.SetConnection(connection);
    }

    QTemporaryDir dir;
    TDBObjectFactory factory{u"SQLite"_s};
    TDBConvertObjectFactory convert;
};

TEST_F(SessionFileTest, AWindowsFileLoadsAndSavesBackWithItsOtherLinesAndABackup) {
    const QString file = dir.filePath(u"t.uld"_s);
    // A comment line before the section, keys in other letter cases, the older keys Schema and
    // Table, and a second section: the blocks read the keys they know, and the save must keep the
    // rest.
    const QByteArray written =
        "\xEF\xBB\xBF; made on Windows\r\n[load]\r\nconverttype=TableToTable\r\n"
        "SOURCETYPE=Table\r\nDestType=Table\r\nSchema=main\r\nTable=items\r\n"
        "Columns=2\r\nloadrowstype=PART\r\nLoadRows=5\r\nOldKey=kept\r\n"
        "[TargetDB]\r\nDBType=SQLite\r\n";
    test::WriteBytes(file, written);
    TableSession session(&factory, &convert);
    session.LoadFromFile(file);
    EXPECT_EQ(session.type->SourceType, u"Table"_s);
    EXPECT_EQ(session.source->SchemaName(), u"main"_s);
    EXPECT_EQ(session.source->TableName(), u"items"_s);
    // The stored 2 is one-based and reads back as the zero-based index "1".
    EXPECT_EQ(session.source->Columns, QStringList{u"1"_s});
    // The file has no names; ID and NAME come from the source table at load.
    EXPECT_EQ(session.source->OriginColumnNames, (QStringList{u"ID"_s, u"NAME"_s}));
    EXPECT_EQ(session.rows->LoadRowsType, u"PART"_s);
    // With no ErrorsToAllow key in the file the misc block holds 50.
    EXPECT_EQ(session.misc->ErrorsToAllow, 50);
    // Loading puts the file at the front of the session's recent list.
    EXPECT_EQ(session.RecentList().Items().value(0), file);
    EXPECT_FALSE(session.IsChanged());

    session.misc->ErrorsToAllow = 7;
    // Changing a block field is enough to mark the session changed.
    EXPECT_TRUE(session.IsChanged());
    session.SaveToFile(file);
    EXPECT_EQ(test::ReadBytes(file + u".bak"_s), written);
    const QByteArray saved = test::ReadBytes(file);
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF; made on Windows\r\n[load]\r\n"))
        << saved.constData();
    // The older keys stay as they were and SourceSchema is added beside them, so a reader that
    // knows only one form still finds its key.
    EXPECT_TRUE(saved.contains("Schema=main\r\nTable=items\r\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("OldKey=kept\r\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("SourceSchema=main\r\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("ErrorsToAllow=7\r\n")) << saved.constData();
    // The section the blocks do not read is kept and stays at the end.
    EXPECT_TRUE(saved.endsWith("[TargetDB]\r\nDBType=SQLite\r\n")) << saved.constData();

    TableSession again(&factory, &convert);
    again.LoadFromFile(file);
    EXPECT_TRUE(again.SameAs(session));
    // Saving clears the changed state of the saved session.
    EXPECT_FALSE(session.IsChanged());
}

// A session never loaded or saved counts as changed, and with no table name and no file it is
// empty.
TEST_F(SessionFileTest, WriteToFileMakesNoBackupAndANewSessionIsChanged) {
    TableSession session(&factory, &convert);
    EXPECT_TRUE(session.IsChanged());
    EXPECT_TRUE(session.IsEmpty());
    session.source->SetTableName(u"items"_s);
    const QString file = dir.filePath(u"w.uld"_s);
    test::WriteBytes(file, "\r\n");
    session.WriteToFile(file);
    // WriteToFile, unlike SaveToFile, leaves no backup, no recent-list entry and no file name on
    // the session.
    EXPECT_FALSE(QFile::exists(file + u".bak"_s));
    EXPECT_FALSE(session.RecentList().Items().contains(file));
    EXPECT_TRUE(session.FileName().isEmpty());

    TableSession loaded(&factory, &convert);
    loaded.LoadFromFile(file);
    EXPECT_TRUE(loaded.SameAs(session));
    EXPECT_EQ(loaded.Section(), u"Load"_s);
    loaded.rows->SkipRows = 1;
    // SkipRows belongs to the rows-select block, so SameAs compares that block too.
    EXPECT_FALSE(loaded.SameAs(session));
}

} // namespace
} // namespace tarnwell
