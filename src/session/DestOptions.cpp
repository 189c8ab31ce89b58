/*
 * Implements the destination option blocks. The base block keeps the chosen destination fields, in
 * order, with their date formats, null texts and key names, and a date format matcher decides
 * which new fields keep a date format. The table block binds to a database factory and stores the
 * field list as one text entry. On AfterLoad it fills a table structure from the database and lays
 * the stored fields over it. PrepareConvert runs AfterLoad and then ConfigWriter, which points the
 * writer at a SQL script writer or at the database writer made by Bind.
 */
#include "session/DestOptions.h"

#include "access/Connection.h"
#include "db/DBDictionary.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "io/DateFormatMatcher.h"
#include "io/DBConvertObjectFactory.h"
#include "io/DBWriter.h"
#include "io/SqlWriter.h"
#include "io/TableStruct.h"

namespace tarnwell {

namespace {

const QString kAutoDetect = QStringLiteral("auto detect");

} // namespace

// A plain matcher until a subclass installs its own; AddFieldInfo calls it, so it must not be left
// null.
TDestOptions::TDestOptions() : matcher_(std::make_unique<TDateFormatMatcher>()) {}

TDestOptions::~TDestOptions() = default;

const OptionFields<TDestOptions>& TDestOptions::Fields() {
    // The field lists are stored by the concrete block in its own form; here they are only
    // compared. Key flags are not stored, so they are not compared either.
    using Fields = OptionFields<TDestOptions>;
    // Compared only, as joined or text forms, so order counts: fields A,B differ from B,A.
    static const auto fields =
        Fields()
            .Custom(QStringLiteral("DestFieldNames"), nullptr, nullptr,
                    [](const TDestOptions& a, const TDestOptions& b) {
                        return a.DestFieldNames.join(QStringLiteral("\r\n")) ==
                               b.DestFieldNames.join(QStringLiteral("\r\n"));
                    })
            .NotStored()
            .NotDescribed()
            .Custom(QStringLiteral("DateFormats"), nullptr, nullptr,
                    [](const TDestOptions& a, const TDestOptions& b) {
                        return a.DateFormats.ToText() == b.DateFormats.ToText();
                    })
            .NotStored()
            .NotDescribed()
            .Custom(QStringLiteral("NullIfs"), nullptr, nullptr,
                    [](const TDestOptions& a, const TDestOptions& b) {
                        return a.NullIfs.ToText() == b.NullIfs.ToText();
                    })
            .NotStored()
            .NotDescribed();
    return fields;
}

void TDestOptions::SetDateFormatMatcher(std::unique_ptr<TDateFormatMatcher> matcher) {
    matcher_ = std::move(matcher);
}

void TDestOptions::ClearFieldInfos() {
    DestFieldNames.clear();
    DateFormats.Clear();
    NullIfs.Clear();
    KeyFields.clear();
}

// The name is appended, so position k is the k-th field. A date format is kept only when asked
// for, a null text whenever it is non-empty, and a key adds the name to KeyFields.
void TDestOptions::AddField(const TDestItemInfo& info, bool keepDateFormat) {
    DestFieldNames.append(info.FieldName);
    if (keepDateFormat && !info.DateFormat.isEmpty()) {
        DateFormats.SetValue(info.FieldName, info.DateFormat);
    }
    if (!info.NullIf.isEmpty()) {
        NullIfs.SetValue(info.FieldName, info.NullIf);
    }
    if (info.IsKey) {
        KeyFields.append(info.FieldName);
    }
}

void TDestOptions::AddFieldInfo(const TDestItemInfo& info) {
    // An unnamed field is never put to the matcher and gets no date format.
    AddField(info, !info.FieldName.isEmpty() && matcher_->IsDateField(info.FieldName));
}

// Loaded fields keep their stored date format whatever the matcher says.
void TDestOptions::AddLoadedFieldInfo(const TDestItemInfo& info) {
    AddField(info, true);
}

void TDestOptions::AddDefaultFieldInfos(const QStringList& names) {
    for (const QString& name : names) {
        AddFieldInfo({name, kAutoDetect, QString(), false});
    }
}

bool TDestOptions::IsKey(qsizetype k) const {
    const QString name = FieldName(k);
    // Key names match without case, so "ID" in KeyFields makes field "id" a key; an empty name is
    // never a key.
    return !name.isEmpty() && KeyFields.contains(name, Qt::CaseInsensitive);
}

void TDestOptions::PrepareConvert() {
    // AfterLoad rebuilds the structure first, so the writer is handed the filled structure.
    AfterLoad();
    ConfigWriter();
}

TTableDestOptions::TTableDestOptions(TDBObjectFactory* factory)
    : schema_(std::make_unique<TDestSchemaOptions>()),
      table_(std::make_unique<TDestTableOptions>()), struct_(std::make_unique<TDBTableStruct>()) {
    // The matcher is given the block's own table structure, which AfterLoad fills later.
    SetDateFormatMatcher(std::make_unique<TTableDateFormatMatcher>(struct_.get()));
    if (factory != nullptr) {
        // Without a factory there is no database writer until Bind, and ConfigWriter raises unless
        // a script is written.
        Bind(factory);
    }
}

TTableDestOptions::~TTableDestOptions() {
    // The writers hold the structure's address, so they are released here, before the members are
    // destroyed.
    FreeWriters();
}

void TTableDestOptions::Bind(TDBObjectFactory* factory) {
    factory_ = factory;
    struct_->InitFromFactory(factory);
    // The current schema is asked of an open connection only; a closed one has none to give.
    const access::Connection* connection = factory->GetConnection();
    if (connection != nullptr && connection->Connected() && factory->GetDictionary() != nullptr) {
        SetSchemaName(factory->GetDictionary()->GetCurrentSchema());
    }
    // Writers made for an earlier factory are dropped so that the database writer uses this
    // factory's connection.
    FreeWriters();
    CreateWriters();
}

void TTableDestOptions::SetSchemaName(const QString& schema) {
    // Both parts hold the schema, and this keeps them equal.
    schema_->SchemaName = schema;
    table_->SchemaName = schema;
}

const NameValueList& TTableDestOptions::FieldDBTypes() const {
    return struct_->DBTypes();
}

QStringList TTableDestOptions::AllFieldNames() const {
    return struct_->SourceNames();
}

const OptionFields<TTableDestOptions>& TTableDestOptions::Fields() {
    // Older sessions stored the field list under "Fields".
    static const auto fields =
        OptionFields<TTableDestOptions>()
            .Part(&TTableDestOptions::schema_)
            .Part(&TTableDestOptions::table_)
            .Custom(
                QStringLiteral("DestFields"),
                [](const TTableDestOptions& b) { return b.FieldsText(); },
                [](TTableDestOptions& b, const OptionFields<TTableDestOptions>::Stored& s) {
                    // A missing entry reads as empty, which leaves the field lists as they were.
                    b.ReadFieldsText(s.value_or(QString()));
                },
                nullptr)
            .Legacy(QStringLiteral("Fields"))
            .NotCompared();
    return fields;
}

void TTableDestOptions::LoadFromIni(const TMyIniFile& ini, const QString& section) {
    OptionBlock::LoadFromIni(ini, section);
    // Runs after the base load has read both parts, so the table part copies the loaded schema
    // part.
    table_->CopySchema(*schema_);
}

QString TTableDestOptions::FieldsText() const {
    QStringList entries;
    entries.reserve(DestFieldNames.size());
    for (qsizetype k = 0; k < DestFieldNames.size(); ++k) {
        const QString& name = DestFieldNames[k];
        // Each entry is name;DB type;date format;null text, e.g. "ID;INTEGER;;", and entries are
        // joined by "|".
        entries.append(name + u';' + struct_->DBTypes().Value(name) + u';' + DateFormat(k) + u';' +
                       NullIf(k));
    }
    return entries.join(u'|');
}

void TTableDestOptions::ReadFieldsText(const QString& value) {
    if (value.isEmpty()) {
        return;
    }
    // Older files separated the parts of an entry by ",", "#" or "*".
    QChar separator = u';';
    // E.g. "ID,INTEGER,,|NAME,VARCHAR,," has no ";", so "," is used. The first of ",", "#" and "*"
    // found anywhere in the text wins.
    if (!value.contains(u';')) {
        for (const QChar candidate : {u',', u'#', u'*'}) {
            if (value.contains(candidate)) {
                separator = candidate;
                break;
            }
        }
    }
    // The lists are read afresh: a block loaded twice must not hold its fields twice, which
    // would shift every later source column into the wrong field.
    ClearFieldInfos();
    for (const QString& entry : SplitStoredList(value, u'|')) {
        const QStringList parts = entry.split(separator, Qt::KeepEmptyParts);
        // Fewer than three parts is a parse error. With three, the third part is the null text and
        // no date format is set; with four or more, the third and fourth are the date format and
        // the null text. The DB type in the second part is not read back.
        if (parts.size() < 3) {
            throw Exception(QStringLiteral("TTableDestOptions.LoadFromFile, Parse Fields Error."));
        }
        TDestItemInfo info;
        info.FieldName = parts[0];
        if (parts.size() == 3) {
            info.NullIf = parts[2];
        } else {
            info.DateFormat = parts[2];
            info.NullIf = parts[3];
        }
        AddLoadedFieldInfo(info);
    }
}

void TTableDestOptions::AfterLoad() {
    // The structure is rebuilt on every call. A block with no table name keeps an empty structure
    // and raises nothing.
    struct_->Clear();
    if (TableName().trimmed().isEmpty()) {
        return;
    }
    struct_->SetSchema(SchemaName());
    struct_->SetTable(TableName());
    struct_->SetLoadType(LoadToRun());
    struct_->SetUpdateKey(UpdateKey());
    // Checked only once a table name is set, so a block without a table loads without a database.
    if (factory_ == nullptr) {
        throw Exception(QStringLiteral("TTableDestOptions.AfterLoad, no destination database"));
    }
    struct_->FillStruct();
    // With no stored fields, the structure is left as FillStruct made it.
    if (!DestFieldNames.isEmpty()) {
        struct_->SetFieldNames(DestFieldNames);
        for (qsizetype i = 0; i < DateFormats.Count(); ++i) {
            struct_->DateFormats().SetValue(DateFormats.Name(i), DateFormats.ValueAt(i));
        }
        for (qsizetype i = 0; i < NullIfs.Count(); ++i) {
            struct_->NullTexts().SetValue(NullIfs.Name(i), NullIfs.ValueAt(i));
        }
    }
}

void TTableDestOptions::CreateWriters() {
    if (factory_ != nullptr) {
        // A temporary factory builds the database writer on the bound connection; without a bound
        // factory only the script writer exists.
        TDBConvertObjectFactory convertFactory;
        convertFactory.SetConnection(factory_->GetConnection());
        dbWriter_ = convertFactory.CreateWriter();
    }
    sqlWriter_ = std::make_unique<TSqlWriter>();
}

void TTableDestOptions::FreeWriters() {
    TDestOptions::FreeWriters();
    dbWriter_.reset();
    sqlWriter_.reset();
}

void TTableDestOptions::ConfigWriter() {
    // A script run goes through the SQL writer and needs no database; any other run requires the
    // database writer made by Bind.
    if (WritesScript()) {
        sqlWriter_->SetFileName(SqlFileName());
        sqlWriter_->SetEncoding(SqlFileEncoding());
        sqlWriter_->SetTableStruct(struct_.get());
        SetWriter(sqlWriter_.get());
        return;
    }
    if (dbWriter_ == nullptr) {
        throw Exception(QStringLiteral("TTableDestOptions.ConfigWriter, no destination database"));
    }
    dbWriter_->SetTableStruct(struct_.get());
    SetWriter(dbWriter_.get());
}

bool TTableDestOptions::WritesData() const {
    // Only a structure-only load writes no data.
    return LoadToRun() != LoadType::StructOnly;
}

QString TTableDestOptions::DestTitle() const {
    // Without a factory the logon part is empty, e.g. "DB: , Table: dbo.Orders".
    const QString logon =
        factory_ != nullptr ? factory_->GetLogon()->GetConnectionName() : QString();
    const QString schema = SchemaName().trimmed();
    return QStringLiteral("DB: ") + logon + QStringLiteral(", Table: ") +
           (schema.isEmpty() ? QString() : schema + u'.') + TableName().trimmed();
}

void TTableDestOptions::SetDefaultFieldInfos() {
    AddDefaultFieldInfos(AllFieldNames());
}

QString TTableDestOptions::Describe() const {
    // Adds the structure's chosen field types and then all its DB types, each list on its own
    // lines.
    QStringList types = struct_->GetFieldTypeNames();
    return TDataConvertModel::Describe() + QStringLiteral("\r\nDest Selected Field Type:\r\n") +
           types.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nDest All Field DB Type:\r\n") +
           struct_->DBTypes().ToText();
}

} // namespace tarnwell
