#include "session/QuerySourceOptions.h"

#include "base/Exception.h"
#include "io/DBReader.h"

using namespace Qt::StringLiterals;

namespace tarnwell {

TQuerySourceOptions::TQuerySourceOptions() {
    SourceName = u"Data"_s;
    DefaultDestTableName = u"Data"_s;
}

const OptionFields<TQuerySourceOptions>& TQuerySourceOptions::Fields() {
    static const auto fields =
        OptionFields<TQuerySourceOptions>().Part(&TQuerySourceOptions::query_);
    return fields;
}

std::unique_ptr<TTableStruct> TQuerySourceOptions::CreateTableStruct() {
    auto structure = std::make_unique<TDBTableStruct>();
    structure->InitFromFactory(&Factory());
    return structure;
}

void TQuerySourceOptions::ConfigReaderForConvert() {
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
    structure->Clear();
    structure->FillStructFromSql(query_.RunnableSql());
    // The structure describes the columns the reader hands on, in that order.
    if (!OriginColumnNames.isEmpty()) {
        structure->SetFieldNames(SelectedNamesByIndex());
    }
}

QString TQuerySourceOptions::Describe() const {
    const TTableStruct* structure = DescribedStruct();
    return TSourceOptions::Describe() + u"\r\nSource Field Type:\r\n"_s +
           (structure != nullptr ? structure->GetFieldTypeNames().join(u"\r\n"_s) : QString());
}

} // namespace tarnwell
