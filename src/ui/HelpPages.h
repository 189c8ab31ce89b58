#pragma once

#include <QString>

class QWidget;

namespace tarnwell {

// The folder of the HTML help pages: "help" next to the executable, else share/tarnwell/help
// beside its bin folder, else the source tree's folder the program was built from; empty when
// none holds "index.html".
QString HelpFolder();

// Opens a help page ("index.html", "logon.html#sqlite") with the desktop's default handler; a
// missing page is reported in an error box.
void OpenHelpPage(const QString& page, QWidget* parent);

} // namespace tarnwell
