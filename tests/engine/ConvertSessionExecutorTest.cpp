/*
 * Checks that the session executor runs each item of a session on its own, keeps each item's state
 * and outcome, reports them to a handler and writes the run to a log file through the outputer.
 * The doubles make a conversion that reads and writes nothing: a source set that points its one
 * source block at tables t0, t1 and so on in turn, a destination that only creates structure, and
 * an item map whose hook runs before each item is prepared, so a test can throw or stop the run
 * there. The fixture builds a fresh session per call and reads the log back without its time
 * heads.
 */
#include "engine/ConvertSessionExecutor.h"

#include "engine/ConvertSession.h"
#include "engine/Outputer.h"
#include "session/ConvertTypeOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/ItemSource.h"
#include "session/PairlinkSessionObjectFactory.h"
#include "session/SourceOptions.h"
#include "session/SourceSetOptions.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// A source block that names its table and reads nothing.
class NamedSource : public TSourceOptions {
public:
    // Holds the current table name; the title, object name and error name are all built from it.
    QString Table;
    void ConfigReaderForConvert() override {}
    QString SourceTitle() const override { return u"Table: "_s + Table; }
    QString SourceObjectName() const override { return Table; }
    void SetSourceObjectName(const QString& name) override { Table = name; }

protected:
    QString SourceErrorName() const override { return u"table "_s + Table; }
};

// The view of the set blocks on the named source.
class NamedItemSource : public ItemSource {
public:
    // The single source block that the set's item source hands out; every renaming of the table
    // lands here.
    NamedSource Source;
    TSourceOptions& Block() override { return Source; }
    const TSourceOptions& Block() const override { return Source; }
    void SetSetType(const QString& /*setType*/) override {}
    bool MapColumns() const override { return false; }
    QStringList Columns() const override { return {}; }
    QStringList OriginColumnNames() const override { return {}; }
    void ClearColumns() override {}
    void AddColumn(int /*index*/, const QString& /*name*/) override {}
    void SelectAllColumns() override {}
    // The destination table is named after the source table.
    QString DefaultDestTableName() const override { return Source.Table; }
    QString SourceTitle() const override { return Source.SourceTitle(); }
    void SetSourceObjectName(const QString& name) override { Source.Table = name; }
    QStringList SelectedFieldTypes() const override { return {}; }
    bool IsTableSource() const override { return true; }
    QString SchemaName() const override { return {}; }
    void SetSchemaName(const QString& /*schema*/) override {}
    QString TableName() const override { return Source.Table; }
    void SetTableName(const QString& table) override { Source.Table = table; }
    QString SourceDBType() const override { return u"SQLite"_s; }
    TDBObjectFactory* SourceFactory() const override { return nullptr; }
};

// Tables t0, t1, ... pointed at in turn.
class NamedSourceSet : public TSourceSetOptions {
public:
    // The count becomes ItemCount, so Session(3) yields items 0 to 2.
    explicit NamedSourceSet(int count)
        : TSourceSetOptions(u"TableSet"_s, std::make_unique<NamedItemSource>()), count_(count) {}
    QString ClassName() const override { return u"NamedSourceSet"_s; }
    void SaveToIni(TMyIniFile& /*ini*/, const QString& /*section*/) const override {}
    void LoadFromIni(const TMyIniFile& /*ini*/, const QString& /*section*/) override {}
    bool SameAs(const TDataConvertModel& /*other*/) const override { return true; }
    // Item 1 names the table "t1", which then shows as "Table: t1" in the succeeded list.
    void PrepareItem(int i) override { Source().SetTableName(u"t"_s + QString::number(i)); }
    int ItemCount() const override { return count_; }
    QString SetTitle() const override { return u"main"_s; }

private:
    int count_;
};

// A destination that only creates its table ("Struct Only"): no row is read or written.
class StructOnlyDest : public TDestOptions {
public:
    void ConfigWriter() override {}
    // Writing no data is why these runs succeed with a converted total of 0.
    bool WritesData() const override { return false; }
    QString DestTitle() const override { return u"Table: d"_s; }
    QString DestObjectName() const override { return u"d"_s; }
    void SetDefaultFieldInfos() override {}
};

class StructOnlyDestSet : public TDestSetOptions {
public:
    StructOnlyDestSet() : TDestSetOptions(u"TableSet"_s, std::make_unique<StructOnlyDest>()) {}
    QString ClassName() const override { return u"StructOnlyDestSet"_s; }
    void SaveToIni(TMyIniFile& /*ini*/, const QString& /*section*/) const override {}
    void LoadFromIni(const TMyIniFile& /*ini*/, const QString& /*section*/) override {}
    bool SameAs(const TDataConvertModel& /*other*/) const override { return true; }
    void ApplyItem(const TReferableItems& /*items*/) override {}
    QString SetTitle() const override { return u"main"_s; }
};

// Points the source at each item and runs a hook first (to fail or to stop the run).
class HookedItemMap : public TItemMapOptions {
public:
    std::function<void(int)> Hook;
    QString ClassName() const override { return u"HookedItemMap"_s; }
    // The hook runs before PrepareItem, so an exception thrown there leaves the source unrenamed
    // for that item; this is why a failed item is reported only by its index.
    void ConfigItem(int index) override {
        if (Hook) {
            Hook(index);
        }
        SourceSet()->PrepareItem(index);
    }
};

class ConvertSessionExecutorTest : public ::testing::Test {
protected:
    // The log file must exist in a valid temporary directory before any run writes to it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        outputer.SetLogFile(dir.filePath(u"run.log"_s));
    }

    // A session of count tables of a "Tables To Tables" conversion.
    std::unique_ptr<TConvertSession> Session(int count) {
        // itemMap keeps a raw pointer to the map before ownership moves into the session, so it is
        // valid only while the returned session lives.
        auto options = TConvertTypeOptions::CreateFromConvertType(u"TableSetToTableSet"_s);
        auto map = std::make_unique<HookedItemMap>();
        itemMap = map.get();
        return std::make_unique<TConvertSession>(
            factory, *options, std::make_unique<NamedSourceSet>(count),
            std::make_unique<StructOnlyDestSet>(), std::move(map));
    }

    // The second item's table cannot be found when the item is configured.
    void FailConfiguringItem1() const {
        // Only index 1 throws; items 0 and 2 configure normally.
        itemMap->Hook = [](int index) {
            if (index == 1) {
                throw Exception(u"no such table: t1"_s);
            }
        };
    }

    // The outputer's lines without their time heads.
    QStringList Output() const { return test::ReadLogLines(dir.filePath(u"run.log"_s)); }

    QTemporaryDir dir;
    TPairlinkSessionObjectFactory factory;
    test::TManualClock clock;
    // One outputer is shared by every run in a test, so looping tests remove run.log before each
    // case.
    TLogConvertOutputer outputer;
    HookedItemMap* itemMap = nullptr;
};

TEST_F(ConvertSessionExecutorTest, AnItemThatCannotBeConfiguredFailsAloneAndIsCounted) {
    auto session = Session(3);
    FailConfiguringItem1();
    TConvertSessionExecutor executor(clock);
    executor.SetSession(session.get());
    executor.SetOutputer(&outputer);

    // Execute still returns true when an item fails; the failure is kept per item.
    EXPECT_TRUE(executor.Execute());

    EXPECT_EQ(executor.ItemStates(), (QStringList{u"Success"_s, u"Failed"_s, u"Success"_s}));
    EXPECT_FALSE(executor.AllSucceeded());
    EXPECT_EQ(executor.SucceededItems(), (QStringList{u"Table: t0"_s, u"Table: t2"_s}));
    // A failure logs the call path and the message, then the totals. Succeeded items are not
    // listed here, and the failed item appears as "Item on index: 1" rather than by its table
    // name.
    EXPECT_EQ(
        Output(),
        (QStringList{u"Start Convert"_s, u"Convert Failed"_s,
                     u"ConvertSessionExecutor.Convert ConvertSession.ConfigOne(1) Exception"_s,
                     u"no such table: t1"_s, u"Total Convert Records: 0"_s, u"End Convert"_s,
                     u"Total 3 tables"_s, u"Converted 3 tables"_s, u"Succeeded 2 tables"_s,
                     u"Failed (partly) 1 tables"_s, u"Failed (partly) tables:"_s,
                     u"Item on index: 1"_s}));
}

// Every item is told to the handler once, in order, with the outcome the run keeps: also an
// item that could not be configured, whose names cannot be read.
TEST_F(ConvertSessionExecutorTest, EveryItemIsToldAsJudgedWithItsPosition) {
    auto session = Session(3);
    FailConfiguringItem1();
    TConvertSessionExecutor executor(clock);
    executor.SetSession(session.get());
    executor.SetOutputer(&outputer);
    QStringList told;
    // The handler receives every item's index and outcome, including the failed one with its error
    // text.
    executor.SetItemJudged([&told](int index, const TItemOutcome& outcome) {
        told.append(QString::number(index) + u' ' + outcome.State + u' ' + outcome.Error);
    });

    EXPECT_TRUE(executor.Execute());

    EXPECT_EQ(told,
              (QStringList{u"0 Success "_s, u"1 Failed no such table: t1"_s, u"2 Success "_s}));
    ASSERT_EQ(executor.ItemOutcomes().size(), 3U);
    EXPECT_EQ(executor.ItemOutcomes()[1].Error, u"no such table: t1"_s);
}

TEST_F(ConvertSessionExecutorTest, AFileHeldElsewhereGetsTheHintLine) {
    // The message with and without blanks around it, and one that only contains the text.
    const struct {
        QString Message;
        bool Hint;
    } cases[] = {
        {u"I/O error 32"_s, true}, {u" I/O error 32\r\n"_s, true}, {u"I/O error 321"_s, false}};
    for (const auto& c : cases) {
        // The log is removed before each case so Output sees only that case's run.
        QFile::remove(dir.filePath(u"run.log"_s));
        auto session = Session(1);
        // The hook throws for the single item, so every case ends with one Failed state.
        itemMap->Hook = [&c](int /*index*/) {
            throw Exception(c.Message);
        };
        TConvertSessionExecutor executor(clock);
        executor.SetSession(session.get());
        executor.SetOutputer(&outputer);
        EXPECT_TRUE(executor.Execute());
        EXPECT_EQ(executor.ItemStates(), QStringList{u"Failed"_s});
        EXPECT_EQ(
            Output().contains(u"Please close data file if it is opened in other application."_s),
            c.Hint)
            << c.Message.toStdString();
    }
}

TEST_F(ConvertSessionExecutorTest, StructOnlyItemsSucceedWithNoRowsAndAStopEndsTheRun) {
    struct Case {
        int StopAt; // -1: no stop
        QStringList States;
        QString ConvertedLine;
    };
    // Stopping while item 1 is configured still lets item 1 finish as Success, and items 2 to 4
    // never run, so five items leave two states and "Converted 2 tables".
    const Case cases[] = {
        {-1, {u"Success"_s, u"Success"_s}, u"Converted 2 tables"_s},
        {1, {u"Success"_s, u"Success"_s}, u"Converted 2 tables"_s},
    };
    for (const Case& c : cases) {
        QFile::remove(dir.filePath(u"run.log"_s));
        // The stopping case gets more items than it completes, so a missing stop would show as
        // extra states.
        auto session = Session(c.StopAt < 0 ? 2 : 5);
        TConvertSessionExecutor executor(clock);
        // The executor is declared before the hook because the hook captures it by reference to
        // call Stop.
        itemMap->Hook = [&executor, &c](int index) {
            if (index == c.StopAt) {
                executor.Stop();
            }
        };
        executor.SetSession(session.get());
        executor.SetOutputer(&outputer);
        EXPECT_TRUE(executor.Execute());
        EXPECT_EQ(executor.ItemStates(), c.States) << c.StopAt;
        EXPECT_TRUE(executor.AllSucceeded());
        EXPECT_EQ(executor.TotalConverted(), 0);
        EXPECT_TRUE(Output().contains(c.ConvertedLine)) << Output().join(u'\n').toStdString();
        // The "Stopped" line appears only in the case that stopped.
        EXPECT_EQ(Output().contains(u"Stopped"_s), c.StopAt >= 0);
    }
}

TEST_F(ConvertSessionExecutorTest, OneItemHasNoStatisticsAndTheSessionDescribesItsSets) {
    auto session = Session(1);
    // Describe joins the source and destination set titles with CRLF.
    EXPECT_EQ(session->Describe(), u"From : main\r\nTo : main"_s);
    // The session holds six option blocks; only the positions checked here are fixed by this test.
    EXPECT_EQ(session->BlockCount(), 6);
    EXPECT_EQ(session->Block(0).ClassName(), u"TConvertTypeOptions"_s);
    EXPECT_EQ(session->Block(4).ClassName(), u"TConvertRowsSelectOptions"_s);
    EXPECT_EQ(session->Block(5).ClassName(), u"TConvertMiscOptions"_s);
    TConvertSessionExecutor executor(clock);
    executor.SetSession(session.get());
    executor.SetOutputer(&outputer);
    EXPECT_TRUE(executor.Execute());
    // With a single item, none of the Total, Converted or Succeeded statistics lines are logged.
    EXPECT_EQ(Output(),
              (QStringList{u"Start Convert"_s, u"Total Convert Records: 0"_s, u"End Convert"_s}));
}

TEST_F(ConvertSessionExecutorTest, AnOutputerThatIsNoConvertOutputerEndsTheRun) {
    // A plain outputer with no convert-specific behaviour, used to show the executor refusing it.
    class PlainOutputer : public TOutputer {
    public:
        void Attach() override {}
    } plain;
    plain.SetLogFile(dir.filePath(u"run.log"_s));
    auto session = Session(2);
    TConvertSessionExecutor executor(clock);
    executor.SetSession(session.get());
    executor.SetOutputer(&plain);
    // The run fails as a whole, and the log holds a single line.
    EXPECT_FALSE(executor.Execute());
    EXPECT_FALSE(executor.AllSucceeded());
    EXPECT_EQ(Output().size(), 1);
}

} // namespace
} // namespace tarnwell
