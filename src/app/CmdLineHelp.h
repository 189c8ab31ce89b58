#pragma once

#include <optional>
#include <QString>
#include <QStringList>

namespace tarnwell {

// What a lone "--help", "-h", "-?" or "--version" asks for; None for any other command line,
// which runs as usual.
enum class InfoRequest { None, Usage, Version };
InfoRequest InfoRequestOf(const QStringList& arguments);

// "Tarnwell " + the version of this build.
QString VersionText();

// The short usage: the job parameters, the database kinds of the table of kinds with their logon
// parameters, examples and the exit statuses. Lines end with "\n".
QString UsageText(const QString& programName);

// Answers a help or version request on standard output, without a window or a logon. Returns
// the exit status (0, or 1 when standard output cannot be written), or nothing when the
// arguments are no such request.
std::optional<int> AnswerInfoRequest(const QStringList& arguments, const QString& programName);

} // namespace tarnwell
