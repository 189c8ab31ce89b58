#include "io/WriteExecutor.h"

#include "access/Connection.h"
#include "access/DbError.h"
#include "access/FieldType.h"
#include "access/PostgresCopy.h"
#include "access/Query.h"
#include "access/TransactionGuard.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "base/TextHelpers.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"
#include "formats/ValueTextHelpers.h"
#include "io/SqlCreator.h"
#include "io/TableStruct.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace tarnwell {

namespace {

// The date values of a failed row are logged only for the first rows, so later rows need not
// collect them.
constexpr int kLastDateLogRow = 20;

QByteArray Utf16LittleEndian(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// The digits a decimal floating-point column keeps: 16 for DECFLOAT(16), 34 for DECFLOAT(34) and
// DECFLOAT (Db2 for LUW 11.5 SQL reference, DECFLOAT); 0 for any other type.
int DecimalFloatDigits(const QString& dbType) {
    const QString type = dbType.trimmed().toLower();
    if (!type.startsWith(QLatin1String("decfloat"))) {
        return 0;
    }
    return type.contains(QLatin1String("16")) ? 16 : 34;
}

// A decimal float keeps the digits from the first non-zero digit to the last one; a number with
// more would be rounded on assignment, so its row is refused instead.
void RefuseRoundedDecimal(const QString& number, int maxDigits) {
    qsizetype first = -1;
    qsizetype last = -1;
    qsizetype digits = 0; // digits before the exponent, point left out
    for (const QChar c : number) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E')) {
            break;
        }
        if (!c.isDigit()) {
            continue;
        }
        if (c != QLatin1Char('0')) {
            if (first < 0) {
                first = digits;
            }
            last = digits;
        }
        ++digits;
    }
    const qsizetype significant = first < 0 ? 0 : last - first + 1;
    if (significant > maxDigits) {
        throw Exception(QLatin1Char('\'') + number +
                        QStringLiteral("' has %1 significant digits, "
                                       "more than the %2 of a "
                                       "DECFLOAT(%2) column")
                            .arg(significant)
                            .arg(maxDigits));
    }
}

// What a value holds in a block, roughly: a block ends at a number of bytes.
qsizetype ValueBytes(const access::Param& param) {
    const access::Param::TValue& value = param.Value();
    if (const auto* text = std::get_if<QString>(&value)) {
        return 16 + text->size() * 2;
    }
    if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        return 16 + bytes->size();
    }
    if (const auto* decimal = std::get_if<access::Param::Decimal>(&value)) {
        return 16 + decimal->Text.size() * 2;
    }
    return 16;
}

} // namespace

TOneByOneExecutor::TOneByOneExecutor() = default;

TOneByOneExecutor::~TOneByOneExecutor() = default;

void TOneByOneExecutor::SetDataSet(access::Query* query) {
    TDBWriteExecutor::SetDataSet(query);
    dialect_ = TDBObjectFactory::CreateDBHelper(query->Connection()->ProviderName());
}

bool TOneByOneExecutor::UsesTransaction() const {
    return dialect_->UseTransaction();
}

void TOneByOneExecutor::Prepare() {
    dateLog_.clear();
    access::Connection* connection = query_->Connection();
    commitInterval_ = dialect_->GetCommitInterval();
    useUnicode_ = ReadBoolText(connection->SpecificOption(QStringLiteral("UseUnicode")), false);
    transaction_.reset(); // a transaction an earlier Prepare left open is rolled back
    inDoubtRows_ = 0;
    committedOnce_ = false;
    if (UsesTransaction() && connection->InTransaction()) {
        connection->Rollback();
    }
    if (query_->Prepared()) {
        query_->Unprepare();
    }
    if (UsesTransaction()) {
        // First, so that a table the emptying cannot reach is reported by its own statement. An
        // emptying is given only to an executor that holds transactions.
        BeginTransaction();
    }
    query_->SetSQL(creator_->BuildStatement());
    keyColumns_ = creator_->KeyColumnsOfLoad();
    countsMatches_ = creator_->TableStruct()->LoadType() == LoadType::Update;
    updateCounts_ = {};
    try {
        if (!creator_->HasLobFields() && PreparesRowStatement()) {
            query_->Prepare();
        }
        params_.clear();
        fieldTypes_.clear();
        maxDigits_.clear();
        const TTableStruct* table = creator_->TableStruct();
        for (int i = 0; i < creator_->ColumnCount(); ++i) {
            params_.push_back(&query_->ParamByName(creator_->ParamNameOf(i)));
            fieldTypes_.push_back(creator_->GetFieldType(i));
            maxDigits_.push_back(
                DecimalFloatDigits(table->DBTypes().Value(table->FieldNames().value(i))));
        }
        bound_.assign(params_.size(), 0);
    } catch (const std::exception& error) {
        transaction_.reset(); // a failed Prepare leaves no transaction open
        access::ThrowWithMessage(error, StatementError(error));
    }
}

void TOneByOneExecutor::BeginTransaction() {
    transaction_ = std::make_unique<access::TransactionGuard>(*query_->Connection());
    if (emptying_ && !committedOnce_ && !emptying_()) {
        transaction_->Rollback();
        transaction_.reset();
        transaction_ = std::make_unique<access::TransactionGuard>(*query_->Connection());
        emptyingFallback_();
    }
}

void TDBWriteExecutor::ExecSql(const QString& sql) {
    query_->Connection()->ExecSql(sql);
}

void TOneByOneExecutor::CommitTransaction() {
    transaction_->Commit();
}

void TOneByOneExecutor::CommitRows(int rows, bool continueAfter) {
    try {
        CommitTransaction();
    } catch (const std::exception& error) {
        // The commit may have reached the server and only its answer got lost: nobody can tell
        // whether these rows are in.
        if (access::ErrorKindOf(error) == access::DbErrorKind::ConnectionLost) {
            inDoubtRows_ = rows - committedRows_;
        }
        throw;
    }
    committedRows_ = rows;
    committedOnce_ = true;
    if (continueAfter) {
        BeginTransaction();
    }
}

void TOneByOneExecutor::Abandon() {
    // The guard rolls back what was not committed.
    transaction_.reset();
    dateLog_.clear();
}

QString TOneByOneExecutor::StatementError(const std::exception& error) const {
    return query_->SQL() + QStringLiteral("\r\n") + ExceptionMessage(error);
}

void TOneByOneExecutor::StartRecord() {
    std::fill(bound_.begin(), bound_.end(), 0);
    dateLog_.clear(); // a row that failed before Write leaves nothing for the next one
}

void TOneByOneExecutor::SetNull(int /*row*/, int column) {
    access::Param& param = *params_[column];
    param.Clear();
    param.SetDataType(fieldTypes_[column]);
    bound_[column] = 1;
}

void TOneByOneExecutor::SetValue(int row, int column, const QString& text) {
    try {
        BindValue(row, column, text);
        bound_[column] = 1;
    } catch (const std::exception& error) {
        access::ThrowWithMessage(error, QStringLiteral("TOneByOneExecutor.SetValue ") +
                                            fieldNames_->value(column) + QStringLiteral("\r\n") +
                                            ExceptionMessage(error));
    }
}

bool TOneByOneExecutor::TakesCells(int column, TFieldType sourceType) const {
    if (creator_->HasNullText(column)) {
        return false;
    }
    const TFieldType type = fieldTypes_[column];
    if (IsBinaryType(type)) {
        // Readers render other columns' bytes as text, which the column would load.
        return IsBinaryType(sourceType);
    }
    if (IsIntegerType(type) || type == ftLargeint || type == ftFloat) {
        // Binary and date sources have texts that are no plain numbers.
        return sourceType != ftUnknown && !IsBinaryType(sourceType) && !IsDateTimeType(sourceType);
    }
    if (IsDateTimeType(type)) {
        // A value the source holds as a date or time needs no date format to be read.
        return IsDateTimeType(sourceType);
    }
    // Texts are looked at as the source's bytes, which may be no UTF-8.
    return IsCharacterType(type) && IsCharacterType(sourceType);
}

bool TOneByOneExecutor::SetCell(int column, const access::CellView& cell) {
    access::Param& param = *params_[column];
    const TFieldType type = fieldTypes_[column];
    using Kind = access::CellView::Kind;
    switch (cell.CellKind) {
    case Kind::Bytes:
        if (!IsBinaryType(type)) {
            return false;
        }
        param.LoadFromBytes(cell.Bytes.toByteArray(), type);
        break;
    case Kind::Integer: {
        // Beyond 2^53 a double would round the number its text holds exactly.
        constexpr qint64 exactInDouble = qint64{1} << 53;
        if (!(IsIntegerType(type) || type == ftLargeint || type == ftFloat) ||
            (type == ftFloat && (cell.Integer > exactInDouble || cell.Integer < -exactInDouble)) ||
            !creator_->NotePlainNumber(column)) {
            return false;
        }
        if (type == ftFloat) {
            param.SetAsFloat(static_cast<double>(cell.Integer));
        } else if (type != ftLargeint && cell.Integer >= -99999999 && cell.Integer <= 999999999) {
            // As the text binds: up to nine characters as 32 bits, longer ones as 64.
            param.SetAsInteger(static_cast<qint32>(cell.Integer));
        } else {
            param.SetAsLargeInt(cell.Integer);
        }
        break;
    }
    case Kind::Float:
        if (type != ftFloat || !creator_->NotePlainNumber(column)) {
            return false;
        }
        // An infinity or NaN the destination cannot hold is refused as its text would be.
        param.SetAsFloat(std::isfinite(cell.Float) ? cell.Float
                                                   : creator_->ReadFloat(cell.ToText()));
        break;
    case Kind::Date:
    case Kind::Time:
    case Kind::TimeStamp:
    case Kind::TimeStampOffset:
        if (!IsDateTimeType(type)) {
            return false;
        }
        param.SetAsString(creator_->ConvertTypedDateValue(column, cell.ToText()));
        break;
    case Kind::Utf8:
        // Valid UTF-8 goes the text's way. Other bytes are kept where the destination keeps
        // them in a text, and refused where it would change them.
        if (!IsCharacterType(type) || QByteArrayView(cell.Bytes).isValidUtf8()) {
            return false;
        }
        creator_->CheckBytesInText();
        param.LoadFromBytes(cell.Bytes.toByteArray(), ftMemo);
        break;
    default:
        return false;
    }
    bound_[column] = 1;
    return true;
}

QString TOneByOneExecutor::NumberText(int column, const QString& text) {
    const QString value = text.trimmed();
    if (TNumberFormatParser::IsEmptyValue(value)) {
        return QString();
    }
    return creator_->ParseNumber(column, InsideParentheses(value), QStringLiteral("DB")).trimmed();
}

void TOneByOneExecutor::BindValue(int row, int column, const QString& text) {
    access::Param& param = *params_[column];
    const TFieldType type = fieldTypes_[column];
    param.Clear();
    if (TNumberFormatParser::IsNullWord(text) || creator_->MatchesNullText(column, text)) {
        param.SetDataType(type);
        return;
    }
    switch (type) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftOraBlob: {
        // Readers hand binary values out as hex digits: load the bytes, not the digits.
        const std::optional<QByteArray> bytes = DecodeHexText(text);
        param.LoadFromBytes(bytes ? *bytes : text.toUtf8(), type);
        return;
    }
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftWideMemo:
        creator_->CheckText(text);
        // The driver takes a leading U+FEFF of UTF-8 text for a byte-order mark; in UTF-16 it
        // stays the value's first character.
        if (useUnicode_ || text.startsWith(QChar(0xFEFF))) {
            param.LoadFromBytes(Utf16LittleEndian(text), ftWideMemo);
        } else {
            // UTF-8 bytes are a text large object (ftWideMemo bytes would be read as UTF-16).
            param.LoadFromBytes(text.toUtf8(), type == ftWideMemo ? ftMemo : type);
        }
        return;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: {
        const QString number = NumberText(column, text);
        if (number.isEmpty()) {
            param.SetDataType(type);
        } else if (number.size() > 9) {
            // Beyond 32 bits: as a 64-bit integer, or exactly as written.
            bool ok = false;
            const qint64 value = number.toLongLong(&ok);
            ok ? param.SetAsLargeInt(value) : param.SetAsDecimal(number);
        } else {
            param.SetAsInteger(StrToInt(number));
        }
        return;
    }
    case ftBoolean:
        // The same reading as the script writer's, so both load the same value.
        if (const std::optional<bool> flag = creator_->ReadBoolean(text)) {
            param.SetAsBoolean(*flag);
        } else {
            param.SetDataType(type);
        }
        return;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftLargeint: {
        const QString number = NumberText(column, text);
        if (number.isEmpty()) {
            param.SetDataType(type);
            return;
        }
        if (type == ftFloat) {
            param.SetAsFloat(creator_->ReadFloat(number));
            return;
        }
        // The declared column's own limit first: its reason is the one the user can act on.
        if (maxDigits_[column] > 0) {
            RefuseRoundedDecimal(number, maxDigits_[column]);
        }
        // An exponent written out, so that its digits are loaded exactly.
        const QString exact = creator_->ExactDecimal(column, number);
        bool ok = false;
        const qint64 integer = exact.toLongLong(&ok);
        if (type == ftLargeint && ok) {
            param.SetAsLargeInt(integer);
        } else {
            // Exact decimal text: a long number never passes through a double.
            param.SetAsDecimal(exact);
        }
        return;
    }
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftTimeStampOffset: {
        const QString value = text.trimmed();
        if (row <= kLastDateLogRow) {
            dateLog_ +=
                fieldNames_->at(column) + QStringLiteral("=>\"") + value + QStringLiteral("\"    ");
        }
        if (TSqlCreator::IsDateNullToken(value)) {
            param.SetDataType(type);
        } else {
            param.SetAsString(creator_->ConvertDateValue(column, value));
        }
        return;
    }
    default:
        creator_->CheckText(text);
        if (useUnicode_ || text.startsWith(QChar(0xFEFF))) {
            param.SetAsWideString(text);
        } else {
            param.SetAsString(text);
        }
        return;
    }
}

void TOneByOneExecutor::BindUnsetColumns() {
    for (size_t i = 0; i < params_.size(); ++i) {
        if (bound_[i] == 0) {
            params_[i]->Clear();
            params_[i]->SetDataType(fieldTypes_[i]);
        }
    }
}

void TOneByOneExecutor::CheckKeyValues() const {
    for (const int key : keyColumns_) {
        if (params_[key]->IsNull()) {
            TSqlCreator::RefuseNullKey(fieldNames_->value(key));
        }
    }
}

std::optional<UpdateCounts> TOneByOneExecutor::UpdateOutcome() const {
    return countsMatches_ ? std::optional<UpdateCounts>(updateCounts_) : std::nullopt;
}

void TOneByOneExecutor::Write(int row) {
    BindUnsetColumns();
    CheckKeyValues();
    try {
        const qint64 changed = query_->Execute();
        // A driver that cannot tell (-1) leaves the row out of both counts.
        if (countsMatches_ && changed > 0) {
            ++updateCounts_.Updated;
            updateCounts_.RowsChanged += changed;
        } else if (countsMatches_ && changed == 0) {
            ++updateCounts_.Unmatched;
        }
    } catch (const std::exception& error) {
        if (row <= kLastDateLogRow && !dateLog_.isEmpty()) {
            TLog::GetLogger().Error(QStringLiteral("In TUniDBWriter.Write, All Date: ") + dateLog_);
        }
        dateLog_.clear();
        access::ThrowWithMessage(error, StatementError(error));
    }
    writtenRows_ = row + 1;
    if (!transaction_) {
        committedRows_ = writtenRows_;
    } else if (commitInterval_ > 0 && writtenRows_ % commitInterval_ == 0) {
        CommitRows(writtenRows_, true);
    }
    dateLog_.clear();
}

void TOneByOneExecutor::Finish() {
    if (transaction_) {
        // A failed commit keeps the guard, which rolls the block back when the executor goes.
        CommitRows(writtenRows_, false);
        transaction_.reset();
    }
    if (!creator_->HasLobFields()) {
        query_->Unprepare();
    }
    dateLog_.clear();
}

TArrayExecutor::TArrayExecutor(FailureHandler handler) : handler_(std::move(handler)) {}

TArrayExecutor::~TArrayExecutor() {
    if (inFlight_.valid()) {
        // Its outcome has nowhere to go: the transaction guard rolls back what was not committed.
        inFlight_.wait();
    }
}

void TArrayExecutor::Prepare() {
    if (inFlight_.valid()) {
        inFlight_.wait();
        inFlight_ = {};
    }
    // Before the first transaction, which the link then holds.
    OpenCopy();
    TOneByOneExecutor::Prepare();
    handedRows_ = 0;
    sinceCommit_ = 0;
    ended_ = false;
    if (copy_) {
        blockRows_ = commitInterval_ > 0 ? std::min(commitInterval_, kMaxBlockRows) : kMaxBlockRows;
        arrays_ = transaction_ != nullptr;
    } else {
        blockRows_ = commitInterval_;
        arrays_ = transaction_ && !creator_->HasLobFields() && blockRows_ > 1 &&
                  blockRows_ <= kMaxBlockRows && query_->SupportsArrays();
    }
    filling_ = {};
    sending_ = {};
    if (!arrays_) {
        return;
    }
    stride_ = query_->ParamCount();
    for (PendingBlock* block : {&filling_, &sending_}) {
        block->Values.reserve(static_cast<std::size_t>(blockRows_) *
                              static_cast<std::size_t>(stride_));
        for (int r = 0; r < blockRows_; ++r) {
            for (int i = 0; i < stride_; ++i) {
                block->Values.push_back(query_->Param(i));
            }
        }
        block->Ordinals.assign(static_cast<std::size_t>(blockRows_), 0);
        block->DateLogs.assign(static_cast<std::size_t>(blockRows_), QString());
    }
    if (copy_) {
        copyOrder_.clear();
        if (creator_->ColumnCount() != fieldNames_->size()) {
            throw Exception(QStringLiteral("The row statement does not name every column to copy"));
        }
        for (int column = 0; column < creator_->ColumnCount(); ++column) {
            int at = 0;
            while (at < stride_ && query_->Param(at).Name().compare(creator_->ParamNameOf(column),
                                                                    Qt::CaseInsensitive) != 0) {
                ++at;
            }
            if (at == stride_) {
                throw Exception(QStringLiteral("No parameter of the column ") +
                                fieldNames_->value(column) + QStringLiteral(" to copy"));
            }
            copyOrder_.push_back(at);
        }
        return;
    }
    PrepareMultiRowInsert();
}

void TArrayExecutor::OpenCopy() {
    copy_.reset();
    copyHoldsWork_ = false;
    copySavepoint_ = false;
    // A commit after every row leaves nothing to a block: those rows go as statements.
    if (!dialect_->LoadsByCopy() || !UsesTransaction() || dialect_->GetCommitInterval() == 1) {
        return;
    }
    // The columns of the insert, which the row statement (built later) names in this order.
    const QStringList names = creator_->TableStruct()->FieldNames();
    std::vector<TFieldType> types;
    for (int i = 0; i < names.size(); ++i) {
        types.push_back(creator_->GetFieldType(i));
    }
    std::unique_ptr<access::PostgresCopy> link;
    QStringList databaseTypes;
    try {
        link = std::make_unique<access::PostgresCopy>(*query_->Connection());
        // The type of each column, a domain's by its base type, and whether it is an identity
        // that refuses given values.
        const std::vector<QStringList> columns = link->Rows(
            QStringLiteral("select a.attname, b.typname, a.attidentity = 'a' from pg_attribute a "
                           "join pg_type t on t.oid = a.atttypid "
                           "join pg_type b on b.oid = case when t.typtype = 'd' "
                           "then t.typbasetype else t.oid end "
                           "where a.attrelid = $1::regclass and a.attnum > 0 "
                           "and not a.attisdropped"),
            {creator_->GetQualifiedTableName()});
        for (const QString& name : names) {
            const auto same = [&](Qt::CaseSensitivity cs) {
                return std::find_if(columns.begin(), columns.end(), [&](const QStringList& c) {
                    return c.value(0).compare(name, cs) == 0;
                });
            };
            auto found = same(Qt::CaseSensitive);
            if (found == columns.end()) {
                found = same(Qt::CaseInsensitive);
            }
            // COPY would write an identity column that the insert refuses to give a value.
            const bool refusesValues = found != columns.end() && found->value(2) == u"t";
            databaseTypes.append(found == columns.end() || refusesValues ? QString()
                                                                         : found->value(1));
        }
        // COPY does not apply the rules of an insert.
        if (!link->Rows(QStringLiteral("select 1 from pg_rewrite where ev_class = $1::regclass "
                                       "and ev_type = '3'"),
                        {creator_->GetQualifiedTableName()})
                 .empty()) {
            return;
        }
    } catch (const std::exception& error) {
        // The rows still go in, as statements over the connection.
        TLog::GetLogger().Debug(QStringLiteral("No COPY link, rows go as statements: ") +
                                ExceptionMessage(error));
        return;
    }
    if (!copyFormat_.Setup(types, databaseTypes)) {
        return;
    }
    copySql_ = QStringLiteral("copy ") + creator_->GetQualifiedTableName() + QStringLiteral(" (") +
               dialect_->QuotedNameList(names) + QStringLiteral(") from stdin");
    copy_ = std::move(link);
}

void TArrayExecutor::BeginTransaction() {
    if (!copy_) {
        TOneByOneExecutor::BeginTransaction();
        return;
    }
    // The connection's transaction takes the rows of refused blocks; the link's the rest.
    transaction_.reset();
    transaction_ = std::make_unique<access::TransactionGuard>(*query_->Connection());
    copy_->Exec(QStringLiteral("begin"));
    copyHoldsWork_ = false;
    copySavepoint_ = false;
    if (emptying_ && !committedOnce_) {
        if (!emptying_()) {
            copy_->Exec(QStringLiteral("rollback"));
            copy_->Exec(QStringLiteral("begin"));
            emptyingFallback_();
        }
        copyHoldsWork_ = true;
    }
}

void TArrayExecutor::CommitTransaction() {
    // The connection's rows first: they are there only after a refused block, which left the
    // link's transaction empty.
    TOneByOneExecutor::CommitTransaction();
    if (copy_) {
        copy_->Exec(QStringLiteral("commit"));
        copyHoldsWork_ = false;
        copySavepoint_ = false;
    }
}

void TArrayExecutor::ExecSql(const QString& sql) {
    if (copy_) {
        copy_->Exec(sql);
    } else {
        TOneByOneExecutor::ExecSql(sql);
    }
}

QString TArrayExecutor::BlockError(const std::exception& error) const {
    return copy_ ? copySql_ + QStringLiteral("\r\n") + ExceptionMessage(error)
                 : StatementError(error);
}

int TArrayExecutor::PendingRows() const {
    return filling_.Rows + (inFlight_.valid() ? sending_.Rows : 0);
}

void TArrayExecutor::PrepareMultiRowInsert() {
    multiRows_ = 0;
    multiQuery_.reset();
    const int maxParams = dialect_->MultiRowInsertParams();
    if (maxParams <= 0 || stride_ != creator_->ColumnCount()) {
        return;
    }
    // Full blocks split into statements of equal size, so one prepared statement serves them.
    int rows = std::min(blockRows_, maxParams / stride_);
    while (rows > 1 && blockRows_ % rows != 0) {
        --rows;
    }
    if (rows < 2) {
        return;
    }
    // The row statement's parameters must be the columns in order for the block to be read as
    // rows of the multi-row statement.
    for (int i = 0; i < stride_; ++i) {
        if (query_->Param(i).Name().compare(creator_->ParamNameOf(i), Qt::CaseInsensitive) != 0) {
            return;
        }
    }
    auto query = std::make_unique<access::Query>(query_->Connection());
    query->SetSQL(creator_->BuildMultiRowInsert(rows));
    if (query->ParamCount() != rows * stride_) {
        return;
    }
    try {
        query->Prepare();
    } catch (const std::exception& error) {
        if (access::EndsWork(error)) {
            access::ThrowWithMessage(error, StatementError(error));
        }
        // Nothing is written yet: the blocks go as arrays, in a transaction the refusal left
        // unharmed.
        TLog::GetLogger().Debug(QStringLiteral("Multi-row insert refused, rows go as arrays: ") +
                                ExceptionMessage(error));
        RestartTransaction();
        return;
    }
    multiQuery_ = std::move(query);
    multiRows_ = rows;
}

void TArrayExecutor::SetValue(int row, int column, const QString& text) {
    // The one-row executor logs the dates of a failed row while fewer than 21 rows went in
    // before it; a row of this block may be such a row as long as the rows written so far are.
    TOneByOneExecutor::SetValue(arrays_ ? writtenRows_ : row, column, text);
}

void TArrayExecutor::Write(int row) {
    if (!arrays_) {
        TOneByOneExecutor::Write(row);
        return;
    }
    BindUnsetColumns();
    const auto at = static_cast<std::size_t>(filling_.Rows);
    for (int i = 0; i < stride_; ++i) {
        filling_.Values[at * static_cast<std::size_t>(stride_) + static_cast<std::size_t>(i)]
            .AssignValue(query_->Param(i));
    }
    filling_.Ordinals[at] = handedRows_++;
    filling_.DateLogs[at] = std::exchange(dateLog_, QString());
    bool commitPoint = true;
    if (copy_) {
        for (int i = 0; i < stride_; ++i) {
            filling_.Bytes += ValueBytes(query_->Param(i));
        }
        commitPoint = commitInterval_ > 0 && ++sinceCommit_ == commitInterval_;
        if (commitPoint) {
            sinceCommit_ = 0;
        }
    }
    if (++filling_.Rows == blockRows_ || (copy_ && commitPoint) ||
        filling_.Bytes >= kMaxBlockBytes) {
        filling_.Commits = commitPoint;
        Flush(multiRows_ > 0 || copy_);
    }
}

void TArrayExecutor::Flush(bool background) {
    SettleSending();
    if (ended_) {
        // The rows ended in an earlier block: these were given after that row.
        filling_.Rows = 0;
        filling_.Bytes = 0;
        return;
    }
    if (filling_.Rows == 0) {
        return;
    }
    std::swap(filling_, sending_);
    filling_.Rows = 0;
    filling_.Bytes = 0;
    filling_.Commits = false;
    // A reader with an open cursor on the same connection would share it with the thread: the
    // block goes out here instead. COPY has a connection of its own.
    if (background && !copy_ && query_->Connection()->HasOpenQueryBesides(query_)) {
        background = false;
    }
    if (background) {
        // The thread is the only user of the connection until SettleSending has its outcome.
        inFlight_ = std::async(std::launch::async, [this] { return SendBlock(true); });
        return;
    }
    TSent sent;
    try {
        sent = SendBlock(false);
    } catch (const std::exception& error) {
        access::ThrowWithMessage(error, BlockError(error));
    }
    SettleSent(sent);
}

void TArrayExecutor::SettleSending() {
    if (!inFlight_.valid()) {
        return;
    }
    TSent sent;
    try {
        sent = inFlight_.get();
    } catch (const std::exception& error) {
        access::ThrowWithMessage(error, BlockError(error));
    }
    SettleSent(sent);
}

TArrayExecutor::TSent TArrayExecutor::SendCopy(bool commit) {
    using Outcome = access::Cursor::ArrayOutcome;
    TSent sent;
    const std::span<const access::Param> values(sending_.Values);
    QByteArray data;
    data.reserve(sending_.Bytes + static_cast<qsizetype>(sending_.Rows) * stride_ * 4);
    for (int r = 0; r < sending_.Rows; ++r) {
        const auto row =
            values.subspan(static_cast<std::size_t>(r) * static_cast<std::size_t>(stride_),
                           static_cast<std::size_t>(stride_));
        if (!copyFormat_.AppendRow(row, copyOrder_, data)) {
            sent.Outcome = Outcome::NotSent;
            return sent;
        }
    }
    if (copyHoldsWork_) {
        // A refused block is undone to here, keeping what the transaction held before it.
        copy_->Exec(
            copySavepoint_
                ? QStringLiteral("release savepoint tarnwell_block; savepoint tarnwell_block")
                : QStringLiteral("savepoint tarnwell_block"));
        copySavepoint_ = true;
    }
    try {
        copy_->CopyIn(copySql_, data);
    } catch (const std::exception& error) {
        if (access::EndsWork(error)) {
            throw;
        }
        if (copySavepoint_) {
            copy_->Exec(QStringLiteral("rollback to savepoint tarnwell_block"));
        } else {
            // The transaction held nothing else.
            copy_->Exec(QStringLiteral("rollback; begin"));
        }
        sent.Outcome = Outcome::SomeFailed;
        return sent;
    }
    copyHoldsWork_ = true;
    sent.Rows = sending_.Rows;
    if (commit && sending_.Commits) {
        // Counted as committed by CommitRows, on this thread, as soon as the commit held.
        CommitRows(writtenRows_ + sending_.Rows, true);
        sent.Committed = true;
    }
    return sent;
}

TArrayExecutor::TSent TArrayExecutor::SendBlock(bool commit) {
    using Outcome = access::Cursor::ArrayOutcome;
    if (copy_) {
        return SendCopy(commit);
    }
    TSent sent;
    const int rows = sending_.Rows;
    // Multi-row statements while a whole one fits, the rest as an array of rows.
    while (sent.Outcome == Outcome::AllWritten && sent.Rows < rows) {
        const bool multi = multiRows_ > 0 && rows - sent.Rows >= multiRows_;
        const int count = multi ? multiRows_ : rows - sent.Rows;
        const std::span<const access::Param> values =
            std::span<const access::Param>(sending_.Values)
                .subspan(static_cast<std::size_t>(sent.Rows) * static_cast<std::size_t>(stride_));
        sent.Outcome =
            multi ? multiQuery_->ExecuteArray(values, 1) : query_->ExecuteArray(values, count);
        if (sent.Outcome == Outcome::AllWritten) {
            sent.Rows += count;
        }
    }
    if (commit && sent.Outcome == Outcome::AllWritten) {
        // Counted as committed by CommitRows, on this thread, as soon as the commit held: a
        // failure to open the next transaction must not take it back.
        CommitRows(writtenRows_ + rows, true);
        sent.Committed = true;
    }
    return sent;
}

void TArrayExecutor::SettleSent(const TSent& sent) {
    using Outcome = access::Cursor::ArrayOutcome;
    if (sent.Outcome == Outcome::AllWritten) {
        writtenRows_ += sending_.Rows;
    } else if (copy_ && sent.Outcome == Outcome::SomeFailed && emptying_ && !committedOnce_) {
        // Before a Replace's first commit the emptying must stay undone with everything else
        // should the load end: the rows go one at a time over the link itself.
        CopyRowByRow(sending_);
    } else if (copy_) {
        // The row statement's connection would wait for the locks of the link's transaction:
        // what that holds (the rows before this block) is committed first, and the block's rows
        // after it.
        CommitRows(writtenRows_, true);
        ExecuteRowByRow(sending_);
        CommitRows(writtenRows_, true);
        sending_.Rows = 0;
        return;
    } else {
        if (sent.Outcome == Outcome::SomeFailed || sent.Rows > 0) {
            // Which rows of the block took effect differs between drivers, and earlier
            // statements of the block went in; back to the last commit, where the block started.
            RestartTransaction();
        }
        ExecuteRowByRow(sending_);
    }
    if (!sent.Committed && sending_.Commits) {
        CommitRows(writtenRows_, true);
    }
    sending_.Rows = 0;
}

void TArrayExecutor::RestartTransaction() {
    transaction_->Rollback();
    transaction_.reset();
    BeginTransaction();
}

void TArrayExecutor::ExecuteRowByRow(const PendingBlock& block) {
    for (int r = 0; r < block.Rows; ++r) {
        const auto at = static_cast<std::size_t>(r) * static_cast<std::size_t>(stride_);
        for (int i = 0; i < stride_; ++i) {
            query_->Param(i).AssignValue(block.Values[at + static_cast<std::size_t>(i)]);
        }
        try {
            query_->Execute();
            ++writtenRows_;
        } catch (const std::exception& error) {
            if (!RowRefused(block, r, error, StatementError(error))) {
                return;
            }
        }
    }
}

void TArrayExecutor::CopyRowByRow(const PendingBlock& block) {
    const std::span<const access::Param> values(block.Values);
    QByteArray line;
    for (int r = 0; r < block.Rows; ++r) {
        const auto row =
            values.subspan(static_cast<std::size_t>(r) * static_cast<std::size_t>(stride_),
                           static_cast<std::size_t>(stride_));
        line.clear();
        if (!copyFormat_.AppendRow(row, copyOrder_, line)) {
            // Only a block that COPY could write is refused by the server, not here.
            throw Exception(QStringLiteral("A row of a refused COPY block has no COPY form"));
        }
        copy_->Exec(QStringLiteral("savepoint tarnwell_row"));
        try {
            copy_->CopyIn(copySql_, line);
            copy_->Exec(QStringLiteral("release savepoint tarnwell_row"));
            copyHoldsWork_ = true;
            ++writtenRows_;
        } catch (const std::exception& error) {
            if (access::EndsWork(error)) {
                access::ThrowWithMessage(error, BlockError(error));
            }
            copy_->Exec(QStringLiteral(
                "rollback to savepoint tarnwell_row; release savepoint tarnwell_row"));
            if (!RowRefused(block, r, error, BlockError(error))) {
                return;
            }
        }
    }
}

bool TArrayExecutor::RowRefused(const PendingBlock& block, int row, const std::exception& error,
                                const QString& message) {
    if (access::EndsWork(error)) {
        access::ThrowWithMessage(error, message);
    }
    const QString& dates = block.DateLogs[static_cast<std::size_t>(row)];
    if (writtenRows_ <= kLastDateLogRow && !dates.isEmpty()) {
        TLog::GetLogger().Error(QStringLiteral("In TUniDBWriter.Write, All Date: ") + dates);
    }
    bool goOn = true;
    try {
        access::ThrowWithMessage(error, message);
    } catch (const std::exception& rowError) {
        goOn = handler_(block.Ordinals[static_cast<std::size_t>(row)], rowError);
    }
    if (!goOn) {
        ended_ = true;
    }
    return goOn;
}

void TArrayExecutor::FlushRows() {
    if (arrays_) {
        filling_.Commits = true;
        Flush(false);
    }
}

void TArrayExecutor::Abandon() {
    if (inFlight_.valid()) {
        // A block whose commit held is counted by CommitRows; any other outcome is rolled back.
        try {
            inFlight_.get();
        } catch (const std::exception& error) {
            TLog::GetLogger().Debug(QStringLiteral("Block abandoned: ") + ExceptionMessage(error));
        }
    }
    filling_.Rows = 0;
    sending_.Rows = 0;
    TOneByOneExecutor::Abandon();
    // Closing the link rolls back what it did not commit.
    copy_.reset();
}

void TArrayExecutor::Finish() {
    if (arrays_) {
        filling_.Commits = true;
        Flush(false);
    }
    TOneByOneExecutor::Finish();
}

} // namespace tarnwell
