/*
 * Checks the command-line help: which argument lists count as a help or version request, the
 * version text, and the usage text. The usage test registers an extra kind next to the product's
 * through DBKinds::Add, then walks every registered class whose name ends in DBLogonOption, so the
 * expected rows come from each option's own CmdLineParams. Line width, the trailing newline,
 * section order and the exit statuses are checked on the text as a whole.
 */
#include "app/CmdLineHelp.h"

#include "app/DBKinds.h"
#include "base/ClassRegistry.h"
#include "db/DBKind.h"
#include "db/LogonOption.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

TEST(CmdLineHelpTest, OnlyALoneHelpOrVersionParameterIsARequest) {
    // Only a single argument that equals a request spelling exactly is a request; a second
    // argument, other case, a missing dash or an appended value gives None.
    const std::pair<QStringList, InfoRequest> cases[] = {
        {{u"--help"_s}, InfoRequest::Usage},
        {{u"-h"_s}, InfoRequest::Usage},
        {{u"-?"_s}, InfoRequest::Usage},
        {{u"--version"_s}, InfoRequest::Version},
        {{}, InfoRequest::None},
        {{u"--help"_s, u"logfile=x.log"_s}, InfoRequest::None},
        {{u"logfile=x.log"_s, u"--version"_s}, InfoRequest::None},
        {{u"help"_s}, InfoRequest::None},
        {{u"--HELP"_s}, InfoRequest::None},
        {{u"-v"_s}, InfoRequest::None},
        {{u"--help=1"_s}, InfoRequest::None},
    };
    for (const auto& [arguments, request] : cases) {
        EXPECT_EQ(InfoRequestOf(arguments), request) << arguments.join(u' ').toStdString();
    }
}

TEST(CmdLineHelpTest, VersionIsTheProjectVersion) {
    // The text is the product name, a blank and the TARNWELL_VERSION macro as a string.
    EXPECT_EQ(VersionText(), u"Tarnwell "_s + QStringLiteral(TARNWELL_VERSION));
}

// Two layout groups, File and Mode, each with one parameter: zeta_file with alias file, and
// zeta_mode with no alias, which the usage shows by its bare name.
const LogonLayout kZetaLayout{{{u"File"_s}, {u"Mode"_s}},
                              {{{u"zeta_file"_s, u"file"_s, u"the zeta file"_s}, u"File"_s},
                               {{u"zeta_mode"_s, QString(), u"fast or slow"_s}, u"Mode"_s}}};

// A kind only this test registers: the usage must find it the same way as the product's.
class ZetaDBLogonOption : public TDBLogonOption {
public:
    ZetaDBLogonOption() : TDBLogonOption(kZetaLayout) {}
    // Validate, load and apply do nothing; only the type and layout matter to the usage.
    bool Validate() override { return true; }
    void LoadFromConnection(const access::Connection&) override {}
    void ApplyToConnection(access::Connection&) const override {}
    QString GetDBType() const override { return u"Zeta"_s; }
};

TEST(CmdLineHelpTest, UsageListsEveryRegisteredKindWithItsLogonParameters) {
    RegisterDatabaseKinds();
    // The entry pairs the Zeta kind with its layout and a factory for ZetaDBLogonOption, so the
    // loop below finds it next to the built-in kinds.
    DBKinds::Add({u"Zeta"_s,
                  u"Zeta"_s,
                  QString(),
                  u"Zeta"_s,
                  u"Zeta"_s,
                  &kZetaLayout,
                  {{u"DBLogonOption"_s, NewOf<ZetaDBLogonOption>()}}});
    const QString usage = UsageText(u"tw"_s);
    QStringList kinds;
    for (const QString& className : ClassRegistry::RegisteredNames()) {
        if (!className.endsWith(u"DBLogonOption"_s)) {
            continue;
        }
        const auto option = ClassRegistry::Create<TDBLogonOption>(className, u"TDBLogonOption"_s);
        kinds.append(option->GetDBType());
        // Each kind heads its own block: a newline, two blanks, the type name, a newline.
        EXPECT_TRUE(usage.contains(u"\n  "_s + option->GetDBType() + u'\n'))
            << option->GetDBType().toStdString();
        for (const LogonParam& param : option->CmdLineParams()) {
            const QString name =
                param.alias.isEmpty() ? param.name : param.name + u" ("_s + param.alias + u')';
            // The parameter's row: its names, blanks, and the first line of its meaning.
            const QRegularExpression row(
                u"\n    "_s + QRegularExpression::escape(name) + u" +"_s +
                QRegularExpression::escape(param.meaning.section(u'\n', 0, 0)) + u'\n');
            EXPECT_TRUE(row.match(usage).hasMatch()) << name.toStdString();
        }
    }
    for (const QString& kind : {u"Oracle"_s, u"DB2"_s, u"SQLite"_s, u"Zeta"_s}) {
        EXPECT_TRUE(kinds.contains(kind)) << kind.toStdString();
    }
    // The kinds come one after the other, each followed by its own parameters.
    EXPECT_LT(usage.indexOf(u"\n  Zeta\n"_s), usage.indexOf(u"zeta_file (file)"_s));
    EXPECT_LT(usage.indexOf(u"\n  SQLite\n"_s), usage.indexOf(u"\n  Zeta\n"_s));
}

TEST(CmdLineHelpTest, UsageNamesTheJobParametersTheProgramAndTheExitStatuses) {
    RegisterDatabaseKinds();
    const QString usage = UsageText(u"tw"_s);
    for (const QString& param :
         {u"logfile=FILE"_s, u"session=FILE"_s, u"workspace=FILE"_s, u"source_sql=FILE"_s,
          u"dest_sql=FILE"_s, u"sql=FILE"_s, u"source_dbtype=KIND"_s, u"target_dbtype=KIND"_s,
          u"verify=1|0|only"_s}) {
        // Each job parameter opens a line indented by two blanks and is followed by a blank before
        // its text.
        EXPECT_TRUE(usage.contains(u"\n  "_s + param + u' ')) << param.toStdString();
    }
    EXPECT_TRUE(usage.startsWith(u"Usage:\n  tw "_s)) << usage.toStdString();
    EXPECT_TRUE(usage.contains(u"\n  tw --version "_s));
    // A session file alone, as a file manager passes it, opens the window.
    EXPECT_TRUE(usage.contains(u"\n  tw SESSION-FILE "_s));
    EXPECT_TRUE(usage.contains(u"\nExit status:\n  0  "_s));
    EXPECT_TRUE(usage.contains(u"\n  1  start-up or the logon failed"_s));
    // How to keep passwords off the command line.
    EXPECT_TRUE(usage.contains(u"TARNWELL_SOURCE_PASSWORD or TARNWELL_TARGET_PASSWORD"_s));
    EXPECT_TRUE(usage.contains(u"~/.pgpass"_s));
    EXPECT_TRUE(usage.endsWith(u'\n'));
    // No usage line may exceed 80 characters.
    for (const QString& line : usage.split(u'\n')) {
        EXPECT_LE(line.size(), 80) << line.toStdString();
    }
}

} // namespace
} // namespace tarnwell
