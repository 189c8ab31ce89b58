/*
 * Implements a source block whose rows come from one SQL query of the source database. For
 * conversion, the database reader is pointed at the stored query text. The table structure is
 * filled from the runnable form of that query, then renamed to the chosen columns. DescribeColumns
 * opens the query once to read its column names and catalog types. Picking the chosen columns out
 * of the rows is left to the base class's reader.
 */
#include "session/QuerySourceOptions.h"

#include "access/Query.h"
#include "base/Exception.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "io/DBReader.h"

using namespace Qt::StringLiterals;

namespace tarnwell {

TQuerySourceOptions::TQuerySourceOptions() {
    // Both the source object name and the default target table name start as "Data".
    SourceName = u"Data"_s;
    DefaultDestTableName = u"Data"_s;
}

const OptionFields<TQuerySourceOptions>& TQuerySourceOptions::Fields() {
    // The stored fields of the block are those of query_, registered as a part; the list is built
    // once and shared.
    static const auto fields =
        OptionFields<TQuerySourceOptions>().Part(&TQuerySourceOptions::query_);
    return fields;
}

std::unique_ptr<TTableStruct> TQuerySourceOptions::CreateTableStruct() {
    // The database structure is tied to the source factory, so a block without a source side
    // throws here.
    auto structure = std::make_unique<TDBTableStruct>();
    structure->InitFromFactory(&Factory());
    return structure;
}

void TQuerySourceOptions::ConfigReaderForConvert() {
    // Only a database reader can run a query; any other reader the convert factory returns raises
    // InvalidCastError. The reader gets Sql as stored, while the structure and DescribeColumns use
    // RunnableSql.
    auto* reader = dynamic_cast<TDBReader*>(&Reader());
    if (reader == nullptr) {
        throw InvalidCastError();
    }
    reader->SetQuerySource(query_.Sql);
}

void TQuerySourceOptions::FillTableStruct() {
    auto* structure = dynamic_cast<TDBTableStruct*>(&TableStruct());
    if (structure == nullptr) {
        throw InvalidCastError();
    }
    // Clearing first keeps a repeated call from stacking fields onto those of an earlier fill.
    structure->Clear();
    structure->FillStructFromSql(query_.RunnableSql());
    // The structure describes the columns the reader hands on, in that order.
    if (!OriginColumnNames.isEmpty()) {
        // This throws when a chosen index is beyond the sampled source columns.
        structure->SetFieldNames(SelectedNamesByIndex());
    }
}

TTableInfo TQuerySourceOptions::DescribeColumns() {
    access::Query query(Factory().GetConnection());
    // No record count and a single fetched row, since only the field list is read.
    query.SetQueryRecCount(false);
    query.SetFetchRows(1);
    query.SetSQL(query_.RunnableSql());
    query.Open();
    QHash<QString, access::Field> fields;
    QStringList names;
    for (int i = 0; i < query.FieldCount(); ++i) {
        const access::Field& field = query.Field(i);
        names.append(field.Name);
        fields.insert(field.Name, field);
    }
    query.Close();
    // The chosen names replace the full list only when sample names and a choice both exist;
    // otherwise all query columns are listed in query order.
    if (!OriginColumnNames.isEmpty() && !Columns.isEmpty()) {
        names = SelectedNamesByIndex();
    }
    TTableInfo info;
    for (const QString& name : names) {
        info.Columns().append(name);
        // A name missing from the hash yields a default Field with no type name, so no type is
        // set. For two query columns with the same name, the hash keeps the later one's type for
        // both.
        const access::Field field = fields.value(name);
        if (!field.TypeName.isEmpty()) {
            info.Types().SetValue(name, CatalogTypeText(field.TypeName, field.Size, field.Precision,
                                                        field.Scale, TypeTextRule::TableInfo));
        }
    }
    return info;
}

QString TQuerySourceOptions::Describe() const {
    // Without a described structure, the header is followed by nothing.
    const TTableStruct* structure = DescribedStruct();
    return TSourceOptions::Describe() + u"\r\nSource Field Type:\r\n"_s +
           (structure != nullptr ? structure->GetFieldTypeNames().join(u"\r\n"_s) : QString());
}

} // namespace tarnwell
