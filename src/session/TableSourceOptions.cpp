/*
 * A table source block that keeps its schema part and table part in step, takes the column list of
 * older unload sessions, and configures a database reader. The sample read selects every column of
 * the qualified table. The convert read selects the chosen columns, quoted by the source
 * database's dialect, with an optional row condition. The structure is filled from the database
 * for the current schema and table.
 */
#include "session/TableSourceOptions.h"

#include "access/Connection.h"
#include "base/Exception.h"
#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "io/DBReader.h"

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

// Each entry of a comma list of older sessions loses its enclosing double quotes; a doubled
// quote inside a quoted entry becomes one.
QString UnquotedEntry(const QString& entry) {
    const QChar quote = u'"';
    // Examples: "\"A\"\"B\"" gives A"B; "\"abc" and "abc\"" give abc; a lone "\"" counts only as a
    // start and gives an empty name. Doubled quotes collapse only in fully quoted entries.
    const bool starts = entry.startsWith(quote);
    const bool ends = entry.size() > 1 && entry.endsWith(quote);
    if (starts && ends) {
        return entry.mid(1, entry.size() - 2).replace(u"\"\""_s, u"\""_s);
    }
    if (starts) {
        return entry.mid(1);
    }
    if (entry.endsWith(quote)) {
        return entry.left(entry.size() - 1);
    }
    return entry;
}

} // namespace

TTableSourceOptions::TTableSourceOptions() {
    // A new block starts in the schema the source connection works in.
    if (TDBObjectFactory* factory = SourceFactory()) {
        TDBDictionary* dictionary = factory->GetDictionary();
        if (dictionary != nullptr && dictionary->Connection() != nullptr &&
            dictionary->Connection()->Connected()) {
            schema_.SchemaName = dictionary->GetCurrentSchema();
            schema_.RefreshTables(*dictionary);
        }
    }
    // The table part starts with the schema part's name and ShowViews.
    table_.CopySchema(schema_);
}

TTableSourceOptions::~TTableSourceOptions() = default;

const OptionFields<TTableSourceOptions>& TTableSourceOptions::Fields() {
    // The schema part is stored before the table part, which stores only the table name.
    static const auto fields = OptionFields<TTableSourceOptions>()
                                   .Part(&TTableSourceOptions::schema_)
                                   .Part(&TTableSourceOptions::table_);
    return fields;
}

void TTableSourceOptions::LoadFromIni(const TMyIniFile& ini, const QString& section) {
    OptionBlock::LoadFromIni(ini, section);
    // Unload sessions of older versions named the chosen columns in a comma list.
    if (section.toLower() == u"unload"_s && SelectedColumnNames.isEmpty()) {
        QString older = ini.ReadString(section, u"SelectedFields"_s, QString());
        if (older.isEmpty()) {
            older = ini.ReadString(section, u"UnloadFields"_s, QString());
        }
        if (!older.isEmpty()) {
            QStringList names = SplitStoredList(older, u',');
            for (QString& name : names) {
                name = UnquotedEntry(name);
            }
            SelectedColumnNames = names;
        }
    }
    // After loading, the table part mirrors the loaded schema, and the source and default
    // destination names follow the loaded table.
    table_.CopySchema(schema_);
    SourceName = table_.TableName;
    DefaultDestTableName = table_.TableName;
}

void TTableSourceOptions::SetSchemaName(const QString& schema) {
    // Both parts are set so that the schema and table parts never disagree.
    schema_.SchemaName = schema;
    table_.SchemaName = schema;
}

void TTableSourceOptions::SetShowViews(bool showViews) {
    schema_.ShowViews = showViews;
    table_.ShowViews = showViews;
}

void TTableSourceOptions::SetTableName(const QString& table) {
    table_.TableName = table;
    SourceName = table;
    DefaultDestTableName = table;
}

QString TTableSourceOptions::SourceDBType() const {
    return Factory().GetDBType();
}

QStringList TTableSourceOptions::TableNames() {
    TDBDictionary* dictionary = Factory().GetDictionary();
    if (dictionary == nullptr) {
        throw Exception(u"No source database for "_s + ClassName());
    }
    schema_.RefreshTables(*dictionary);
    return schema_.TableNames;
}

const TDBHelper& TTableSourceOptions::Dialect() const {
    // The helper is made once from the source database type and then reused.
    if (!dialect_) {
        dialect_ = TDBObjectFactory::CreateDBHelper(SourceDBType());
    }
    return *dialect_;
}

QString TTableSourceOptions::QualifiedTableName() const {
    return Dialect().QualifiedName(SchemaName().trimmed(), TableName().trimmed());
}

QString TTableSourceOptions::SelectSql() const {
    // Columns A and B of HR.EMP with condition "X > 1" give "select " + quoted A, B + " from " +
    // qualified HR.EMP + " where X > 1". An empty condition adds no where clause.
    const QString select = u"select "_s + Dialect().QuotedNameList(SelectedNamesByIndex()) +
                           u" from "_s + QualifiedTableName();
    return rowCondition_.isEmpty() ? select : select + u" where "_s + rowCondition_;
}

void TTableSourceOptions::ConfigReader(const QString& sql) {
    // Reader() raises when there is no source database; a reader that is not a database reader
    // raises the invalid cast error.
    auto* reader = dynamic_cast<TDBReader*>(&Reader());
    if (reader == nullptr) {
        throw InvalidCastError();
    }
    reader->SetReaderKind(u"Table"_s);
    reader->SetSchema(SchemaName());
    reader->SetTable(TableName());
    reader->SetSQL(sql);
    SourceName = TableName();
    DefaultDestTableName = TableName();
}

void TTableSourceOptions::ConfigReaderForSample() {
    // The sample ignores the column choice, so OriginColumnNames and the sample rows cover the
    // whole table.
    ConfigReader(u"select * from "_s + QualifiedTableName());
}

void TTableSourceOptions::ConfigReaderForConvert() {
    ConfigReader(SelectSql());
}

std::unique_ptr<TTableStruct> TTableSourceOptions::CreateTableStruct() {
    auto structure = std::make_unique<TDBTableStruct>();
    structure->InitFromFactory(&Factory());
    return structure;
}

void TTableSourceOptions::FillTableStruct() {
    auto* structure = dynamic_cast<TDBTableStruct*>(&TableStruct());
    if (structure == nullptr) {
        throw InvalidCastError();
    }
    // Cleared, then filled from the database. Field names narrow to the chosen columns only once
    // origin names are known; before any read, every field FillStruct found is kept.
    structure->Clear();
    structure->SetSchema(SchemaName());
    structure->SetTable(TableName());
    structure->FillStruct();
    if (!OriginColumnNames.isEmpty()) {
        structure->SetFieldNames(SelectedNamesByIndex());
    }
}

QString TTableSourceOptions::SourceTitle() const {
    // Connection "Prod", schema " HR ", table "EMP" give "DB: Prod, Table: HR.EMP"; with no logon
    // the connection part stays empty.
    QString title = u"DB: "_s;
    if (SourceFactory() != nullptr && SourceFactory()->GetLogon() != nullptr) {
        title += SourceFactory()->GetLogon()->GetConnectionName();
    }
    title += u", Table: "_s;
    const QString schema = SchemaName().trimmed();
    if (!schema.isEmpty()) {
        title += schema + u'.';
    }
    return title + TableName().trimmed();
}

QString TTableSourceOptions::SourceErrorName() const {
    const QString schema = SchemaName().trimmed();
    // "table HR.EMP", or "table EMP" when the schema is blank.
    return u"table "_s + (schema.isEmpty() ? QString() : schema + u'.') + TableName().trimmed();
}

QString TTableSourceOptions::Describe() const {
    const TTableStruct* structure = DescribedStruct();
    QString text = TSourceOptions::Describe() + u"\r\nSource Field Type:\r\n"_s;
    // Before the structure is first made, both headings still appear, with nothing under them.
    if (structure != nullptr) {
        text += structure->GetFieldTypeNames().join(u"\r\n"_s) +
                u"\r\nSource Field DB Type:\r\n"_s + structure->DBTypes().ToText();
    } else {
        text += u"\r\nSource Field DB Type:\r\n"_s;
    }
    return text;
}

} // namespace tarnwell
