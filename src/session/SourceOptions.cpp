/*
 * Base of the source option blocks. It stores the column choice, builds the reader and table
 * structure on first use, loads sample rows, and checks and maps the choice before conversion.
 * Columns holds 0-based source positions as text, and SelectedColumnNames holds the matching
 * names. OriginColumnNames comes from AfterLoad. PrepareConvert fixes the order: load the samples,
 * check the choice, select every column if none is chosen, fill the structure, then configure the
 * reader. DataReader hands out the raw reader or a wrapper that picks the chosen columns.
 */
#include "session/SourceOptions.h"

#include "base/Exception.h"
#include "base/TextHelpers.h"
#include "db/DBObjectFactory.h"
#include "io/DataReader.h"
#include "io/DBConvertObjectFactory.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

// "Columns" holds 1-based positions; the block keeps 0-based ones. An entry that is no integer
// is kept as written, so that using it raises the integer conversion error.
QString StoredColumns(const TSourceOptions& block) {
    // Example: Columns ["0", "2", "x"] is stored as "1|3|x".
    QStringList stored;
    stored.reserve(block.Columns.size());
    for (const QString& entry : block.Columns) {
        const std::optional<int> index = ReadIntegerText(entry);
        stored.append(index ? QString::number(*index + 1) : entry);
    }
    return stored.join(u'|');
}

void ReadColumns(TSourceOptions& block, const std::optional<QString>& stored) {
    // An absent or blank stored value leaves Columns as they already are.
    if (!stored || stored->trimmed().isEmpty()) {
        return;
    }
    QStringList columns = SplitStoredList(*stored, u'|');
    for (QString& entry : columns) {
        // Example: "1|3" reads back as ["0", "2"].
        if (const std::optional<int> position = ReadIntegerText(entry)) {
            entry = QString::number(*position - 1);
        }
    }
    block.Columns = columns;
}

} // namespace

TSourceOptions::TSourceOptions() = default;

TSourceOptions::~TSourceOptions() = default;

const OptionFields<TSourceOptions>& TSourceOptions::Fields() {
    // Columns uses a custom writer, reader and equality check; the other two fields are plain list
    // and flag fields.
    static const auto fields =
        OptionFields<TSourceOptions>()
            .Custom(u"Columns"_s, StoredColumns, ReadColumns,
                    [](const TSourceOptions& a, const TSourceOptions& b) {
                        return a.Columns == b.Columns;
                    })
            .List(u"SelectedColumnNames"_s, &TSourceOptions::SelectedColumnNames)
            .Bool(u"MapColumns"_s, &TSourceOptions::MapColumns);
    return fields;
}

void TSourceOptions::SetSourceSide(TDBObjectFactory* factory,
                                   TDBConvertObjectFactory* convertFactory) {
    // A new side drops the cached reader and structure and resets the column adapter, so the next
    // Reader() or TableStruct() is built from the new factories.
    columnAdapter_ = TPartColumnDataReaderAdapter();
    reader_.reset();
    tableStruct_.reset();
    factory_ = factory;
    convertFactory_ = convertFactory;
}

TDBObjectFactory& TSourceOptions::Factory() const {
    // Example message: "No source database for TQuerySourceOptions".
    if (factory_ == nullptr) {
        throw Exception(u"No source database for "_s + ClassName());
    }
    return *factory_;
}

TDBConvertObjectFactory& TSourceOptions::ConvertFactory() const {
    if (convertFactory_ == nullptr) {
        throw Exception(u"No source database for "_s + ClassName());
    }
    return *convertFactory_;
}

std::unique_ptr<TTableStruct> TSourceOptions::CreateTableStruct() {
    return std::make_unique<TTableStruct>();
}

std::unique_ptr<TDataReader> TSourceOptions::CreateReader() {
    return ConvertFactory().CreateReader();
}

TTableStruct& TSourceOptions::TableStruct() {
    // Created on first use through the virtual CreateTableStruct, so subclasses supply their own
    // structure type.
    if (!tableStruct_) {
        tableStruct_ = CreateTableStruct();
    }
    return *tableStruct_;
}

TDataReader& TSourceOptions::Reader() {
    if (!reader_) {
        reader_ = CreateReader();
    }
    return *reader_;
}

void TSourceOptions::AfterLoad() {
    // Lists are cleared first, so a failed read leaves them empty rather than holding the old
    // source's names and rows.
    OriginColumnNames.clear();
    SampleRowList.clear();
    TableStruct().Clear();
    ConfigReaderForSample();
    // Past early rows whose columns are empty, so a column NULL at first still shows values.
    SampleRowList = ReadSampleRows(Reader(), &OriginColumnNames, kSampleRows);
}

QString TSourceOptions::Describe() const {
    return TDataConvertModel::Describe() + u"\r\nSource:"_s + SourceTitle();
}

void TSourceOptions::PrepareConvert() {
    // AfterLoad must run before CheckColumns and SelectAllColumns, because both rely on
    // OriginColumnNames. The structure and reader are configured only once the choice is settled.
    BeforePrepare();
    AfterLoad();
    CheckColumns();
    if (Columns.isEmpty()) {
        SelectAllColumns();
    }
    FillTableStruct();
    ConfigReaderForConvert();
}

void TSourceOptions::CheckColumns() {
    // A choice made on an older shape of the source is fitted by name; where no names are
    // stored, an index beyond the source is an error too. Either way the item fails before a
    // value can land in another column.
    if (!SelectedColumnNames.isEmpty()) {
        RemapColumnsByName();
        return;
    }
    // Called only for its range check; the names it returns are discarded.
    SelectedNamesByIndex();
}

void TSourceOptions::FillTableStruct() {
    TableStruct().SetFieldNames(SelectedColumnNames);
}

int TSourceOptions::IndexOfOriginColumn(const QString& name) const {
    for (int i = 0; i < OriginColumnCount(); ++i) {
        // Names match without regard to case, and the first match wins: "ID" finds "id".
        if (OriginColumnNames.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void TSourceOptions::SelectAllColumns() {
    Columns.clear();
    Columns.reserve(OriginColumnNames.size());
    for (int i = 0; i < OriginColumnCount(); ++i) {
        Columns.append(QString::number(i));
    }
    SelectedColumnNames = OriginColumnNames;
}

bool TSourceOptions::AllColumnsInOrder() const {
    // With names, the whole order is compared as joined text: ["id", "name"] against source ["id",
    // "name", "age"] is not in order.
    if (CanMatchByNames() && !SelectedColumnNames.isEmpty()) {
        return SelectedColumnNames.join(u"\r\n"_s).trimmed() ==
               OriginColumnNames.join(u"\r\n"_s).trimmed();
    }
    // Without names the indexes decide: as many columns as the source in another order are
    // still a choice to apply, or the values would land in each other's columns.
    if (SelectedColumnCount() != OriginColumnCount()) {
        return false;
    }
    for (int i = 0; i < SelectedColumnCount(); ++i) {
        if (StrToInt(Columns.at(i)) != i) {
            return false;
        }
    }
    return true;
}

SampleRows TSourceOptions::PickedSampleRows() const {
    if (AllColumnsInOrder()) {
        return SampleRowList;
    }
    QList<int> picked;
    picked.reserve(Columns.size());
    for (const QString& entry : Columns) {
        // For a sample row shorter than a picked index, value() gives an empty cell.
        picked.append(StrToInt(entry));
    }
    SampleRows rows;
    rows.reserve(SampleRowList.size());
    for (const QStringList& sample : SampleRowList) {
        QStringList row;
        row.reserve(picked.size());
        for (const int index : picked) {
            row.append(sample.value(index));
        }
        rows.append(row);
    }
    return rows;
}

void TSourceOptions::RemapColumnsByName() {
    if (SelectedColumnNames.isEmpty()) {
        return;
    }
    QStringList columns;
    columns.reserve(SelectedColumnNames.size());
    for (const QString& name : SelectedColumnNames) {
        // Example: names ["Name", "ID"] against source ["id", "name", "age"] give Columns ["1",
        // "0"].
        const int index = IndexOfOriginColumn(name);
        if (index < 0) {
            throw Exception(u"Column \"%1\" not found in source %2"_s.arg(name, SourceErrorName()));
        }
        columns.append(QString::number(index));
    }
    Columns = columns;
}

QStringList TSourceOptions::SelectedNamesByIndex() const {
    QStringList names;
    names.reserve(Columns.size());
    for (const QString& entry : Columns) {
        const int index = StrToInt(entry);
        // The message gives a 1-based position: index 5 in a three-column source reads "Column 6
        // not found in source query, which has 3 columns".
        if (index < 0 || index >= OriginColumnCount()) {
            throw Exception(
                u"Column %1 not found in source %2, which has %3 columns"_s.arg(index + 1)
                    .arg(SourceErrorName())
                    .arg(OriginColumnCount()));
        }
        names.append(OriginColumnNames.at(index));
    }
    return names;
}

void TSourceOptions::ClearColumns() {
    Columns.clear();
    SelectedColumnNames.clear();
}

void TSourceOptions::AddColumn(int index, const QString& name) {
    // Both lists grow together, so position i in Columns always matches name i.
    Columns.append(QString::number(index));
    SelectedColumnNames.append(name);
}

TDataReader* TSourceOptions::DataReader() {
    // A choice covering the whole source in order reads straight from the reader. Otherwise the
    // choice is remapped by name, which does nothing when no names are stored, and the adapter
    // wraps the reader with the address of Columns.
    if (AllColumnsInOrder()) {
        return &Reader();
    }
    RemapColumnsByName();
    return columnAdapter_.Wrap(&Reader(), &Columns);
}

} // namespace tarnwell
