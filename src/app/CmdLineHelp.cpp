/*
 * Builds and writes the answers to a lone --help or --version. InfoRequestOf recognises the
 * request, and AnswerInfoRequest picks the text and turns a failed write to standard output into
 * status 1. UsageText assembles fixed sections, a parameter table and a section of database kinds
 * with their logon parameters taken from DBKinds, and Row aligns each name and explanation to a
 * column. The build must define TARNWELL_VERSION, or compilation stops.
 */
#include "app/CmdLineHelp.h"

#include "app/App.h"
#include "db/DBKind.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#ifndef TARNWELL_VERSION
#error "TARNWELL_VERSION must be defined by the build"
#endif

namespace tarnwell {

namespace {

// indent + name, padded to the column where the explanation starts; each further line of the
// explanation starts at that column too.
QString Row(const QString& indent, const QString& name, qsizetype column, const QString& meaning) {
    QString line = indent + name;
    // Example: indent "  ", name "logfile=FILE" and column 24 give 14 characters, padded with 10
    // spaces; a name that reaches the column or passes it gets two spaces instead.
    line += line.size() < column ? QString(column - line.size(), QLatin1Char(' '))
                                 : QStringLiteral("  ");
    QString rest = meaning;
    // Only breaks inside the explanation are indented; with column 24 each further line starts
    // after 24 spaces.
    rest.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(column, QLatin1Char(' ')));
    return line + rest + QLatin1Char('\n');
}

// Every kind with a logon, in the order of their class kinds.
std::vector<const DBKind*> KindsWithLogon() {
    std::vector<const DBKind*> kinds;
    for (const DBKind& kind : DBKinds::All()) {
        // Kinds without a logon layout are left out of the help.
        if (kind.logon != nullptr) {
            kinds.push_back(&kind);
        }
    }
    // The list is ordered by classKind, not by the order of DBKinds::All().
    std::sort(kinds.begin(), kinds.end(),
              [](const DBKind* a, const DBKind* b) { return a->classKind < b->classKind; });
    return kinds;
}

QString KindsText() {
    QString text;
    for (const DBKind* kind : KindsWithLogon()) {
        text += QStringLiteral("  ") + kind->name + QLatin1Char('\n');
        for (const LogonLayout::Param& row : kind->logon->params) {
            const LogonParam& param = row.param;
            // A parameter with an alias shows as "NAME (ALIAS)"; without one, as its name alone.
            const QString name = param.alias.isEmpty() ? param.name
                                                       : param.name + QStringLiteral(" (") +
                                                             param.alias + QLatin1Char(')');
            // Kind names sit at two spaces and their parameters at four, with explanations from
            // column 34.
            text += Row(QStringLiteral("    "), name, 34, param.meaning);
        }
    }
    return text;
}

bool WriteStdOut(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    // True only when every byte was written and the flush succeeded, so an error that surfaces at
    // flush also counts as failure.
    return std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0;
}

} // namespace

InfoRequest InfoRequestOf(const QStringList& arguments) {
    // Exactly one argument: "--help x" is no request and runs as a normal command line.
    if (arguments.size() != 1) {
        return InfoRequest::None;
    }
    const QString& argument = arguments.front();
    // The comparisons are exact and case-sensitive, so "--HELP" is no request.
    if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h") ||
        argument == QStringLiteral("-?")) {
        return InfoRequest::Usage;
    }
    if (argument == QStringLiteral("--version")) {
        return InfoRequest::Version;
    }
    return InfoRequest::None;
}

QString VersionText() {
    // QStringLiteral needs a string literal, so TARNWELL_VERSION must expand to one.
    return QStringLiteral("Tarnwell ") + QStringLiteral(TARNWELL_VERSION);
}

QString UsageText(const QString& programName) {
    // An empty program name falls back to "tarnwell"; pad is as wide as the name so that a
    // continued example lines up under it.
    const QString p = programName.isEmpty() ? QStringLiteral("tarnwell") : programName;
    const QString pad(p.size(), QLatin1Char(' '));
    // The empty name gives the first row the bare command.
    const QString none;
    QString text = QStringLiteral("Usage:\n");
    text += Row(QStringLiteral("  ") + p, none, 30, QStringLiteral("open the main window"));
    text += Row(QStringLiteral("  ") + p, QStringLiteral(" SESSION-FILE"), 30,
                QStringLiteral("open the window, the session in its wizard"));
    text += Row(QStringLiteral("  ") + p, QStringLiteral(" name=value ..."), 30,
                QStringLiteral("run one job unattended, without a window"));
    text += Row(QStringLiteral("  ") + p, QStringLiteral(" --help"), 30,
                QStringLiteral("show this text (also -h or -?)"));
    text += Row(QStringLiteral("  ") + p, QStringLiteral(" --version"), 30,
                QStringLiteral("show the version"));

    text += QStringLiteral(
        "\nParameters (names in any case; of a name given twice the first counts):\n");
    // Rows appear in this order; the names are converted with fromLatin1 below.
    const std::pair<const char*, QString> params[] = {
        {"logfile=FILE", QStringLiteral("append the run's messages to FILE; errors also go to\n"
                                        "standard error")},
        {"session=FILE", QStringLiteral("run this session file (.uld, .ulq, .uls, .ula); its\n"
                                        "SourceDB and TargetDB sections give the logons when\n"
                                        "no parameter names a database or server")},
        {"workspace=FILE", QStringLiteral("run the session files listed in FILE, one per line")},
        {"verify=1|0|only",
         QStringLiteral("1: compare each item's table with its source after\n"
                        "the load (row count and column checksums); only: compare\n"
                        "without loading; 0: do not (else the session's Verify)")},
        {"parallel=K", QStringLiteral("run K items of a Tables To Tables session (or K\n"
                                      "sessions of a workspace) at a time, each over\n"
                                      "connections of its own; the log keeps each item's\n"
                                      "lines together, in item order (default 1, up to 64)")},
        {"shard=i/n", QStringLiteral("copy part i (0 to n-1) of n: of a session of several\n"
                                     "items those at positions i, i+n, ... (from 0); of one\n"
                                     "table the key range i of n of its integer primary key.\n"
                                     "The n parts together copy everything once: load them\n"
                                     "with Append (Replace would delete the other shards'\n"
                                     "rows and is refused for one table)")},
        {"source_sql=FILE", QStringLiteral("run this SQL script on the source database")},
        {"dest_sql=FILE", QStringLiteral("run this SQL script on the target database")},
        {"sql=FILE", QStringLiteral("run this SQL script on the source database, or on the\n"
                                    "target when there is no source database")},
        {"source_dbtype=KIND",
         QStringLiteral("kind of the source database; else the DBType of the\nsession file's "
                        "SourceDB section, else ") +
             TDBConvertApp::DefaultSourceDBType()},
        {"target_dbtype=KIND",
         QStringLiteral("kind of the target database; else the DBType of the\nsession file's "
                        "TargetDB section, else ") +
             TDBConvertApp::DefaultTargetDBType()},
    };
    for (const auto& [name, meaning] : params) {
        // Parameter explanations start at column 24, usage rows at column 30.
        text += Row(QStringLiteral("  "), QString::fromLatin1(name), 24, meaning);
    }
    // Matches the order in which TDBConvertCmdLineProcessor::Execute tries these parameters; any
    // others given are ignored.
    text += QStringLiteral("One job runs: the first given of workspace, session, source_sql,\n"
                           "dest_sql and sql.\n");

    text += QStringLiteral("\nDatabase kinds (KIND) and their logon parameters; a name in "
                           "brackets is read\nwhen the first name is not given:\n");
    text += KindsText();
    text += QStringLiteral(
        "\nPasswords: a password parameter is wiped from the process list once read,\n"
        "but it stays in the shell's history. Leave it out instead and set\n"
        "TARNWELL_SOURCE_PASSWORD or TARNWELL_TARGET_PASSWORD; PostgreSQL also reads\n"
        "the password file ~/.pgpass (or the one PGPASSFILE names).\n");

    text +=
        QStringLiteral("\nExamples:\n  ") + p +
        QStringLiteral(" session=copy.uld logfile=copy.log\n  ") + p +
        QStringLiteral(" source_dbtype=SQLite source_database=a.db target_dbtype=SQLite \\\n  ") +
        pad + QStringLiteral(" target_database=b.db dest_sql=job.sql logfile=job.log\n  ") +
        QStringLiteral("parallel -j4 ") + p +
        QStringLiteral(" session=big.uld shard={}/4 logfile=big{}.log ::: 0 1 2 3\n");

    text += QStringLiteral(
        "\nExit status:\n"
        "  0  the job ran without errors (and for --help and --version)\n"
        "  1  start-up or the logon failed, the job logged an error, or an item was not\n"
        "     loaded completely (the log file and standard error say what happened)\n"
        "  130, 143  the run was stopped by SIGINT or SIGTERM (the log says how many rows\n"
        "     were committed)\n");
    return text;
}

std::optional<int> AnswerInfoRequest(const QStringList& arguments, const QString& programName) {
    QString text;
    // The switch covers every enumerator; None returns before anything is written.
    switch (InfoRequestOf(arguments)) {
    case InfoRequest::None:
        return std::nullopt;
    case InfoRequest::Usage:
        text = UsageText(programName);
        break;
    case InfoRequest::Version:
        // VersionText has no line break, so one is added here.
        text = VersionText() + QLatin1Char('\n');
        break;
    }
    // A failed write is reported on standard error and gives status 1.
    if (!WriteStdOut(text)) {
        std::fprintf(stderr, "Cannot write to standard output.\n");
        return 1;
    }
    return 0;
}

} // namespace tarnwell
