// Builds the About dialog: a version heading, one sentence on what the program does, and a table
// of the libraries it uses with the versions reported at run time and their licences.
// PCRE2_CODE_UNIT_WIDTH has to be defined before pcre2.h is included, because it picks the 16-bit
// variant of the PCRE2 names used in Pcre2Version.
#define PCRE2_CODE_UNIT_WIDTH 16

#include "ui/main/AboutDlg.h"

#include "access/OdbcHandle.h"
#include "app/CmdLineHelp.h"

#include <libssh/libssh.h>
#include <nettle/version.h>
#include <pcre2.h>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <sqlite3.h>

namespace tarnwell {

namespace {

QString Pcre2Version() {
    // The version text is 8-bit characters held in 16-bit units by this library width.
    PCRE2_UCHAR buffer[64] = {};
    // A result of zero or below means no version could be written, and an empty version cell
    // follows.
    if (pcre2_config(PCRE2_CONFIG_VERSION, buffer) <= 0) {
        return QString();
    }
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer));
}

} // namespace

QString TAboutDlg::LibrariesHtml() {
    struct Library {
        QString name;
        QString version;
        QString licence;
    };
    // Versions come from calls into the libraries, not from their headers, except Nettle, which is
    // reduced to major.minor. For libssh only the text before the first '/' is kept.
    const Library libraries[] = {
        {QStringLiteral("Qt"), QString::fromLatin1(qVersion()),
         QStringLiteral("GNU Lesser General Public License v3")},
        {QStringLiteral("SQLite"), QString::fromLatin1(sqlite3_libversion()),
         QStringLiteral("Public domain")},
        {QStringLiteral("unixODBC"), access::OdbcDriverManagerVersion(),
         QStringLiteral("GNU Lesser General Public License v2.1")},
        {QStringLiteral("libssh"),
         QString::fromLatin1(ssh_version(0)).section(QLatin1Char('/'), 0, 0),
         QStringLiteral("GNU Lesser General Public License v2.1")},
        {QStringLiteral("PCRE2"), Pcre2Version(),
         QStringLiteral("BSD licence with the PCRE2 exception")},
        {QStringLiteral("Nettle"),
         QString::number(nettle_version_major()) + QLatin1Char('.') +
             QString::number(nettle_version_minor()),
         QStringLiteral("GNU Lesser General Public License v3 or GNU General Public License "
                        "v2 or later")},
    };
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">"
                                  "<tr><th align=\"left\">Library</th><th align=\"left\">"
                                  "Version</th><th align=\"left\">Licence</th></tr>");
    for (const Library& library : libraries) {
        // Each cell is HTML-escaped, so a '<' or '&' in a version string cannot break the table
        // markup.
        html += QStringLiteral("<tr><td>") + library.name.toHtmlEscaped() +
                QStringLiteral("</td><td>") + library.version.toHtmlEscaped() +
                QStringLiteral("</td><td>") + library.licence.toHtmlEscaped() +
                QStringLiteral("</td></tr>");
    }
    return html + QStringLiteral("</table>");
}

TAboutDlg::TAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(QStringLiteral("About Tarnwell"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(
        QStringLiteral("<h2>") + VersionText().toHtmlEscaped() + QStringLiteral("</h2>"), this);
    title->setObjectName(QStringLiteral("lblVersion"));
    auto* purpose = new QLabel(
        QStringLiteral("Copies data from an Oracle database into a DB2 database, from the "
                       "window or unattended from the command line."),
        this);
    purpose->setWordWrap(true);
    auto* libraries = new QTextBrowser(this);
    libraries->setObjectName(QStringLiteral("memLibraries"));
    // Clicking a link leaves the shown content in place instead of navigating the browser.
    libraries->setOpenLinks(false);
    libraries->setHtml(QStringLiteral("<p>Tarnwell is built on these libraries, each used "
                                      "under its own licence:</p>") +
                       LibrariesHtml() +
                       QStringLiteral("<p>The licence texts come with the libraries' packages "
                                      "(on Debian in /usr/share/doc/&lt;package&gt;/copyright)."
                                      "</p>"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its rejected signal is what closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(title);
    layout->addWidget(purpose);
    layout->addWidget(libraries, 1);
    layout->addWidget(buttons);
    resize(560, 400);
}

} // namespace tarnwell
