/*
 * Binds a statement's parameter markers, either one value per marker or a block of rows as one
 * array per marker. Every value's buffer is kept inside the binder, in a BoundParam or an
 * ArrayColumn, so the pointers handed to SQLBindParameter stay valid until the next bind.
 * BindBlock gives up on a marker whose rows cannot share one C type, and the caller then calls
 * EndBlock and binds row by row through BindRow.
 */
#include "access/OdbcParamBinder.h"

#include "access/Param.h"

#include <algorithm>
#include <cstring>

namespace tarnwell::access {

namespace {

// Texts longer than this go as long types; Oracle refuses longer VARCHAR parameters.
constexpr qsizetype longTextChars = 4000;

// Chooses the SQL type a field type is declared as. For a NULL it is used as it stands. A text,
// bytes or a decimal may replace it with a type that fits the actual value. Field types not listed
// become SQL_VARCHAR.
SQLSMALLINT SqlTypeOf(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftShortint:
    case ftByte:
        return SQL_SMALLINT;
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return SQL_INTEGER;
    case ftLargeint:
    case ftLongWord:
        return SQL_BIGINT;
    case ftFloat:
    case ftCurrency:
    case ftExtended:
    case ftSingle:
        return SQL_DOUBLE;
    case ftBCD:
    case ftFMTBcd:
        return SQL_DECIMAL;
    case ftBoolean:
        return SQL_BIT;
    case ftDate:
        return SQL_TYPE_DATE;
    case ftTime:
        return SQL_TYPE_TIME;
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
    case ftTimeStampOffset:
        return SQL_TYPE_TIMESTAMP;
    case ftBytes:
        return SQL_BINARY;
    case ftVarBytes:
        return SQL_VARBINARY;
    case ftBlob:
    case ftGraphic:
    case ftOraBlob:
    case ftTypedBinary:
        return SQL_LONGVARBINARY;
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
        return SQL_LONGVARCHAR;
    case ftWideMemo:
        return SQL_WLONGVARCHAR;
    case ftFixedChar:
        return SQL_CHAR;
    case ftFixedWideChar:
        return SQL_WCHAR;
    case ftWideString:
        return SQL_WVARCHAR;
    default:
        return SQL_VARCHAR;
    }
}

bool IsBinarySqlType(SQLSMALLINT type) {
    return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
}

// The column size a NULL of the SQL type is bound with: date and time types need their width,
// others keep the size given.
SQLULEN NullColumnSize(SQLSMALLINT sqlType, SQLULEN otherwise) {
    // These widths are the characters of "yyyy-mm-dd hh:mm:ss" (19), "yyyy-mm-dd" (10) and
    // "hh:mm:ss" (8).
    switch (sqlType) {
    case SQL_TYPE_TIMESTAMP:
        return 19;
    case SQL_TYPE_DATE:
        return 10;
    case SQL_TYPE_TIME:
        return 8;
    default:
        return otherwise;
    }
}

} // namespace

void OdbcParamBinder::BindRow(const OdbcHandle& stmt, const std::vector<const Param*>& markers) {
    // Resizing before any bind keeps each BoundParam's address fixed while the row's markers are
    // bound and executed.
    params_.resize(markers.size());
    for (std::size_t i = 0; i < markers.size(); ++i) {
        // Markers are numbered from 1 in ODBC, so entry i is bound as marker i + 1.
        BindParam(stmt, static_cast<SQLUSMALLINT>(i + 1), *markers[i], params_[i]);
    }
}

bool OdbcParamBinder::BindBlock(const OdbcHandle& stmt, const std::vector<int>& markerParams,
                                const Param* values, int stride, int rows) {
    arrayColumns_.resize(markerParams.size());
    for (std::size_t m = 0; m < markerParams.size(); ++m) {
        // markerParams[m] is the offset of that marker's value inside a row, and the rows lie
        // stride values apart.
        if (!BindArrayColumn(stmt, static_cast<SQLUSMALLINT>(m + 1), values + markerParams[m],
                             stride, rows, arrayColumns_[m])) {
            // Columns bound before the failing one stay bound until EndBlock resets them.
            return false;
        }
    }
    return true;
}

// Back to one row per execution, with no buffer of the block bound any more.
void OdbcParamBinder::EndBlock(const OdbcHandle& statement) {
    SQLHSTMT stmt = statement.Get();
    // This drops every parameter binding, so no pointer into the block's buffers remains with the
    // driver. The return codes of these four calls are not checked.
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    SQLSetStmtAttr(stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN{1}), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr, 0);
}

// Binds one marker's values of every row as a column of equal elements, bound as
// BindParam binds a single value of the same kind. False when the rows hold values of
// different kinds (an integer column with a value beyond 32 bits), or bytes: such a block
// goes row by row.
bool OdbcParamBinder::BindArrayColumn(const OdbcHandle& stmt, SQLUSMALLINT number,
                                      const Param* first, int stride, int rows,
                                      ArrayColumn& column) {
    // Row r's value for this marker sits r * stride values after the first row's.
    const auto at = [&](int row) -> const Param& {
        return first[static_cast<std::ptrdiff_t>(row) * stride];
    };
    // A NULL keeps its column's type while a value may carry the type it is bound as (a
    // date as text): the values decide the column's type, NULLs fit any.
    TFieldType dataType = at(0).DataType();
    // typed stays false while only NULLs have been seen, so the first non-NULL row sets the
    // column's field type.
    bool typed = false;
    // variant_npos means no non-NULL value has been seen. Afterwards it holds the variant index
    // that every non-NULL row must share.
    std::size_t kind = std::variant_npos;
    qsizetype maxChars = 0;
    int intDigits = 0;
    int scale = 0;
    int fractionDigits = 0;
    for (int r = 0; r < rows; ++r) {
        const Param& param = at(r);
        const Param::TValue& value = param.Value();
        if (std::holds_alternative<std::monostate>(value)) {
            continue;
        }
        if (!typed) {
            dataType = param.DataType();
            typed = true;
        } else if (param.DataType() != dataType) {
            return false;
        }
        if (kind != std::variant_npos && kind != value.index()) {
            return false;
        }
        kind = value.index();
        if (const auto* text = std::get_if<QString>(&value)) {
            maxChars = std::max(maxChars, text->size());
        } else if (const auto* decimal = std::get_if<Param::Decimal>(&value)) {
            maxChars = std::max(maxChars, decimal->Text.size());
            // Integer digits and scale are maximised separately. For example, 12.5 (precision 3,
            // scale 1) and 0.125 (precision 3, scale 3) give 2 integer digits and scale 3, so the
            // column is declared 5 digits wide with scale 3.
            intDigits = std::max(intDigits, decimal->Precision - decimal->Scale);
            scale = std::max(scale, decimal->Scale);
        } else if (const auto* stamp = std::get_if<SqlTimeStamp>(&value)) {
            fractionDigits = std::max(fractionDigits, stamp->FractionDigits());
        } else if (std::holds_alternative<QByteArray>(value)) {
            return false;
        }
    }
    const auto count = static_cast<std::size_t>(rows);
    // Each row starts as NULL, and fill overwrites the indicator only for the rows that hold a
    // value.
    column.Indicators.assign(count, SQL_NULL_DATA);
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SqlTypeOf(dataType);
    SQLULEN columnSize = 1;
    SQLSMALLINT digits = 0;
    SQLLEN element = 0;
    const auto fill = [&](auto write) {
        // Each row gets element bytes at offset row * element, zeroed first so that unused space
        // is defined.
        column.Data.assign(count * static_cast<std::size_t>(element), '\0');
        for (int r = 0; r < rows; ++r) {
            const Param::TValue& value = at(r).Value();
            if (!std::holds_alternative<std::monostate>(value)) {
                column.Indicators[static_cast<std::size_t>(r)] =
                    write(value, column.Data.data() + static_cast<std::ptrdiff_t>(r) * element);
            }
        }
    };
    const auto fillText = [&](auto textOf) {
        // Element size is in bytes of UTF-16, at least one character. For example, a longest text
        // of 3 characters gives 6 bytes per row, and "ab" then writes 4 bytes and sets its
        // indicator to 4. No terminator is written, because the indicator carries the length.
        element = static_cast<SQLLEN>(std::max<qsizetype>(maxChars, 1) * 2);
        fill([&](const Param::TValue& value, char* out) {
            const QString& text = textOf(value);
            std::memcpy(out, text.utf16(), static_cast<std::size_t>(text.size()) * 2);
            return static_cast<SQLLEN>(text.size() * 2);
        });
        // The column size is counted in characters, unlike the element size, which is in bytes.
        columnSize = static_cast<SQLULEN>(std::max<qsizetype>(maxChars, 1));
    };
    // A number goes over as it is held: its C type has the same size.
    static_assert(sizeof(SQLINTEGER) == sizeof(qint32) && sizeof(SQLBIGINT) == sizeof(qint64));
    const auto fillNumber = [&](SQLSMALLINT numberCType, SQLSMALLINT numberSqlType, auto held) {
        using Held = decltype(held);
        cType = numberCType;
        sqlType = numberSqlType;
        element = sizeof(Held);
        // The held value's bytes are copied unchanged, which the static_assert above makes valid
        // for the integer C types.
        fill([](const Param::TValue& value, char* out) {
            const Held copy = std::get<Held>(value);
            std::memcpy(out, &copy, sizeof copy);
            return static_cast<SQLLEN>(sizeof copy);
        });
    };
    switch (kind) {
    case std::variant_npos: // every row NULL
        cType = IsBinarySqlType(sqlType) ? SQL_C_BINARY : SQL_C_WCHAR;
        columnSize = NullColumnSize(sqlType, columnSize);
        // An all-NULL column still needs a buffer with a nonzero element size, though the driver
        // reads only the NULL indicators.
        element = 2;
        column.Data.assign(count * 2, '\0');
        break;
    case 1: { // QString
        // Only ftString and ftFixedChar are declared as narrow SQL types. The data is sent as wide
        // characters either way.
        const bool wide = dataType != ftString && dataType != ftFixedChar;
        if (wide) {
            // Over 4000 characters in the longest row, the whole column is declared as a long
            // type.
            sqlType = maxChars > longTextChars ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
        } else {
            sqlType = maxChars > longTextChars ? SQL_LONGVARCHAR : SQL_VARCHAR;
        }
        if (dataType == ftFixedChar || dataType == ftFixedWideChar) {
            sqlType = dataType == ftFixedChar ? SQL_CHAR : SQL_WCHAR;
        }
        fillText(
            [](const Param::TValue& value) -> const QString& { return std::get<QString>(value); });
        break;
    }
    case 2: // qint32
        fillNumber(SQL_C_SLONG, SQL_INTEGER, qint32{});
        break;
    case 3: // qint64
        fillNumber(SQL_C_SBIGINT, SQL_BIGINT, qint64{});
        break;
    case 4: // double
        fillNumber(SQL_C_DOUBLE, SQL_DOUBLE, double{});
        break;
    case 5: // bool
        cType = SQL_C_BIT;
        sqlType = SQL_BIT;
        element = 1;
        fill([](const Param::TValue& value, char* out) {
            *out = std::get<bool>(value) ? 1 : 0;
            return SQLLEN{1};
        });
        break;
    case 6: // Decimal
        fillText([](const Param::TValue& value) -> const QString& {
            return std::get<Param::Decimal>(value).Text;
        });
        // The decimal's text is sent as characters and declared as SQL_DECIMAL, which replaces the
        // text type fillText chose.
        sqlType = SQL_DECIMAL;
        // Room for the widest integer part and the longest fraction of the block.
        columnSize = static_cast<SQLULEN>(std::max(intDigits + scale, 1));
        digits = static_cast<SQLSMALLINT>(scale);
        break;
    case 7: // SqlTimeStamp
        cType = SQL_C_TYPE_TIMESTAMP;
        sqlType = SQL_TYPE_TIMESTAMP;
        element = sizeof(SQL_TIMESTAMP_STRUCT);
        fill([](const Param::TValue& value, char* out) {
            const SqlTimeStamp& stamp = std::get<SqlTimeStamp>(value);
            SQL_TIMESTAMP_STRUCT target{};
            target.year = static_cast<SQLSMALLINT>(stamp.Year);
            target.month = static_cast<SQLUSMALLINT>(stamp.Month);
            target.day = static_cast<SQLUSMALLINT>(stamp.Day);
            target.hour = static_cast<SQLUSMALLINT>(stamp.Hour);
            target.minute = static_cast<SQLUSMALLINT>(stamp.Minute);
            target.second = static_cast<SQLUSMALLINT>(stamp.Second);
            target.fraction = static_cast<SQLUINTEGER>(stamp.Fractions);
            std::memcpy(out, &target, sizeof target);
            return static_cast<SQLLEN>(sizeof target);
        });
        digits = static_cast<SQLSMALLINT>(fractionDigits);
        // 19 characters for the date and time, plus a point and the fraction digits. For example,
        // 3 fraction digits give a width of 23.
        columnSize = static_cast<SQLULEN>(19 + (digits > 0 ? digits + 1 : 0));
        break;
    default:
        // Any variant kind without an array form here makes the block fall back to row-by-row
        // binding.
        return false;
    }
    // A failure here throws instead of returning false, so the caller does not fall back.
    stmt.Check(SQLBindParameter(stmt.Get(), number, SQL_PARAM_INPUT, cType, sqlType, columnSize,
                                digits, column.Data.data(), element, column.Indicators.data()),
               "SQLBindParameter");
    return true;
}

void OdbcParamBinder::BindParam(const OdbcHandle& statement, SQLUSMALLINT number,
                                const Param& param, BoundParam& bound) {
    SQLHSTMT stmt = statement.Get();
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SqlTypeOf(param.DataType());
    SQLULEN columnSize = 1;
    SQLSMALLINT digits = 0;
    SQLPOINTER data = nullptr;
    SQLLEN bufferLength = 0;
    // The text is stored in bound.Text so that the pointer from Wide stays valid after the Param
    // is gone. Over 4000 characters it is declared as a long type.
    const auto text = [&](const QString& value, bool wide) {
        bound.Text = value;
        const qsizetype chars = bound.Text.size();
        if (wide) {
            sqlType = chars > longTextChars ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
        } else {
            sqlType = chars > longTextChars ? SQL_LONGVARCHAR : SQL_VARCHAR;
        }
        columnSize = static_cast<SQLULEN>(std::max<qsizetype>(chars, 1));
        data = Wide(bound.Text);
        // The buffer length is in bytes, which is two per UTF-16 character, while the column size
        // is in characters.
        bufferLength = static_cast<SQLLEN>(chars * 2);
        bound.Indicator = bufferLength;
    };
    const auto fixed = [&](SQLSMALLINT c, SQLSMALLINT s, SQLLEN bytes) {
        cType = c;
        sqlType = s;
        // All binary values share the union, so only the member just written is the one the driver
        // reads.
        data = &bound.Fixed;
        bufferLength = bytes;
        bound.Indicator = bytes;
    };
    const Param::TValue& value = param.Value();
    if (std::holds_alternative<std::monostate>(value)) {
        // A NULL binds no data pointer. Its C type only has to suit the declared SQL type, so it
        // is binary for binary columns and wide text otherwise.
        cType = IsBinarySqlType(sqlType) ? SQL_C_BINARY : SQL_C_WCHAR;
        columnSize = NullColumnSize(sqlType, columnSize);
        bound.Indicator = SQL_NULL_DATA;
    } else if (const auto* string = std::get_if<QString>(&value)) {
        text(*string, param.DataType() != ftString && param.DataType() != ftFixedChar);
        if (param.DataType() == ftFixedChar || param.DataType() == ftFixedWideChar) {
            sqlType = param.DataType() == ftFixedChar ? SQL_CHAR : SQL_WCHAR;
        }
    } else if (const auto* int32 = std::get_if<qint32>(&value)) {
        bound.Fixed.Int32 = *int32;
        fixed(SQL_C_SLONG, SQL_INTEGER, sizeof(SQLINTEGER));
    } else if (const auto* int64 = std::get_if<qint64>(&value)) {
        bound.Fixed.Int64 = *int64;
        fixed(SQL_C_SBIGINT, SQL_BIGINT, sizeof(SQLBIGINT));
    } else if (const auto* real = std::get_if<double>(&value)) {
        bound.Fixed.Real = *real;
        fixed(SQL_C_DOUBLE, SQL_DOUBLE, sizeof(double));
    } else if (const auto* boolean = std::get_if<bool>(&value)) {
        bound.Fixed.Bit = *boolean ? 1 : 0;
        fixed(SQL_C_BIT, SQL_BIT, 1);
    } else if (const auto* decimal = std::get_if<Param::Decimal>(&value)) {
        text(decimal->Text, false);
        sqlType = SQL_DECIMAL;
        // For a single value, the decimal's own precision and scale become the declared size and
        // digits.
        columnSize = static_cast<SQLULEN>(decimal->Precision);
        digits = static_cast<SQLSMALLINT>(decimal->Scale);
    } else if (const auto* stamp = std::get_if<SqlTimeStamp>(&value)) {
        SQL_TIMESTAMP_STRUCT& target = bound.Fixed.Stamp;
        target.year = static_cast<SQLSMALLINT>(stamp->Year);
        target.month = static_cast<SQLUSMALLINT>(stamp->Month);
        target.day = static_cast<SQLUSMALLINT>(stamp->Day);
        target.hour = static_cast<SQLUSMALLINT>(stamp->Hour);
        target.minute = static_cast<SQLUSMALLINT>(stamp->Minute);
        target.second = static_cast<SQLUSMALLINT>(stamp->Second);
        target.fraction = static_cast<SQLUINTEGER>(stamp->Fractions);
        fixed(SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT));
        // The declared column size follows from the digits, as in BindArrayColumn: 19 characters
        // plus a point and the fraction digits.
        digits = static_cast<SQLSMALLINT>(stamp->FractionDigits());
        columnSize = static_cast<SQLULEN>(19 + (digits > 0 ? digits + 1 : 0));
    } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        if (IsBinarySqlType(sqlType)) {
            bound.Bytes = *bytes;
            cType = SQL_C_BINARY;
            columnSize = static_cast<SQLULEN>(std::max<qsizetype>(bytes->size(), 1));
            data = const_cast<char*>(bound.Bytes.constData());
            bufferLength = static_cast<SQLLEN>(bytes->size());
            bound.Indicator = bufferLength;
        } else {
            const SQLSMALLINT lobType = sqlType;
            // Bytes held by a non-binary field go as the parameter's text, but they keep the
            // field's SQL type, because text() would otherwise replace it with a VARCHAR type.
            text(param.TextValue(), true);
            sqlType = lobType;
        }
    }
    statement.Check(SQLBindParameter(stmt, number, SQL_PARAM_INPUT, cType, sqlType, columnSize,
                                     digits, data, bufferLength, &bound.Indicator),
                    "SQLBindParameter");
}

} // namespace tarnwell::access
