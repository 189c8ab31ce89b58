/*
 * Tests for the table-set blocks of a session. They cover the text forms of table and field maps,
 * the parsing of flags and load types, the schema choice and contain blocks, and the N-to-1 and
 * N-to-N item maps that send several source tables through one destination. The fixture opens two
 * SQLite files in the test folder: "s.db" as the source and "d.db" as the destination. NItemSource
 * builds a source set around a single TTableSourceOptions and keeps a raw pointer to it in
 * sourceView_, so tests can watch the table name and columns the map sets for each item. LoadNToN
 * ties a source set, a destination set and a map together, binds the map's destination side, and
 * loads all three from the same section.
 */
#include "access/Connection.h"
#include "app/DBKinds.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "io/DBConvertObjectFactory.h"
#include "io/DBWriter.h"
#include "io/TableStruct.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/SessionFileFixture.h"
#include "session/SourceOptionsItem.h"
#include "session/SourceSetOptions.h"
#include "session/TableSourceOptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// A source and a destination database file made by the test.
class TableSetTest : public test::SessionFileFixture {
protected:
    void SetUp() override {
        // Both factories are set up the same way, only the file name differs. CreateDatabase is
        // set before Open so that the files do not have to exist yet.
        for (TDBObjectFactory* side : {&source_, &dest_}) {
            access::Connection* connection = side->GetConnection();
            connection->SetDatabase(dir.filePath(side == &source_ ? u"s.db"_s : u"d.db"_s));
            connection->SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
            connection->Open();
        }
        // The convert factory shares the source connection, so the table source reads from s.db.
        sourceConvert_.SetConnection(source_.GetConnection());
    }
    QString Write(const QByteArray& content) {
        // Every file this fixture writes gets the name s.ula in the fixture's folder.
        return SessionFileFixture::Write(content, u"s.ula"_s);
    }
    std::unique_ptr<TNItemSourceSetOptions> NItemSource(const QString& setType) {
        auto table = std::make_unique<TTableSourceOptions>();
        table->SetSourceSide(&source_, &sourceConvert_);
        // The table is moved into the returned set, so sourceView_ stays valid only while that set
        // lives. Each call repoints it at the newest set's table.
        sourceView_ = table.get();
        auto choice = std::make_unique<TSchemaChoiceOptions>();
        choice->Factory = &source_;
        return std::make_unique<TNItemSourceSetOptions>(
            u"Table"_s, setType, std::make_unique<SourceOptionsItem>(std::move(table)),
            std::move(choice));
    }
    // The three blocks of a Tables-To-Tables session over the test's databases.
    struct NToNBlocks {
        std::unique_ptr<TNItemSourceSetOptions> SourceSet;
        std::unique_ptr<TNItemDestSetOptions> DestSet;
        // The map is held by value, unlike the two sets, and is tied to them by pointer in
        // LoadNToN.
        TNToNItemMapOptions Map;
    };
    // Made, tied together and to the destination, and loaded from the file's "Load" section.
    std::unique_ptr<NToNBlocks> LoadNToN(const QString& file) {
        // The blocks are returned through a unique_ptr, so the struct holding the map is never
        // moved after the map has been tied to the sets.
        auto blocks = std::make_unique<NToNBlocks>();
        blocks->SourceSet = NItemSource(TNItemSourceSetOptions::SetTypeNToN());
        blocks->DestSet = std::make_unique<TNItemDestSetOptions>(
            u"TableSet"_s, std::make_unique<TTableDestOptions>(&dest_),
            std::make_unique<TSchemaContainOptions>(&dest_));
        blocks->Map.SetSourceSet(blocks->SourceSet.get());
        blocks->Map.SetDestSet(blocks->DestSet.get());
        // The map is tied to both sets and bound to the destination before anything is loaded. It
        // is then loaded last, after both of its sets.
        blocks->Map.DestSide().Bind(&dest_);
        const TMyIniFile ini(file);
        blocks->SourceSet->LoadFromIni(ini, u"Load"_s);
        blocks->DestSet->LoadFromIni(ini, u"Load"_s);
        blocks->Map.LoadFromIni(ini, u"Load"_s);
        return blocks;
    }
    static qsizetype Count(const QList<QStringList>& rows) { return rows.size(); }

    // Members are initialised in declaration order, so RegisterDatabaseKinds runs before the two
    // "SQLite" factories below are constructed.
    bool registered_ = (RegisterDatabaseKinds(), true);
    TDBObjectFactory source_{u"SQLite"_s};
    TDBObjectFactory dest_{u"SQLite"_s};
    TDBConvertObjectFactory sourceConvert_;
    TTableSourceOptions* sourceView_ = nullptr;
};

TEST(ItemMapTextTest, TableMapsAndFieldsMapsComeBackAndReadOlderSeparators) {
    const QList<TItemMapItem> items = {
        {true, u"A"_s, u"To Be Created"_s}, {false, u"B"_s, u"B2"_s}, {true, u"C D"_s, u"x/y"_s}};
    // Each item is written as flag;source;destination, with true as -1 and false as 0, and items
    // are joined by "|".
    const QString text = WriteTableMapsText(items);
    EXPECT_EQ(text, u"-1;A;To Be Created|0;B;B2|-1;C D;x/y"_s);
    EXPECT_EQ(ReadTableMapsText(text), items);
    // The older separator "#" is read too, and so are the flags "True" and " 1" (with its leading
    // space).
    EXPECT_EQ(ReadTableMapsText(u"True#A#X| 1#B#Y"_s),
              (QList<TItemMapItem>{{true, u"A"_s, u"X"_s}, {true, u"B"_s, u"Y"_s}}));

    NameValueList maps;
    maps.SetValue(u"A"_s, u"-1;ID;ID;;-1|0;NOTE;;;0"_s);
    maps.SetValue(u"C D"_s, u"-1;X;Y;YYYY;0"_s);
    // Entries are joined by commas. The entry whose name contains a space ("C D=...") is written
    // inside double quotes.
    const QString mapsText = WriteFieldsMapsText(maps);
    EXPECT_EQ(mapsText, u"A=-1;ID;ID;;-1|0;NOTE;;;0,\"C D=-1;X;Y;YYYY;0\""_s);
    EXPECT_EQ(ReadFieldsMapsText(mapsText), maps);
    // A "#" in a field map is read back as ";".
    EXPECT_EQ(ReadFieldsMapsText(u"A=-1#ID#ID##0"_s).Value(u"A"_s), u"-1;ID;ID;;0"_s);
}

TEST(ItemMapTextTest, FlagsAreBooleansOrNumbersAndNothingElse) {
    const struct {
        const char* text;
        bool value;
    } accepted[] = {{"-1", true}, {"0", false},   {"TRUE", true}, {"false", false},
                    {"2", true},  {"0.0", false}, {"1.5", true}};
    for (const auto& c : accepted) {
        // Any nonzero number is true, including 2 and 1.5. Zero in any numeric form, such as 0.0,
        // is false. The words true and false are accepted in any case.
        EXPECT_EQ(ReadFlagText(QLatin1String(c.text)), c.value) << c.text;
    }
    // Empty text, "yes" and "x1" are all refused with the same message form.
    for (const char* refused : {"", "yes", "x1"}) {
        try {
            ReadFlagText(QLatin1String(refused));
            ADD_FAILURE() << refused;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(),
                      u"'"_s + QLatin1String(refused) + u"' is not a valid boolean value"_s);
        }
    }
    // An N-to-N session without "TableMaps" cannot load.
    EXPECT_ANY_THROW(ReadTableMapsText(QString()));
}

TEST_F(TableSetTest, BatchLoadTypeReadsZeroAsReplaceAndOneAsAppend) {
    const struct {
        const char* line;
        std::optional<LoadType> loadType;
    } cases[] = {{"LoadType=0\r\n", LoadType::Replace},
                 {"loadtype=1\r\n", LoadType::Append},
                 {"LoadType=Upsert\r\n", LoadType::Upsert},
                 {"LoadType=update\r\n", LoadType::Update},
                 {"LoadType=Struct Only\r\n", LoadType::StructOnly},
                 {"", std::nullopt}};
    for (const auto& c : cases) {
        TSchemaContainOptions contain;
        contain.LoadFromFile(Write(QByteArray("[LOAD]\r\nSchema=S\r\n") + c.line), u"Load"_s);
        EXPECT_EQ(contain.Batch.Load, c.loadType) << c.line;
        EXPECT_EQ(contain.Schema.SchemaName, u"S"_s);
        // Each load type, the unset one included, is saved to a fresh file and must load back
        // unchanged.
        const QString file = Write("\r\n");
        contain.SaveToFile(file, u"Load"_s);
        TSchemaContainOptions back;
        back.LoadFromFile(file, u"Load"_s);
        EXPECT_TRUE(back.SameAs(contain)) << c.line;
        EXPECT_EQ(back.Batch.Load, c.loadType) << c.line;
    }
    // Anything else would be taken for "Append": the session is refused.
    for (const char* stored : {"2", "Apend", "-1"}) {
        TSchemaContainOptions contain;
        try {
            contain.LoadFromFile(Write(QByteArray("[LOAD]\r\nLoadType=") + stored + "\r\n"),
                                 u"Load"_s);
            ADD_FAILURE() << "no error for " << stored;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"LoadType="_s + QLatin1String(stored) +
                                       u" is not a load type; valid values: Append, Replace, "
                                       u"Update, Upsert, Struct Only (or 0 for Replace, 1 for "
                                       u"Append)."_s);
        }
    }
}

TEST_F(TableSetTest, ChosenItemsReadTheirOlderKeys) {
    const struct {
        const char* content;
        QStringList items;
    } cases[] = {
        {"[Load]\r\nSelectedItems=A,\"B C\",D E\r\nTables=X\r\n",
         {u"A"_s, u"B C"_s, u"D"_s, u"E"_s}},
        {"[Load]\r\nselecteditems=\r\ntables=T1,T2\r\n", {u"T1"_s, u"T2"_s}},
        {"[Load]\r\nCollections=K\r\n", {u"K"_s}},
        {"[Load]\r\nTableMaps=-1;P;X|0;Q;Y|True;R;Z\r\n", {u"P"_s, u"R"_s}},
    };
    for (const auto& c : cases) {
        TSchemaChoiceOptions choice;
        choice.LoadFromFile(Write(c.content), u"Load"_s);
        EXPECT_EQ(choice.Items(), c.items) << c.content;
    }
    TSchemaChoiceOptions empty;
    // With no items loaded, FirstItem throws.
    EXPECT_ANY_THROW(empty.FirstItem());
}

TEST_F(TableSetTest, ContainBlockNamesItsTablesAndPointsTheDestinationAtAnItem) {
    dest_.GetConnection()->ExecSql(u"create table a_b (ID integer, NAME text)"_s);
    TSchemaContainOptions contain(&dest_);
    contain.Batch.Load = LoadType::Replace;
    // TableIsMissing matches "A_B" against the existing table a_b regardless of case, while "a"
    // has no table.
    contain.AfterLoad();
    EXPECT_FALSE(contain.TableIsMissing(u"A_B"_s));
    EXPECT_TRUE(contain.TableIsMissing(u"a"_s));
    // Backslashes and slashes in a name become underscores.
    EXPECT_EQ(contain.SafeTableName(u"a\\b/c"_s), u"a_b_c"_s);

    TTableDestOptions dest(&dest_);
    dest.AddFieldInfo({u"X"_s, QString(), QString(), false});
    // ApplyItem points the destination at the safe name "a_b" and takes the load type from Batch.
    // It clears DestFieldNames and takes the structure from the existing table, so the field X
    // added above gives way to ID and NAME.
    contain.ApplyItem(dest, {u"a/b"_s, u"a/b"_s});
    EXPECT_EQ(dest.TableName(), u"a_b"_s);
    EXPECT_EQ(dest.Load(), LoadType::Replace);
    EXPECT_TRUE(dest.DestFieldNames.isEmpty());
    EXPECT_EQ(dest.TableStruct().FieldNames(), (QStringList{u"ID"_s, u"NAME"_s}));
}

TEST_F(TableSetTest, SimilarTablesGoThroughOneDestinationWithFirstAndLastFlags) {
    for (const char* table : {"t1", "t2", "t3"}) {
        source_.GetConnection()->ExecSql(
            u"create table %1 (ID integer)"_s.arg(QLatin1String(table)));
    }
    // Three tables of the same shape, all sent to one destination.
    auto sourceSet = NItemSource(TNItemSourceSetOptions::SetTypeNTo1());
    // An older N-to-1 file without "MapColumns": the source block keeps its fresh state.
    sourceSet->LoadFromFile(
        Write("[Load]\r\nSourceSchema=\r\nSelectedItems=t1,t2,t3\r\nColumns=1\r\n"), u"Load"_s);
    EXPECT_EQ(sourceView_->SetType, u"SetTypeNTo1"_s);
    // Before any item is configured, the source reads the first selected item.
    EXPECT_EQ(sourceView_->TableName(), u"t1"_s);
    EXPECT_TRUE(sourceView_->Columns.isEmpty());
    sourceView_->AddColumn(0, u"ID"_s);

    T1ItemDestSetOptions destSet(u"Table"_s, std::make_unique<TTableDestOptions>(&dest_));
    TNTo1ItemMapOptions map;
    map.SetSourceSet(sourceSet.get());
    map.SetDestSet(&destSet);
    // There is one item for each of the three selected tables.
    ASSERT_EQ(map.ItemCount(), 3);
    const TDestOptions& dest = destSet.Dest();
    EXPECT_FALSE(dest.InSet);
    for (int i = 0; i < 3; ++i) {
        // ConfigItem(i) switches the source to table t(i+1) and marks the destination as part of a
        // set, first only for item 0 and last only for item 2. The column chosen above is kept
        // from item to item.
        map.ConfigItem(i);
        EXPECT_TRUE(dest.InSet);
        EXPECT_EQ(dest.IsFirstItem, i == 0) << i;
        EXPECT_EQ(dest.IsLastItem, i == 2) << i;
        EXPECT_EQ(sourceView_->TableName(), u"t%1"_s.arg(i + 1));
        EXPECT_EQ(sourceView_->Columns, QStringList{u"0"_s}) << "the choice is kept";
    }
}

// "Tables To Tables": a is to be created, c is left out, b exists with a stored mapping.
TEST_F(TableSetTest, TablesToTablesCreatesMissingTablesAndAppliesStoredMappings) {
    for (const char* sql :
         {"create table a (ID integer primary key, NAME varchar(20), BORN date)",
          "create index a_name_ix on a (NAME)", "create table b (K integer, V text, W text)",
          "create table c (Z integer)"}) {
        source_.GetConnection()->ExecSql(QLatin1String(sql));
    }
    dest_.GetConnection()->ExecSql(u"create table b2 (KEYCOL integer, VAL text)"_s);
    // The file starts with a UTF-8 byte order mark. TableMaps creates a, leaves c out, and sends b
    // to the existing b2. In the field map of b, K goes to KEYCOL with a final -1, which IsKey(0)
    // later reports as a key; V is left out; W goes to VAL.
    const QString file =
        Write("\xEF\xBB\xBF[Load]\r\nSourceSchema=\r\nShowViews=0\r\nSelectedItems=a,b,c\r\n"
              "MapColumns=1\r\nDestSchema=\r\nLoadType=1\r\n"
              "TableMaps=-1;a;to be created|0;c;c|-1;b;b2\r\n"
              "FieldsMaps=b=-1;K;KEYCOL;;-1|0;V;;;0|-1;W;VAL;;0\r\n");

    const std::unique_ptr<NToNBlocks> blocks = LoadNToN(file);
    auto& sourceSet = blocks->SourceSet;
    TNItemDestSetOptions& destSet = *blocks->DestSet;
    TNToNItemMapOptions& map = blocks->Map;
    // Only two items count, because c is excluded.
    ASSERT_EQ(map.ItemCount(), 2);
    auto& dest = dynamic_cast<TTableDestOptions&>(destSet.Dest());

    // Item 0 creates table a in the destination. The stored destination "to be created" becomes
    // "a". The load type is Append, from LoadType=1, and all three columns are mapped by position.
    // A field map for a is stored, and the date column BORN gets the format "auto detect".
    map.ConfigItem(0);
    EXPECT_TRUE(map.DestSide().TableCreated());
    EXPECT_EQ(map.Items()[0].DestItem, u"a"_s);
    EXPECT_EQ(dest.TableName(), u"a"_s);
    EXPECT_EQ(dest.Load(), LoadType::Append);
    EXPECT_EQ(dest.DestFieldNames, (QStringList{u"ID"_s, u"NAME"_s, u"BORN"_s}));
    EXPECT_EQ(sourceView_->Columns, (QStringList{u"0"_s, u"1"_s, u"2"_s}));
    EXPECT_EQ(map.DestSide().FieldsMaps().Value(u"a"_s),
              u"-1;ID;ID;;0|-1;NAME;NAME;;0|-1;BORN;BORN;auto detect;0"_s);
    dest.PrepareConvert();
    EXPECT_EQ(dest.DataWriter()->GetFieldNames().size(), sourceView_->Columns.size());
    // The created table has no index while its rows are loaded. AfterConvertItem(0) adds the
    // source's indexes afterwards.
    EXPECT_TRUE(dest_.GetDictionary()->GetTableInfo(QString(), u"a"_s).IndexColumns().Count() == 0);
    map.AfterConvertItem(0);
    EXPECT_GT(dest_.GetDictionary()->GetTableInfo(QString(), u"a"_s).IndexColumns().Count(), 0)
        << "the indexes follow the rows";

    // Item 1 is b going to the existing b2. Only columns 0 (K) and 2 (W) are read, because V is
    // left out of the stored mapping.
    map.ConfigItem(1);
    EXPECT_FALSE(map.DestSide().TableCreated());
    EXPECT_EQ(sourceView_->TableName(), u"b"_s);
    EXPECT_EQ(sourceView_->Columns, (QStringList{u"0"_s, u"2"_s}));
    EXPECT_EQ(dest.DestFieldNames, (QStringList{u"KEYCOL"_s, u"VAL"_s}));
    EXPECT_TRUE(dest.IsKey(0));
    dest.PrepareConvert();
    EXPECT_EQ(dest.DataWriter()->GetFieldNames(), (QStringList{u"KEYCOL"_s, u"VAL"_s}));

    try {
        // Asking for a third item throws, and the message names GetOriginIndex.
        map.ConfigItem(2);
        FAIL() << "no third item";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"TNToNItemMapOptions.GetOriginIndex(2)"_s);
    }

    // Saved and read again, the session is the same.
    const QString saved = dir.filePath(u"saved.ula"_s);
    // The saved file starts as a single blank line.
    test::WriteBytes(saved, "\r\n");
    {
        // The inner block ends the life of out before LoadNToN reads the file again.
        TMyIniFile out(saved);
        sourceSet->SaveToIni(out, u"Load"_s);
        destSet.SaveToIni(out, u"Load"_s);
        map.SaveToIni(out, u"Load"_s);
    }
    // Reloading also repoints sourceView_ at the reloaded set's table.
    const std::unique_ptr<NToNBlocks> back = LoadNToN(saved);
    TNItemDestSetOptions& destBack = *back->DestSet;
    TNToNItemMapOptions& mapBack = back->Map;
    EXPECT_TRUE(destBack.SameAs(destSet));
    EXPECT_TRUE(mapBack.SameAs(map));
    // The saved map keeps the created table's real name "a", not "to be created".
    EXPECT_EQ(mapBack.Items()[0].DestItem, u"a"_s);
    // Excluding one stored item is enough for SameAs to see a difference.
    mapBack.Items()[2].Included = false;
    EXPECT_FALSE(mapBack.SameAs(map));
}

// A session whose tables were created by an earlier run, saved before any mapping was stored.
TEST_F(TableSetTest, TablesToBeCreatedThatExistLoadAllColumnsByName) {
    source_.GetConnection()->ExecSql(u"create table p (A integer, B text)"_s);
    // The destination already has p, with the same columns in the opposite order.
    dest_.GetConnection()->ExecSql(u"create table p (B text, A integer)"_s);
    // The map says "To Be Created", but p exists, so nothing is created (426). Columns are matched
    // by name: source columns 0 and 1 go to A and B. LoadType=0 gives Replace.
    const QString file = Write("[Load]\r\nSelectedItems=p\r\nTableMaps=-1;p;To Be Created\r\n"
                               "LoadType=0\r\n");
    const std::unique_ptr<NToNBlocks> blocks = LoadNToN(file);
    TNItemDestSetOptions& destSet = *blocks->DestSet;
    TNToNItemMapOptions& map = blocks->Map;
    map.ConfigItem(0);
    EXPECT_FALSE(map.DestSide().TableCreated());
    auto& dest = destSet.Dest();
    EXPECT_EQ(dest.DestFieldNames, (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(sourceView_->Columns, (QStringList{u"0"_s, u"1"_s}));
    dest.PrepareConvert();
    EXPECT_EQ(dest.DataWriter()->GetFieldNames(), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(static_cast<TTableDestOptions&>(dest).Load(), LoadType::Replace);
}

} // namespace
} // namespace tarnwell
