#include "io/CopyRowFormat.h"

#include "access/FieldType.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <QStringEncoder>
#include <QStringView>
#include <variant>

namespace tarnwell {

namespace {

bool NeedsEscape(char c) {
    return c == '\\' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

// A text in the COPY text format: backslash, tab, line feed and carriage return escaped. A NUL
// cannot be sent at all.
bool AppendEscaped(QByteArrayView bytes, QByteArray& data) {
    const char* at = bytes.data();
    const char* end = at + bytes.size();
    const char* plain = at;
    for (; at != end; ++at) {
        const char c = *at;
        if (!NeedsEscape(c)) {
            continue;
        }
        if (c == '\0') {
            return false;
        }
        data.append(plain, at - plain);
        data.append('\\');
        data.append(c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\');
        plain = at + 1;
    }
    data.append(plain, end - plain);
    return true;
}

template <typename Number> void AppendNumber(Number value, QByteArray& data) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    data.append(buffer.data(), result.ptr - buffer.data());
}

// A floating-point number as the driver writes the parameter: 17 significant digits, read by
// the column's own input (a float4 column rounds those digits, not the double).
void AppendReal(double value, QByteArray& data) {
    if (std::isnan(value)) {
        data.append("NaN");
    } else if (std::isinf(value)) {
        data.append(value < 0 ? "-Infinity" : "Infinity");
    } else {
        std::array<char, 64> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::general, 17);
        data.append(buffer.data(), result.ptr - buffer.data());
    }
}

bool AppendText(QStringView text, QByteArray& data) {
    // The driver turns a lone surrogate into bytes the server refuses; here it has no form.
    if (!text.isValidUtf16()) {
        return false;
    }
    // Encoded straight into the block: no buffer per value.
    const qsizetype start = data.size();
    QStringEncoder encoder(QStringEncoder::Utf8);
    data.resize(start + encoder.requiredSpace(text.size()));
    data.truncate(encoder.appendToBuffer(data.data() + start, text) - data.constData());
    if (std::none_of(data.cbegin() + start, data.cend(), NeedsEscape)) {
        return true; // the common case: nothing to escape
    }
    const QByteArray raw = data.mid(start);
    data.truncate(start);
    return AppendEscaped(raw, data);
}

} // namespace

bool CopyRowFormat::Setup(const std::vector<TFieldType>& fieldTypes,
                          const QStringList& databaseTypes) {
    columns_.clear();
    if (fieldTypes.size() != static_cast<std::size_t>(databaseTypes.size())) {
        return false;
    }
    for (std::size_t i = 0; i < fieldTypes.size(); ++i) {
        const TFieldType type = fieldTypes[i];
        const QString& name = databaseTypes[static_cast<qsizetype>(i)];
        if (name.isEmpty()) {
            return false;
        }
        const bool integer = name == u"int2" || name == u"int4" || name == u"int8";
        Column column = Column::Text;
        if (IsIntegerType(type) || type == ftLargeint) {
            // Integers, and exact decimals for numbers beyond 64 bits.
            column = Column::Integer;
            if (!integer) {
                return false;
            }
        } else if (type == ftFloat || type == ftSingle || type == ftExtended) {
            if (name != u"float8" && name != u"float4") {
                return false;
            }
            column = Column::Float;
        } else if (type == ftCurrency || type == ftBCD || type == ftFMTBcd) {
            if (name != u"numeric" && !integer) {
                return false;
            }
            column = Column::Numeric;
        } else if (type == ftBoolean) {
            if (name != u"bool") {
                return false;
            }
            column = Column::Boolean;
        } else if (IsBinaryType(type)) {
            if (name != u"bytea") {
                return false;
            }
            column = Column::Bytea;
        } else if (IsTextLobType(type)) {
            // The driver sends a text large object typed as text.
            if (name != u"text" && name != u"varchar" && name != u"bpchar") {
                return false;
            }
            column = Column::TextLob;
        }
        columns_.push_back(column);
    }
    return true;
}

bool CopyRowFormat::AppendRow(std::span<const access::Param> row, const std::vector<int>& order,
                              QByteArray& data) const {
    const qsizetype start = data.size();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0) {
            data.append('\t');
        }
        if (!AppendValue(row[static_cast<std::size_t>(order[i])], columns_[i], data)) {
            data.truncate(start);
            return false;
        }
    }
    data.append('\n');
    return true;
}

bool CopyRowFormat::AppendValue(const access::Param& param, Column column, QByteArray& data) const {
    const access::Param::TValue& value = param.Value();
    switch (value.index()) {
    case 0: // NULL
        data.append("\\N");
        return true;
    case 1: // a text, sent untyped: the column's input reads it, as it reads this
        return AppendText(std::get<QString>(value), data);
    case 2: // qint32
        if (column != Column::Integer && column != Column::Numeric) {
            return false;
        }
        AppendNumber(std::get<qint32>(value), data);
        return true;
    case 3: // qint64
        if (column != Column::Integer && column != Column::Numeric) {
            return false;
        }
        AppendNumber(std::get<qint64>(value), data);
        return true;
    case 4: // double
        if (column != Column::Float) {
            return false;
        }
        AppendReal(std::get<double>(value), data);
        return true;
    case 5: // bool
        if (column != Column::Boolean) {
            return false;
        }
        data.append(std::get<bool>(value) ? '1' : '0');
        return true;
    case 6: // exact decimal
        if (column != Column::Numeric && column != Column::Integer) {
            return false;
        }
        return AppendText(std::get<access::Param::Decimal>(value).Text, data);
    case 8: { // bytes
        const QByteArray& bytes = std::get<QByteArray>(value);
        if (column == Column::Bytea && IsBinaryType(param.DataType())) {
            data.append("\\\\x");
            data.append(bytes.toHex());
            return true;
        }
        if (column != Column::TextLob || IsBinaryType(param.DataType())) {
            return false;
        }
        // As the connection sends a text large object: its text.
        return AppendText(param.TextValue(), data);
    }
    default:
        return false;
    }
}

} // namespace tarnwell
