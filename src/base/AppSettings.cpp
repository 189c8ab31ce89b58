/*
 * Keeps the application settings in one static record, read from config.ini in the product's data
 * folder; each getter returns a field of that record. LoadConfig first resets every field but the
 * launch flag to its default, so a missing file or missing keys leave defaults, and out-of-range
 * numbers are replaced or clamped. Load reads the file, then the launch flag from the settings
 * store.
 */
#include "base/AppSettings.h"

#include "base/AppPaths.h"
#include "base/MyIniFile.h"
#include "base/SettingsStore.h"
#include "base/TextHelpers.h"

#include <algorithm>
#include <QFileInfo>

namespace tarnwell {

namespace {

struct Values {
    QString defaultFieldType;
    int readBuffer = AppSettings::kDefaultReadBuffer;
    int commitRows = AppSettings::kDefaultCommitRows;
    int parallel = 1;
    int sqliteBusyTimeout = AppSettings::kDefaultSqliteBusyTimeoutSeconds;
    QString db2WideRowTableSpace;
    QString passPhrase = QLatin1String(AppSettings::kDefaultPassPhrase);
    bool showLaunch = true;
};

// A function-local static, built on first use, so any getter called before Load sees the defaults
// set in Values.
Values& Current() {
    static Values values;
    return values;
}

const QString kNotShowLaunch = QStringLiteral("NotShowLaunch");

} // namespace

void AppSettings::LoadConfig(const QString& configFile) {
    Values& values = Current();
    values.defaultFieldType.clear();
    values.readBuffer = kDefaultReadBuffer;
    values.commitRows = kDefaultCommitRows;
    values.parallel = 1;
    values.sqliteBusyTimeout = kDefaultSqliteBusyTimeoutSeconds;
    values.db2WideRowTableSpace.clear();
    values.passPhrase = QLatin1String(kDefaultPassPhrase);
    if (!QFileInfo(configFile).isFile()) {
        return;
    }
    const TMyIniFile ini(configFile);
    values.defaultFieldType =
        ini.ReadString(QStringLiteral("DBImport"), QStringLiteral("DefaultFieldType"), QString());
    int readBuffer =
        ini.ReadInteger(QStringLiteral("DBRead"), QStringLiteral("ReadBuffer"), kDefaultReadBuffer);
    // A DBRead value equal to the default counts as unset, so the Unload section is consulted;
    // e.g. DBRead absent and Unload=500 gives 500.
    if (readBuffer == kDefaultReadBuffer) {
        readBuffer = ini.ReadInteger(QStringLiteral("Unload"), QStringLiteral("ReadBuffer"),
                                     kDefaultReadBuffer);
    }
    // Values outside 1..65535, e.g. 0 or 70000, fall back to the default rather than being
    // clamped.
    values.readBuffer = (readBuffer < 1 || readBuffer > 65535) ? kDefaultReadBuffer : readBuffer;
    const int commitRows = ini.ReadInteger(QStringLiteral("DBWrite"), QStringLiteral("CommitRows"),
                                           kDefaultCommitRows);
    values.commitRows = commitRows < 1 ? kDefaultCommitRows : commitRows;
    const int parallel = ini.ReadInteger(QStringLiteral("DBWrite"), QStringLiteral("Parallel"), 1);
    // Clamped, not reset: 0 gives 1, and anything above kMaxParallel gives kMaxParallel.
    values.parallel = std::clamp(parallel, 1, kMaxParallel);
    // A negative timeout returns to the default; 0 is kept as given.
    const int busyTimeout = ini.ReadInteger(QStringLiteral("SQLite"), QStringLiteral("BusyTimeout"),
                                            kDefaultSqliteBusyTimeoutSeconds);
    // Kept below the milliseconds an int holds.
    values.sqliteBusyTimeout =
        busyTimeout < 0 ? kDefaultSqliteBusyTimeoutSeconds : std::min(busyTimeout, 2000000);
    // Surrounding spaces are trimmed, so a value of only blanks is stored as empty.
    values.db2WideRowTableSpace =
        ini.ReadString(QStringLiteral("DB2"), QStringLiteral("WideRowTableSpace"), QString())
            .trimmed();
    // An empty value keys nothing of its own: stored passwords stay under the default phrase.
    const QString passPhrase =
        ini.ReadString(QStringLiteral("Security"), QStringLiteral("PassPhrase"), QString());
    if (!passPhrase.isEmpty()) {
        values.passPhrase = passPhrase;
    }
}

void AppSettings::Load() {
    LoadConfig(GetAppDataFolder(ProductFolderName()) + QStringLiteral("config.ini"));
    // The stored key is NotShowLaunch, so its sense is inverted: a true value there turns the
    // launch display off.
    Current().showLaunch = !ReadBoolText(ReadRegString(ProductRegistryKey(), kNotShowLaunch));
}

const QString& AppSettings::DefaultFieldType() {
    return Current().defaultFieldType;
}

int AppSettings::ReadBuffer() {
    return Current().readBuffer;
}

int AppSettings::CommitRows() {
    return Current().commitRows;
}

int AppSettings::Parallel() {
    return Current().parallel;
}

int AppSettings::SqliteBusyTimeoutSeconds() {
    return Current().sqliteBusyTimeout;
}

const QString& AppSettings::Db2WideRowTableSpace() {
    return Current().db2WideRowTableSpace;
}

const QString& AppSettings::PassPhrase() {
    return Current().passPhrase;
}

bool AppSettings::ShowLaunch() {
    return Current().showLaunch;
}

void AppSettings::SetShowLaunch(bool show) {
    Current().showLaunch = show;
    // Stores the negation, keeping the inverted NotShowLaunch sense that Load reads back.
    WriteRegString(ProductRegistryKey(), kNotShowLaunch, BoolFlagText(!show));
}

} // namespace tarnwell
