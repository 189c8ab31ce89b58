#pragma once

#include <QString>

namespace tarnwell {

// Settings read once at program start: "config.ini" of the application data folder and the
// start-dialog flag of the user's settings.
class AppSettings {
public:
    // Reads "config.ini" when it exists and the "NotShowLaunch" value.
    static void Load();
    // Reads only "config.ini" of the given file (tests point it elsewhere).
    static void LoadConfig(const QString& configFile);

    // "DefaultFieldType" of "DBImport"; empty when the file or key is missing.
    static const QString& DefaultFieldType();
    // Rows per fetch: "ReadBuffer" of "DBRead", or of "Unload" when that yields 50; a value
    // outside 1..65535 gives 50.
    static int ReadBuffer();
    // Rows per commit of the database writers: "CommitRows" of "DBWrite"; a value below 1 or
    // missing gives 1000.
    static int CommitRows();
    // Items of a Tables To Tables run of the window at a time: "Parallel" of "DBWrite"; a value
    // below 1 or missing gives 1, one above kMaxParallel gives kMaxParallel.
    static int Parallel();
    // How long an SQLite connection waits for a lock that another connection holds (a reader's
    // transaction) before it fails with "database is locked": "BusyTimeout" of "SQLite" in
    // seconds; 0 fails at once; a value below 0 or missing gives 30.
    static int SqliteBusyTimeoutSeconds();
    // The table space a new Db2 table whose rows are wider than a 4 KB page holds is created in
    // (one of larger pages): "WideRowTableSpace" of "DB2"; empty leaves the choice to the server.
    static const QString& Db2WideRowTableSpace();
    // The pass phrase of the stored-password cipher: "PassPhrase" of section "Security", the
    // default when that is missing or empty; the default is the value every build has used, so
    // stored settings stay readable. Never empty.
    static const QString& PassPhrase();
    // Whether the start dialog shows at launch: the negation of "NotShowLaunch".
    static bool ShowLaunch();
    static void SetShowLaunch(bool show);

    static constexpr int kDefaultReadBuffer = 50;
    static constexpr int kDefaultCommitRows = 1000;
    static constexpr int kMaxParallel = 64;
    static constexpr int kDefaultSqliteBusyTimeoutSeconds = 30;
    static constexpr const char* kDefaultPassPhrase = "40713";
};

} // namespace tarnwell
