/*
 * Checks, for each of the four conversion kinds, that a hand-written session file loads into a
 * session of option blocks, writes out and reloads unchanged, runs each of its items from a source
 * SQLite database into a target one, and saves back over itself with a backup. KindSession gets
 * its set and item-map blocks from the pairlink factory and links the item map to both sets, so
 * configuring an item on the map sets up the source and destination the test then reads.
 * SessionKindsTest creates both database files in a temporary directory before each test, and
 * hands one SessionSides value to every block the factory makes.
 */
#include "access/Connection.h"
#include "app/DBKinds.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "io/DataReader.h"
#include "io/DataWriter.h"
#include "io/DBConvertObjectFactory.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/OptionBlockSession.h"
#include "session/PairlinkSessionObjectFactory.h"
#include "session/SourceOptions.h"
#include "session/SourceSetOptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Narrows a block handed back by AddBlock to the class the test expects. It throws
// InvalidCastError when the factory made another class, so a wrong shape fails while the session
// is being built instead of later as a null pointer.
template <class T> T* As(TDataConvertModel& block) {
    auto* typed = dynamic_cast<T*>(&block);
    if (typed == nullptr) {
        throw InvalidCastError();
    }
    return typed;
}

// The six blocks of a conversion, made by the factory in the order a convert session keeps them.
class KindSession : public OptionBlockSession {
public:
    KindSession(TPairlinkSessionObjectFactory& factory, const SessionSides& sides,
                const QString& convertType)
        : factory_(factory), sides_(sides), convertType_(convertType) {
        // Starts from the factory's setting for this convert type, so the section and extension
        // match what the kind reads and writes; only the registry key is changed.
        TSessionFileSetting setting = factory.GetFileSetting(convertType);
        // A recent list of its own, apart from the user's lists.
        setting.RegistryKey = u"KindTest"_s + setting.RegistryKey;
        SetFileSetting(setting);
        // The type block comes first because each later factory call reads *type to choose the
        // class of the set or map it makes.
        type = As<TConvertTypeOptions>(
            AddBlock(TConvertTypeOptions::CreateFromConvertType(convertType)));
        sourceSet = As<TSourceSetOptions>(AddBlock(factory.NewSourceSetOptions(*type, sides)));
        destSet = As<TDestSetOptions>(AddBlock(factory.NewDestSetOptions(*type, sides)));
        itemMap = As<TItemMapOptions>(AddBlock(factory.NewItemMapOptions(*type, sides)));
        // Links the map to the two sets it picks items in. The test later calls ConfigItem on the
        // map and then reads the source and destination through these same sets.
        itemMap->SetSourceSet(sourceSet);
        itemMap->SetDestSet(destSet);
        AddBlock(std::make_unique<TConvertRowsSelectOptions>());
        misc = As<TConvertMiscOptions>(AddBlock(std::make_unique<TConvertMiscOptions>()));
    }
    bool IsEmpty() const override {
        // Empty only with no file name and either no destination title or no items, so a session
        // loaded from a file, which has a file name, is not empty.
        return FileName().isEmpty() && (destSet->SetTitle().isEmpty() || itemMap->ItemCount() == 0);
    }
    std::unique_ptr<TTaskSession> NewOfSameKind() const override {
        // Uses the stored factory, sides and convert type; the constructor's arguments are kept as
        // members for this call.
        return std::make_unique<KindSession>(factory_, sides_, convertType_);
    }
    QString Describe() const override {
        // Built only from the two set titles, which is what lets the test compare a saved session
        // with its reload through this text.
        return u"From : "_s + sourceSet->SetTitle() + u"\r\nTo : "_s + destSet->SetTitle();
    }

    TConvertTypeOptions* type;
    TSourceSetOptions* sourceSet;
    TDestSetOptions* destSet;
    TItemMapOptions* itemMap;
    TConvertMiscOptions* misc;

private:
    // Held by reference, so the factory must outlive this session and every session NewOfSameKind
    // makes from it.
    TPairlinkSessionObjectFactory& factory_;
    SessionSides sides_;
    QString convertType_;
};

// A source and a target database made by the test, the sides the sessions' blocks are made for.
class SessionKindsTest : public ::testing::Test {
protected:
    // Runs once for the suite, before any test object, and so before any of the SQLite factories
    // below, is built.
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }

    void SetUp() override {
        // Both sides are database files in the temporary directory, s.db for the source and t.db
        // for the target; the CreateDatabase option makes Open create them.
        for (TDBObjectFactory* side : {&source_, &target_}) {
            access::Connection* connection = side->GetConnection();
            connection->SetDatabase(dir_.filePath(side == &source_ ? u"s.db"_s : u"t.db"_s));
            connection->SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
            connection->Open();
        }
        // The convert factories work on the connections just opened, so readers and writers see
        // the same two databases.
        sourceConvert_.SetConnection(source_.GetConnection());
        targetConvert_.SetConnection(target_.GetConnection());
        // items serves the TableToTable and QueryToTable cases; t1, t2 and t3 form the table set,
        // and only t2 has a row.
        for (const char* sql :
             {"create table items (ID integer, NAME text, PRICE real)",
              "insert into items values (1, 'one', 1.5), (2, 'two', 2.5)",
              "create table t1 (ID integer primary key, NAME text)",
              "create table t2 (ID integer, NAME text)", "create table t3 (ID integer, NAME text)",
              "insert into t2 values (7, 'seven')"}) {
            source_.GetConnection()->ExecSql(QLatin1String(sql));
        }
        // target holds NAME before ID, the reverse of items, matching the choice Columns=2|1; b2
        // receives items in the set-to-set case, and t1 is not created here, so that case must
        // create it.
        for (const char* sql : {"create table target (NAME text, ID integer)",
                                "create table prices (ID integer, PRICE real)",
                                "create table b2 (KEYCOL integer, VAL text)"}) {
            target_.GetConnection()->ExecSql(QLatin1String(sql));
        }
        sides_ = {.Source = &source_, .SourceConvert = &sourceConvert_, .Target = &target_};
    }

    // Declared first, so it is built before and destroyed after the factories whose database files
    // it holds.
    QTemporaryDir dir_;
    TDBObjectFactory source_{u"SQLite"_s};
    TDBObjectFactory target_{u"SQLite"_s};
    TDBConvertObjectFactory sourceConvert_;
    TDBConvertObjectFactory targetConvert_;
    TPairlinkSessionObjectFactory factory_;
    SessionSides sides_;
};

// Hand-written files of the four kinds as a Windows machine writes them (BOM, CR LF, keys in
// another letter case, older keys), with the reader's column count of each item.
TEST_F(SessionKindsTest, EveryKindLoadsRunsEachItemAndSavesBackTheSame) {
    // Each case gives the file name whose extension picks the kind, the expected convert type, the
    // raw file bytes, the field count read for each item, and each item's destination table, a
    // single name when all items share one.
    const struct {
        const char* file;
        const char* convertType;
        QByteArray content;
        QList<int> columns;
        QStringList targetTables;
    } cases[] = {
        {"t.uld",
         "TableToTable",
         "\xEF\xBB\xBF[load]\r\nconverttype=TableToTable\r\nSOURCETYPE=Table\r\nDestType=Table\r\n"
         "SourceTable=items\r\nColumns=2|1\r\nMapColumns=-1\r\ndesttable=target\r\nLoadType=1\r\n"
         "DestFields=NAME;TEXT;;|ID;INTEGER;;\r\nErrorsToAllow=5\r\n",
         {2},
         {u"target"_s}},
        {"q.ulq",
         "QueryToTable",
         "\xEF\xBB\xBF[Load]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\n"
         "Sql=select ID, NAME, PRICE{<br>}from items;  \r\nColumns=1|3\r\nDestTable=prices\r\n"
         "Fields=ID#INTEGER##|PRICE#REAL##\r\n",
         {2},
         {u"prices"_s}},
        {"s.uls",
         "TableSetToTable",
         "\xEF\xBB\xBF[LOAD]\r\nConvertType=TableSetToTable\r\nSourceType=TableSet\r\n"
         "DestType=Table\r\nSourceSchema=\r\nShowViews=0\r\nTables=t1,t2,t3\r\nMapColumns=0\r\n"
         "Columns=2|1\r\nDestTable=target\r\nLoadType=0\r\nDestFields=NAME;TEXT;;|ID;INTEGER;;\r\n",
         {2, 2, 2},
         {u"target"_s}},
        {"a.ula",
         "TableSetToTableSet",
         "\xEF\xBB\xBF[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
         "DestType=TableSet\r\nSourceSchema=\r\nSelectedItems=t1,items\r\nMapColumns=0\r\n"
         "DestSchema=\r\nLoadType=1\r\nTableMaps=-1#t1#to be created|-1#items#b2\r\n"
         "FieldsMaps=items=-1#ID#KEYCOL##-1|-1#NAME#VAL##0|0#PRICE###0\r\n",
         {2, 2},
         {u"t1"_s, u"b2"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = dir_.filePath(QLatin1String(c.file));
        test::WriteBytes(file, c.content);
        // The extension, with its dot, must map to the case's kind before anything is loaded.
        ASSERT_EQ(factory_.GetConvertTypeByExt(u'.' + QFileInfo(file).suffix()),
                  QLatin1String(c.convertType));

        KindSession session(factory_, sides_, QLatin1String(c.convertType));
        session.LoadFromFile(file);
        EXPECT_EQ(session.type->ConvertType, QLatin1String(c.convertType));
        ASSERT_EQ(session.itemMap->ItemCount(), c.columns.size());

        // Written as it was loaded and read again, the session is the same.
        const QString copy = dir_.filePath(u"copy-"_s + QLatin1String(c.file));
        test::WriteBytes(copy, "\r\n");
        session.WriteToFile(copy);
        KindSession reloaded(factory_, sides_, QLatin1String(c.convertType));
        reloaded.LoadFromFile(copy);
        // SameAs compares the block contents, so a key that the save drops or rewrites differently
        // fails here.
        EXPECT_TRUE(reloaded.SameAs(session));

        // Kept outside the loop: in a shared destination only the first item prepares the writer,
        // and later items reuse it.
        TDataWriter* writer = nullptr;
        for (int i = 0; i < session.itemMap->ItemCount(); ++i) {
            SCOPED_TRACE(i);
            session.itemMap->ConfigItem(i);
            TSourceOptions& source = session.sourceSet->Source().Block();
            TDestOptions& dest = session.destSet->Dest();
            source.PrepareConvert();
            TDataReader* reader = source.DataReader();
            ASSERT_NE(reader, nullptr);
            // A shared destination is prepared by its first item and serves the others.
            if (!dest.InSet || dest.IsFirstItem) {
                dest.PrepareConvert();
                writer = dest.DataWriter();
            }
            // Shared only with several items and one target table: true for the three tables of
            // TableSetToTable, false for the two tables of TableSetToTableSet and for the one-item
            // kinds.
            EXPECT_EQ(dest.InSet, session.itemMap->ItemCount() > 1 && c.targetTables.size() == 1);
            ASSERT_NE(writer, nullptr);
            reader->Open();
            // Field counts follow the column choice: Columns=2|1 reads 2 fields, the query's
            // Columns=1|3 reads 2, and each table of the set kinds gives 2.
            EXPECT_EQ(reader->GetFieldCount(), c.columns[i]);
            reader->Close();
            EXPECT_EQ(writer->GetFieldNames().size(), c.columns[i]);
            // value(i, first()) gives the one listed table to every item when only one name is
            // given.
            EXPECT_EQ(dest.DestObjectName(), c.targetTables.value(i, c.targetTables.first()));
            session.itemMap->AfterConvertItem(i);
        }

        // Saved over its file: the old content becomes the backup, and the file reads back the
        // same.
        session.SaveToFile(file);
        // The backup holds exactly the hand-written bytes, BOM and CR LF line ends included.
        EXPECT_EQ(test::ReadBytes(file + u".bak"_s), c.content);
        KindSession again(factory_, sides_, QLatin1String(c.convertType));
        again.LoadFromFile(file);
        EXPECT_EQ(again.itemMap->ItemCount(), session.itemMap->ItemCount());
        EXPECT_EQ(again.Describe(), session.Describe());
        EXPECT_FALSE(again.IsEmpty());
        // The table created for an item to be created is kept as that item's destination.
        if (auto* map = dynamic_cast<TNToNItemMapOptions*>(again.itemMap)) {
            EXPECT_EQ(map->Items().value(0).DestItem, u"t1"_s);
            EXPECT_TRUE(target_.GetDictionary()->GetTables(QString()).contains(u"t1"_s));
            EXPECT_TRUE(map->DestSide().FieldsMaps().Contains(u"t1"_s));
        }
    }
}

} // namespace
} // namespace tarnwell
