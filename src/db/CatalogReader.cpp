#include "db/CatalogReader.h"

namespace tarnwell {

CatalogResult QueryCatalogReader::Run(const QString& sql, const CatalogParams& params) {
    // Without parameters the text goes to the database as it is, so a caller's select (a row
    // count of a user query) is never mistaken for one with ":name" markers.
    const bool paramCheck = !params.isEmpty();
    if (sql != query_.SQL() || paramCheck != query_.ParamCheck()) {
        query_.SetParamCheck(paramCheck);
        query_.SetSQL(sql);
    } else {
        query_.Close(); // the same statement again stays prepared
    }
    for (const auto& [name, value] : params) {
        query_.ParamByName(name).SetAsString(value);
    }
    query_.Open();

    CatalogResult result;
    const int fieldCount = query_.FieldCount();
    result.Fields.reserve(fieldCount);
    for (int i = 0; i < fieldCount; ++i) {
        result.Fields.append(query_.Field(i).Name);
    }
    for (; !query_.Eof(); query_.Next()) {
        QStringList row;
        row.reserve(fieldCount);
        for (int i = 0; i < fieldCount; ++i) {
            row.append(query_.AsString(i));
        }
        result.Rows.append(std::move(row));
    }
    query_.Close();
    return result;
}

} // namespace tarnwell
