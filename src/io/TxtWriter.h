#pragma once

#include "io/FileWriter.h"

#include <QChar>
#include <QList>
#include <QString>

namespace tarnwell {

// Delimited text: one line per row, ended by CR LF, values separated by the delimiter (none
// after the last value) and, unless a numeric source column is written bare, enclosed in the
// quote character. An optional first line holds the quoted column names.
class TTxtWriter : public TFlatFileWriter {
public:
    // Both flags are fixed for the writer's life; the product always quotes every value and
    // keeps every row on one line.
    explicit TTxtWriter(bool quoteEveryValue = true, bool replaceLineBreaks = true);

    QString ClassName() const override { return QStringLiteral("TTxtWriter"); }

    // Opens the file and writes the header line when asked to.
    void BeforeWork() override;
    void StartRecord() override;
    void SetValue(int column, const QString& text) override;
    // A NULL is written as an empty quoted value.
    void SetNull(int column) override;
    // The line and CR LF.
    void Write() override;

    void SetDelimiter(const QString& delimiter) { delimiter_ = delimiter; }
    const QString& Delimiter() const { return delimiter_; }
    void SetQuote(QChar quote) { quote_ = quote; }
    QChar Quote() const { return quote_; }
    void SetHeader(bool header) { header_ = header; }
    bool Header() const { return header_; }
    bool QuoteEveryValue() const { return quoteEveryValue_; }
    bool ReplaceLineBreaks() const { return replaceLineBreaks_; }

private:
    void AppendQuoted(const QString& text);
    void EndValue(int column);

    QString delimiter_ = QStringLiteral(",");
    QChar quote_ = QLatin1Char('"');
    bool header_ = false;
    const bool quoteEveryValue_;
    const bool replaceLineBreaks_;
    // Per source column, written bare; settled at BeforeWork.
    QList<bool> bareColumns_;
};

} // namespace tarnwell
