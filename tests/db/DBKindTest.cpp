/*
 * Tests database kinds and the logon options built from a kind's layout. A test-only kind, Quill,
 * has a layout (kQuillLayout) with fields and command-line rows of every sort; QuillDBLogonOption
 * runs the base class's layout-driven logic on it. Fields are read from parameters, an INI file
 * and the settings store, and written back to command-line text, the file and the store. The kind
 * table is process-wide: DBKinds::Add and RegisterDatabaseKinds change what Find, FindByName,
 * ClassKindOf and the class registry return for every later test.
 */
#include "db/DBKind.h"

#include "access/Connection.h"
#include "app/DBKinds.h"
#include "base/ClassRegistry.h"
#include "base/MyIniFile.h"
#include "base/SettingsStore.h"
#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"
#include "db/LogonOption.h"
#include "db/LogonTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// A kind only these tests know, whose layout has a row of every sort.
const LogonLayout kQuillLayout{
    {{u"Host"_s},
     {u"Port"_s, u"99"_s, QString()},
     {u"Username"_s},
     {u"Database"_s, QString(), u"Server"_s}},
    {{{u"quill_source"_s, QString(), u"file of the source"_s, LogonSide::Source}, u"Database"_s},
     {{u"quill_database"_s, u"database"_s, u"file"_s}, u"Database"_s},
     {{u"quill_host"_s, u"host"_s, u"host"_s}, u"Host"_s, LogonLayout::Case::LongLowered},
     {{u"quill_port"_s, QString(), u"port"_s}, u"Port"_s, LogonLayout::Case::Kept, u"99"_s},
     {{u"quill_unicode"_s, QString(), u"unicode"_s},
      u"UseUnicode"_s,
      LogonLayout::Case::Lowered,
      u"False"_s},
     {{u"quill_password"_s, u"password"_s, u"password"_s}, u"Password"_s}}};

// Validation, loading and applying are stubs, so only the base class's handling of the layout
// runs. The using-declarations make the protected field accessors callable from the tests.
class QuillDBLogonOption : public TDBLogonOption {
public:
    QuillDBLogonOption() : TDBLogonOption(kQuillLayout) {}
    bool Validate() override { return true; }
    void LoadFromConnection(const access::Connection&) override {}
    void ApplyToConnection(access::Connection&) const override {}
    // This type is what SaveToIni writes as DBType.
    QString GetDBType() const override { return u"Quill"_s; }
    using TDBLogonOption::Field;
    using TDBLogonOption::SetField;
};

// Each row is given a long name, an optional alias, a side and a field. It may also have a case
// rule and a value used when the parameter is missing. From the rows: quill_host lowercases only
// its long form, quill_unicode lowercases either form, and quill_port and quill_unicode fall back
// to "99" and "False".
TEST(DBKindTest, ParametersFillTheFieldsOfTheirRowsAndAreWrittenBack) {
    struct Case {
        LogonSide side;
        QStringList params;
        QString database, host, port, unicode, password, cmdLine;
    };
    const Case cases[] = {
        // Nothing given: every field of a row is emptied or takes its value when missing.
        {LogonSide::None,
         {},
         QString(),
         QString(),
         u"99"_s,
         u"False"_s,
         QString(),
         uR"( quill_database="" quill_host="" quill_port="99" quill_unicode="False" quill_password="")"_s},
        // Long names win over aliases; a long host is lowercased, an alias is kept as given.
        {LogonSide::None,
         {u"quill_database=a.q"_s, u"database=b.q"_s, u"quill_host=HOST"_s, u"quill_port=7"_s,
          u"quill_unicode=TRUE"_s, u"password=pw"_s},
         u"a.q"_s,
         u"host"_s,
         u"7"_s,
         u"true"_s,
         u"pw"_s,
         uR"( quill_database="a.q" quill_host="host" quill_port="7" quill_unicode="true" quill_password="pw")"_s},
        {LogonSide::None,
         {u"database=b.q"_s, u"host=HOST"_s},
         u"b.q"_s,
         u"HOST"_s,
         u"99"_s,
         u"False"_s,
         QString(),
         uR"( quill_database="b.q" quill_host="HOST" quill_port="99" quill_unicode="False" quill_password="")"_s},
        // A side's own row comes first and is the one written back; without the side it is
        // neither read nor written.
        {LogonSide::Source,
         {u"quill_source=s.q"_s, u"database=b.q"_s},
         u"s.q"_s,
         QString(),
         u"99"_s,
         u"False"_s,
         QString(),
         uR"( quill_source="s.q" quill_host="" quill_port="99" quill_unicode="False" quill_password="")"_s},
        {LogonSide::Source,
         {u"database=b.q"_s},
         u"b.q"_s,
         QString(),
         u"99"_s,
         u"False"_s,
         QString(),
         uR"( quill_source="b.q" quill_host="" quill_port="99" quill_unicode="False" quill_password="")"_s},
        {LogonSide::Target,
         {u"quill_source=s.q"_s},
         QString(),
         QString(),
         u"99"_s,
         u"False"_s,
         QString(),
         uR"( quill_database="" quill_host="" quill_port="99" quill_unicode="False" quill_password="")"_s},
    };
    for (const Case& c : cases) {
        // The parameters label every failure within this iteration.
        SCOPED_TRACE(c.params.join(u' ').toStdString());
        QuillDBLogonOption option;
        // The side is set before loading because it decides whether the quill_source row is read
        // and written at all.
        option.SetSide(c.side);
        // Every row starts with "earlier" in Database, which shows that loading replaces a field
        // even when no parameter names it.
        option.SetField(u"Database"_s, u"earlier"_s);
        option.LoadFromParams(c.params);
        EXPECT_EQ(option.Field(u"Database"_s), c.database);
        EXPECT_EQ(option.Field(u"Host"_s), c.host);
        EXPECT_EQ(option.Field(u"Port"_s), c.port);
        EXPECT_EQ(option.UseUnicode(), c.unicode);
        EXPECT_EQ(option.Password(), c.password);
        // The text has one entry per field, each with a leading space and a quoted value. The
        // field's row is the side's own row when it has one, otherwise the general row; in the
        // Source rows, quill_source replaces quill_database.
        EXPECT_EQ(option.GetCmdLineText(), c.cmdLine);
    }
    QStringList declared;
    // CmdLineParams lists all six rows in layout order whatever the side, including the side-only
    // row.
    for (const LogonParam& param : QuillDBLogonOption().CmdLineParams()) {
        declared.append(param.name);
    }
    EXPECT_EQ(declared, (QStringList{u"quill_source"_s, u"quill_database"_s, u"quill_host"_s,
                                     u"quill_port"_s, u"quill_unicode"_s, u"quill_password"_s}));
}

// The section starts with DBType and then lists the layout's fields in layout order, ending each
// line with CRLF.
TEST(DBKindTest, StoredFieldsFollowTheCommonKeysInLayoutOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(u"s.uld"_s);
    QuillDBLogonOption option;
    option.SetUsername(u"ann"_s);
    option.SetField(u"Host"_s, u"h1"_s);
    option.SetField(u"Port"_s, u"5"_s);
    option.SetField(u"Database"_s, u"d1"_s);
    option.SaveToIni(file, u"SourceDB"_s);
    // The raw bytes are read so that key order and line endings are checked, which reloading alone
    // would not show.
    const QString text = QString::fromUtf8(test::ReadBytes(file));
    EXPECT_TRUE(
        text.contains(u"DBType=Quill\r\nHost=h1\r\nPort=5\r\nUsername=ann\r\nDatabase=d1\r\n"_s))
        << text.toStdString();

    QuillDBLogonOption loaded;
    loaded.LoadFromIni(file, u"SourceDB"_s);
    EXPECT_EQ(loaded.Username(), u"ann"_s);
    EXPECT_EQ(loaded.Field(u"Host"_s), u"h1"_s);
    EXPECT_EQ(loaded.Field(u"Database"_s), u"d1"_s);

    // A missing key reads as its INI default; the older key is not read from files.
    test::WriteBytes(file, "[SourceDB]\r\nServer=old\r\n");
    // The file now holds only the older Server key. Port falls back to its INI default of "99",
    // while Database stays empty because files are not read for the older key.
    loaded.LoadFromIni(file, u"SourceDB"_s);
    EXPECT_EQ(loaded.Field(u"Port"_s), u"99"_s);
    EXPECT_EQ(loaded.Field(u"Database"_s), QString());
}

// From the store, the older key Server still fills Database, and a missing Port stays empty with
// no INI default. The key is deleted before and after, so runs neither see nor leave entries.
TEST(DBKindTest, RememberedLogonsReadTheOlderKeyAndNoIniDefault) {
    const QString key = QuillDBLogonOption().GetRegistryKey();
    SettingsStore registry;
    registry.DeleteKey(key);
    // Each remembered logon lives under a subkey of the kind's key, named after the logon.
    registry.WriteString(key + u"\\old"_s, u"Server"_s, u"olddb"_s);
    QuillDBLogonOption loaded;
    loaded.LoadFromRegistry(u"old"_s);
    EXPECT_EQ(loaded.Field(u"Database"_s), u"olddb"_s);
    EXPECT_EQ(loaded.Field(u"Port"_s), QString());

    QuillDBLogonOption saved;
    saved.SetField(u"Database"_s, u"newdb"_s);
    // Saving uses the current key name, Database, not the older Server.
    saved.SaveToRegistry(u"new"_s);
    EXPECT_EQ(registry.ReadString(key + u"\\new"_s, u"Database"_s), u"newdb"_s);
    loaded.LoadFromRegistry(u"new"_s);
    EXPECT_EQ(loaded.Field(u"Database"_s), u"newdb"_s);
    registry.DeleteKey(key);
}

TEST(DBKindTest, KindTextsFindTheirKind) {
    // Find accepts alias texts such as "Postgres", "postgres 16" and "Microsoft SQL Server", while
    // "oracle" and "Informix" find nothing. FindByName accepts only the exact kind name.
    const std::pair<QString, QString> cases[] = {
        {u"Oracle"_s, u"Oracle"_s},
        {u"DB2"_s, u"DB2"_s},
        {u"PostgreSQL"_s, u"PostgreSQL"_s},
        {u"Postgres"_s, u"PostgreSQL"_s},
        {u"postgres 16"_s, u"PostgreSQL"_s},
        {u"Sqlite"_s, u"SQLite"_s},
        {u"Microsoft SQL Server"_s, u"SQL Server"_s},
        {u"oracle"_s, QString()},
        {u"Informix"_s, QString()},
    };
    for (const auto& [text, name] : cases) {
        const DBKind* kind = DBKinds::Find(text);
        EXPECT_EQ(kind != nullptr ? kind->name : QString(), name) << text.toStdString();
    }
    EXPECT_NE(DBKinds::FindByName(u"PostgreSQL"_s), nullptr);
    EXPECT_EQ(DBKinds::FindByName(u"Postgres"_s), nullptr);
}

// Each kind's descriptor and its classes tell the same names.
TEST(DBKindTest, EveryKindWithALogonHasItsClassesUnderItsNames) {
    // Registration has to run first, because the checks below look up classes and kinds filled in
    // by it.
    RegisterDatabaseKinds();
    QStringList kinds;
    // Only kinds with a logon layout are collected.
    for (const DBKind& kind : DBKinds::All()) {
        if (kind.logon != nullptr) {
            kinds.append(kind.name);
        }
    }
    for (const QString& name : {u"Oracle"_s, u"DB2"_s, u"PostgreSQL"_s, u"SQLite"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(kinds.contains(name));
        const DBKind* found = DBKinds::FindByName(name);
        ASSERT_NE(found, nullptr);
        const DBKind& kind = *found;
        EXPECT_EQ(ClassKindOf(kind.name), kind.classKind);
        // The connection made for a kind reports the kind's provider.
        EXPECT_EQ(TDBObjectFactory::CreateConnection(kind.name)->ProviderName(), kind.provider);
        const auto option = TDBObjectFactory::CreateByKey<TDBLogonOption>(
            kind.name, u"DBLogonOption"_s, u"TDBLogonOption"_s);
        EXPECT_EQ(option->GetDBType(), kind.name);
        // The registry key is built from the kind's list name with "List" appended.
        EXPECT_EQ(option->GetRegistryKey(), u"Software\\Bramlock\\"_s + kind.listName + u"List"_s);
        // The option declares exactly as many command-line rows as the kind's layout.
        EXPECT_EQ(option->CmdLineParams().size(), kind.logon->params.size());
        for (const char* key :
             {"DBHelper", "DBDictionary", "TableCreator", "Writer", "DateFormatParser"}) {
            // KindClassName builds the registry name of each of the five classes from the kind's
            // name and the class key.
            EXPECT_TRUE(ClassRegistry::IsRegistered(KindClassName(kind.name, QLatin1String(key))))
                << key;
        }
    }
}

TEST(DBKindTest, AddedKindsAndClassesAreFoundByTheirNames) {
    // The new kind carries Quill's layout and registers its option class under the key "Option".
    DBKinds::Add({u"Quill"_s,
                  u"Qu"_s,
                  u"quill"_s,
                  u"QuillProvider"_s,
                  u"QuillFiles"_s,
                  &kQuillLayout,
                  {{u"Option"_s, NewOf<QuillDBLogonOption>()}}});
    // ClassKindOf takes free text, and "my quill" resolves to the added kind's class kind "Qu".
    EXPECT_EQ(ClassKindOf(u"my quill"_s), u"Qu"_s);
    EXPECT_EQ(ProviderNameOf(u"Quill"_s), u"QuillProvider"_s);
    EXPECT_EQ(QuillDBLogonOption().GetRegistryKey(), u"Software\\Bramlock\\QuillFilesList"_s);
    // Not under "DBLogonOption": other tests take every class registered so for the product's.
    const auto option =
        TDBObjectFactory::CreateByKey<TDBLogonOption>(u"Quill"_s, u"Option"_s, u"TDBLogonOption"_s);
    // The factory built the option class registered for the added kind, not the base class.
    EXPECT_NE(dynamic_cast<QuillDBLogonOption*>(option.get()), nullptr);

    // AddClass registers a class under a name built from the class kind and key
    // ("UQuExtra.TQuExtra") and appends the key to the kind's classes, which now number two.
    DBKinds::AddClass<QuillDBLogonOption>(u"Quill"_s, u"Extra"_s);
    EXPECT_TRUE(ClassRegistry::IsRegistered(u"UQuExtra.TQuExtra"_s));
    const DBKind* kind = DBKinds::FindByName(u"Quill"_s);
    ASSERT_NE(kind, nullptr);
    ASSERT_EQ(kind->classes.size(), 2U);
    EXPECT_EQ(kind->classes.back().first, u"Extra"_s);

    // Added again under the same name, the kind is replaced, not listed twice.
    DBKind again = *kind;
    // A copy of the found kind is changed and added again under the same name.
    again.provider = u"QuillTwo"_s;
    DBKinds::Add(std::move(again));
    EXPECT_EQ(ProviderNameOf(u"Quill"_s), u"QuillTwo"_s);
    // Counting by name over all kinds shows the replacement left exactly one Quill entry.
    qsizetype named = 0;
    for (const DBKind& known : DBKinds::All()) {
        named += known.name == u"Quill"_s ? 1 : 0;
    }
    EXPECT_EQ(named, 1);
}

} // namespace
} // namespace tarnwell
