/*
 * Tests TTableDestOptions, the destination half of a session, against a SQLite file made per test.
 * It checks reading a section written with current or older keys and separators, and the mapping
 * between load types and their stored numbers. It also covers saving and reading back, SameAs,
 * default fields, and choosing the writer. Options built with the factory call AfterLoad to learn
 * the table's column types; the date-format and typing results below depend on that.
 */
#include "session/DestOptions.h"

#include "access/Connection.h"
#include "app/DBKinds.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "io/DBWriter.h"
#include "io/SqlWriter.h"
#include "io/TableStruct.h"
#include "session/SessionFileFixture.h"
#include "support/TestSupport.h"
#include "support/TransportTestBase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// A destination database file made by the test, with one table of an integer, a text and a
// date column.
class DestOptionsTest : public test::SessionFileFixture {
protected:
    // The CreateDatabase option lets Open make the file. The items table gives the integer, text
    // and date columns used throughout.
    void SetUp() override {
        access::Connection* connection = factory_.GetConnection();
        connection->SetDatabase(dir.filePath(u"dest.db"_s));
        connection->SetSpecificOption(u"CreateDatabase"_s, u"True"_s);
        connection->Open();
        connection->ExecSql(u"create table items (ID integer, NAME varchar(20), CREATED date)"_s);
    }

    // The kinds are registered before the factory looks its classes up.
    bool registered_ = (RegisterDatabaseKinds(), true);
    TDBObjectFactory factory_{u"SQLite"_s};
};

// A load type's name; empty when none was chosen.
QString Named(const std::optional<LoadType>& load) {
    // An unset load type maps to an empty name, so it can be compared with the expected strings.
    return load ? LoadTypeName(*load) : QString();
}

TEST_F(DestOptionsTest, HandWrittenSectionsLoadWithTheirOlderKeys) {
    struct Case {
        const char* content;
        QString schema, table, loadType, updateKey, sqlFile;
        QStringList fields;
        QString dateFormats, nullIfs;
    };
    // In the first case, an entry reads name;type;date format;null-if. An empty part leaves no
    // entry, so ID gets nothing and NAME only its null-if. In the third case, the empty DestTable
    // falls back to Table, '#' also separates parts, and "A#INT#YYYY#0" keeps YYYY as a date
    // format because no structure is known. The last case shows an empty section gives Append and
    // nothing else.
    const Case cases[] = {
        {"\xEF\xBB\xBF[Load]\r\nDestSchema=main\r\nDestTable=items\r\nLoadType=2\r\n"
         "UpdateKey=ID\r\nSaveToSqlFile=\r\nSqlToSqlEncoding=UTF-8\r\n"
         "DestFields=ID;INTEGER;;|NAME;varchar(20);;N/A|CREATED;date;YYYY-MM-DD;\r\n",
         u"main"_s,
         u"items"_s,
         u"Update"_s,
         u"ID"_s,
         QString(),
         {u"ID"_s, u"NAME"_s, u"CREATED"_s},
         u"CREATED=YYYY-MM-DD\r\n"_s,
         u"NAME=N/A\r\n"_s},
        // Keys of older files and in another letter case; the parts of a field entry
        // separated by commas.
        {"[LOAD]\r\nschema=S1\r\nTABLE=T1\r\nloadtype = 1\r\nupdatekey='K'\r\n"
         "savetosqlfile=\"/tmp/x.sql\"\r\nFields=ID,NUMBER,,|D,DATE,Auto Detect,\r\n",
         u"S1"_s,
         u"T1"_s,
         u"Replace"_s,
         u"K"_s,
         u"/tmp/x.sql"_s,
         {u"ID"_s, u"D"_s},
         u"D=Auto Detect\r\n"_s,
         QString()},
        // An entry of three parts has a NULLIF value and no date format.
        {"[Load]\r\nDestTable=\r\nTable=T2\r\nDestFields=A#INT#YYYY#0|B#CHAR#-\r\n",
         QString(),
         u"T2"_s,
         u"Append"_s,
         QString(),
         QString(),
         {u"A"_s, u"B"_s},
         u"A=YYYY\r\n"_s,
         u"A=0\r\nB=-\r\n"_s},
        {"[Load]\r\n",
         QString(),
         QString(),
         u"Append"_s,
         QString(),
         QString(),
         {},
         QString(),
         QString()},
    };
    for (const Case& c : cases) {
        // Each case gets its own file from the fixture's Write, so earlier cases leave nothing
        // behind.
        const QString file = Write(c.content);
        TTableDestOptions dest;
        dest.LoadFromFile(file, u"Load"_s);
        EXPECT_EQ(dest.SchemaName(), c.schema) << c.content;
        EXPECT_EQ(dest.TableName(), c.table) << c.content;
        EXPECT_EQ(Named(dest.Load()), c.loadType) << c.content;
        EXPECT_EQ(dest.UpdateKey(), c.updateKey) << c.content;
        EXPECT_EQ(dest.SqlFileName(), c.sqlFile) << c.content;
        EXPECT_EQ(dest.DestFieldNames, c.fields) << c.content;
        EXPECT_EQ(dest.DateFormats.ToText(), c.dateFormats) << c.content;
        EXPECT_EQ(dest.NullIfs.ToText(), c.nullIfs) << c.content;
    }
}

TEST_F(DestOptionsTest, AFieldEntryOfTwoPartsStopsTheLoad) {
    TTableDestOptions dest;
    try {
        // "NAME;TEXT" has only two parts, which is too few for any entry form. The whole load
        // stops with this message.
        dest.LoadFromFile(Write("[Load]\r\nDestFields=ID;INTEGER;;|NAME;TEXT\r\n"), u"Load"_s);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"TTableDestOptions.LoadFromFile, Parse Fields Error."_s);
    }
}

TEST_F(DestOptionsTest, LoadTypeReadsItsNumbersAndStructOnlySurvives) {
    struct Case {
        const char* line; // the LoadType line, or nothing
        QString before;   // the load type before loading
        QString after;
    };
    // A missing, empty or zero LoadType reads as Append and replaces a load type set earlier, so
    // loading never keeps the previous choice.
    const Case cases[] = {
        {"", u"Upsert"_s, u"Append"_s},
        {"LoadType=0\r\n", u"Upsert"_s, u"Append"_s},
        {"LoadType=1\r\n", QString(), u"Replace"_s},
        {"LoadType=2\r\n", QString(), u"Update"_s},
        {"LoadType=3\r\n", QString(), u"Upsert"_s},
        {"LoadType=4\r\n", QString(), u"Struct Only"_s},
        {"LoadType=\r\n", u"Upsert"_s, u"Append"_s},
    };
    for (const Case& c : cases) {
        TTableDestOptions dest;
        dest.SetLoad(LoadTypeOfName(c.before));
        dest.LoadFromFile(Write(QByteArray("[Load]\r\n") + c.line), u"Load"_s);
        EXPECT_EQ(Named(dest.Load()), c.after) << c.line;
    }

    // A value that is no load type would have appended rows meant to replace or update: the
    // session is refused, naming the values that are.
    for (const char* stored : {"7", "-1", "Replace", "Upsert", "1x"}) {
        TTableDestOptions dest;
        try {
            dest.LoadFromFile(Write(QByteArray("[Load]\r\nLoadType=") + stored + "\r\n"),
                              u"Load"_s);
            ADD_FAILURE() << "no error for " << stored;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"LoadType="_s + QLatin1String(stored) +
                                       u" is not a load type; valid values: 0 (Append), 1 "
                                       u"(Replace), 2 (Update), 3 (Upsert), 4 (Struct Only)."_s);
        }
    }

    // What each load type writes, and what a new file reads back.
    struct Saved {
        QString loadType;
        QByteArray lines;
        QString readBack;
    };
    // An unset load type saves as 1 and reads back as Replace. UpdateKey is written only for
    // Update and Upsert.
    const Saved saved[] = {
        {u"Append"_s, "LoadType=0\r\n", u"Append"_s},
        {QString(), "LoadType=1\r\n", u"Replace"_s},
        {u"Update"_s, "LoadType=2\r\nUpdateKey=ID\r\n", u"Update"_s},
        {u"Upsert"_s, "LoadType=3\r\nUpdateKey=ID\r\n", u"Upsert"_s},
        {u"Struct Only"_s, "LoadType=4\r\n", u"Struct Only"_s},
    };
    for (const Saved& s : saved) {
        // The file starts with a blank CRLF line, which stays ahead of the new section.
        const QString file = Write("\r\n");
        TTableDestOptions dest;
        dest.SetTableName(u"items"_s);
        dest.SetLoad(LoadTypeOfName(s.loadType));
        if (s.lines.contains("UpdateKey")) {
            dest.SetUpdateKey(u"ID"_s);
        }
        dest.SaveToFile(file, u"Load"_s);
        // Every key is written in a fixed order, even when its value is empty.
        EXPECT_EQ(test::ReadBytes(file),
                  "\r\n[Load]\r\nDestSchema=\r\nDestTable=items\r\n" + s.lines +
                      "SaveToSqlFile=\r\nSqlToSqlEncoding=\r\nDestFields=\r\n")
            << s.loadType.toStdString();
        TTableDestOptions back;
        back.LoadFromFile(file, u"Load"_s);
        EXPECT_EQ(Named(back.Load()), s.readBack) << s.loadType.toStdString();
        EXPECT_TRUE(back.SameAs(dest)) << s.loadType.toStdString();
    }
}

TEST_F(DestOptionsTest, SavedFieldsCarryTheirDatabaseTypesAndComeBackTheSame) {
    // The file starts with the older Fields key and DestSchema=old. Saving rewrites DestSchema and
    // leaves Fields alone.
    const QString file = Write("[Load]\r\nFields=OLD,X,\r\nDestSchema=old\r\n");
    TTableDestOptions dest(&factory_);
    dest.SetTableName(u"items"_s);
    dest.SetLoad(LoadType::Append);
    // AfterLoad reads the table structure, so each saved field carries its database type, here
    // "integer" and "date".
    dest.AfterLoad();
    dest.AddFieldInfo({u"ID"_s, u"YYYY"_s, u"0"_s, true});
    dest.AddFieldInfo({u"CREATED"_s, u"YYYY-MM-DD"_s, QString(), false});
    dest.SaveToFile(file, u"Load"_s);
    // The date format of a field that is no date is not kept; the older key stays.
    EXPECT_EQ(test::ReadBytes(file),
              "[Load]\r\nFields=OLD,X,\r\nDestSchema=\r\nDestTable=items\r\nLoadType=0\r\n"
              "SaveToSqlFile=\r\nSqlToSqlEncoding=\r\n"
              "DestFields=ID;integer;;0|CREATED;date;YYYY-MM-DD;\r\n");

    TTableDestOptions back(&factory_);
    back.LoadFromFile(file, u"Load"_s);
    // Loading twice into the same object must give two fields, not four.
    back.LoadFromFile(file, u"Load"_s);
    EXPECT_EQ(back.DestFieldNames, (QStringList{u"ID"_s, u"CREATED"_s}))
        << "a second load reads the fields afresh";
    EXPECT_TRUE(back.SameAs(dest));
    EXPECT_TRUE(dest.IsKey(0));
    EXPECT_FALSE(back.IsKey(0)) << "key flags are not stored";

    // The unary plus turns each captureless lambda into a function pointer, so the list has one
    // element type. Changing only the letter case of the table name already makes the options
    // differ.
    for (auto change : {+[](TTableDestOptions& d) { d.SetTableName(u"ITEMS"_s); },
                        +[](TTableDestOptions& d) { d.SetSchemaName(u"x"_s); },
                        +[](TTableDestOptions& d) { d.SetSqlFileEncoding(u"Unicode"_s); },
                        +[](TTableDestOptions& d) { d.NullIfs.Clear(); },
                        +[](TTableDestOptions& d) {
                            d.DestFieldNames.removeLast();
                        }}) {
        TTableDestOptions other;
        other.LoadFromFile(file, u"Load"_s);
        ASSERT_TRUE(other.SameAs(dest));
        // The change is applied only after an unchanged copy is confirmed equal, so the inequality
        // comes from the change alone.
        change(other);
        EXPECT_FALSE(other.SameAs(dest));
    }
}

TEST_F(DestOptionsTest, DefaultFieldsGiveAutoDetectToDateFieldsOnly) {
    TTableDestOptions dest(&factory_);
    dest.SetTableName(u"items"_s);
    dest.AfterLoad();
    // Every column becomes a field in table order. Only the date column gets "auto detect", and no
    // null-ifs are set.
    dest.SetDefaultFieldInfos();
    EXPECT_EQ(dest.DestFieldNames, (QStringList{u"ID"_s, u"NAME"_s, u"CREATED"_s}));
    EXPECT_EQ(dest.DateFormats.ToText(), u"CREATED=auto detect\r\n"_s);
    EXPECT_EQ(dest.NullIfs.Count(), 0);
    EXPECT_EQ(dest.DateFormat(2), u"auto detect"_s);
    EXPECT_TRUE(dest.DateFormat(0).isEmpty());
}

TEST_F(DestOptionsTest, PrepareConvertPicksTheWriterForTheChosenFields) {
    TTableDestOptions dest(&factory_);
    dest.SetTableName(u"items"_s);
    dest.SetLoad(LoadType::Replace);
    dest.AfterLoad(); // the structure tells the date fields
    // The fields are chosen in the order CREATED, ID, and the writer must keep that order rather
    // than the table's.
    dest.AddFieldInfo({u"CREATED"_s, u"YYYY-MM-DD"_s, u"-"_s, false});
    dest.AddFieldInfo({u"ID"_s, QString(), QString(), false});
    dest.PrepareConvert();
    // With a SQLite destination and no script file, the writer is the SQLite one.
    auto* writer = dynamic_cast<TSqliteWriter*>(dest.DataWriter());
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->GetFieldNames(), (QStringList{u"CREATED"_s, u"ID"_s}));
    // The table structure carries each chosen field's date format and null text, along with the
    // load type.
    EXPECT_EQ(dest.TableStruct().DateFormats().Value(u"CREATED"_s), u"YYYY-MM-DD"_s);
    EXPECT_EQ(dest.TableStruct().NullTexts().Value(u"CREATED"_s), u"-"_s);
    EXPECT_EQ(dest.TableStruct().LoadType(), LoadType::Replace);
    EXPECT_TRUE(dest.WritesData());

    // Without chosen fields every column is written; with a script file no row reaches the
    // database.
    dest.ClearFieldInfos();
    dest.SetSqlFileName(dir.filePath(u"out.sql"_s));
    dest.SetSqlFileEncoding(u"UTF-8"_s);
    dest.PrepareConvert();
    auto* script = dynamic_cast<TSqlWriter*>(dest.DataWriter());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetFieldNames(), (QStringList{u"ID"_s, u"NAME"_s, u"CREATED"_s}));
    EXPECT_EQ(script->FileName(), dir.filePath(u"out.sql"_s));
    // One row is written in the writer's call order: BeforeWork, StartRecord, the values, Write,
    // then AfterWork.
    script->BeforeWork();
    script->StartRecord();
    script->SetValue(0, u"1"_s);
    script->SetValue(1, u"a"_s);
    script->SetNull(2);
    script->Write();
    script->AfterWork();
    EXPECT_TRUE(test::ReadBytes(dir.filePath(u"out.sql"_s)).contains("items"));
    // The table is still empty, so the row went only to the script.
    EXPECT_EQ(QueryRows(*factory_.GetConnection(), u"select count(*) from items"_s),
              QList<QStringList>{{u"0"_s}});

    dest.SetLoad(LoadType::StructOnly);
    // Struct Only writes no rows.
    EXPECT_FALSE(dest.WritesData());
}

TEST_F(DestOptionsTest, AMissingTableIsTheDatabaseError) {
    TTableDestOptions dest(&factory_);
    dest.SetTableName(u"nothing_here"_s);
    // Whatever the database raises for an unknown table is allowed through.
    EXPECT_ANY_THROW(dest.PrepareConvert());
    dest.SetTableName(u"  "_s);
    // A blank name gives an empty structure from AfterLoad rather than an error.
    dest.AfterLoad();
    EXPECT_TRUE(dest.TableStruct().FieldNames().isEmpty());
}

TEST_F(DestOptionsTest, TitleNamesTheSchemaOnlyWhenThereIsOne) {
    TTableDestOptions dest(&factory_);
    const QString logon = factory_.GetLogon()->GetConnectionName();
    // The surrounding spaces are trimmed from the table and schema names in the title.
    dest.SetTableName(u" items "_s);
    EXPECT_EQ(dest.DestTitle(), u"DB: "_s + logon + u", Table: items"_s);
    dest.SetSchemaName(u"main "_s);
    EXPECT_EQ(dest.DestTitle(), u"DB: "_s + logon + u", Table: main.items"_s);
    // The object name is the table alone, without the schema.
    EXPECT_EQ(dest.DestObjectName(), u"items"_s);
}

TEST_F(DestOptionsTest, DescribeListsChosenAndAllFields) {
    TTableDestOptions dest(&factory_);
    dest.SetTableName(u"items"_s);
    dest.AddFieldInfo({u"NAME"_s, QString(), QString(), false});
    dest.AfterLoad();
    // A field added before AfterLoad still gets its field type once the structure is read. All
    // columns are listed with their database types in table order.
    EXPECT_EQ(dest.Describe(), u"DataConvertModel class TTableDestOptions\r\n"
                               u"Dest Selected Field Type:\r\nNAME=ftString\r\n"
                               u"Dest All Field DB Type:\r\n"
                               u"ID=integer\r\nNAME=varchar(20)\r\nCREATED=date\r\n"_s);
}

} // namespace
} // namespace tarnwell
