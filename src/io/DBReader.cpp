#include "io/DBReader.h"

#include "base/AppPaths.h"
#include "base/Exception.h"

#include <limits>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

// A table name as one file-name component: a separator or NUL would move the file into another
// folder or cut its name, and "." or ".." would name a folder.
QString SafeFileNamePart(QString name) {
    if (name == u"."_s || name == u".."_s) {
        return QString(name.size(), u'_');
    }
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() == 0) {
            c = u'_';
        }
    }
    return name;
}

} // namespace

void TDBReader::SetQuerySource(const QString& queryText) {
    QString sql = queryText.trimmed();
    if (sql.endsWith(u';')) {
        sql.chop(1);
    }
    readerKind_ = u"Query"_s;
    schema_.clear();
    table_.clear();
    sql_ = sql;
}

QString TDBReader::GetDesc() const {
    if (readerKind_ == u"Table"_s) {
        return u"From Table: "_s + (schema_.isEmpty() ? table_ : schema_ + u'.' + table_);
    }
    return u"From Query: "_s + sql_;
}

QString TDBReader::GetBadFileName() const {
    const QString folder = BadFileFolder();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        throw Exception(u"Cannot create \"%1\""_s.arg(folder));
    }
    return folder + u'/' + SafeFileNamePart(table_.toLower()) + u"_bad.csv"_s;
}

void TDBReader::SetRecordCount(qint64 count) {
    recordCount_ = static_cast<int>(std::min<qint64>(count, std::numeric_limits<int>::max()));
}

} // namespace tarnwell
