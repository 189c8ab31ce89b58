/*
 * Helpers for session text files. DetectSection reads a whole file in lower case and returns the
 * first of five section names whose bracketed marker occurs in it. The encode and decode pair
 * swaps each CR LF for the marker "{<br>}" and back.
 */
#include "session/SessionFileFrame.h"

#include "base/Exception.h"
#include "base/TextFile.h"

#include <array>
#include <utility>

namespace tarnwell {

namespace {

const QString LineBreak = QStringLiteral("\r\n");
const QString LineBreakMark = QStringLiteral("{<br>}");

} // namespace

QString DetectSection(const QString& fileName) {
    QString text;
    try {
        // Lower-casing lets "[LOAD]" match. A read failure of type InOutError yields an empty
        // name, while other exceptions pass through.
        text = ReadTextFile(fileName).Text.toLower();
    } catch (const InOutError&) {
        return {};
    }
    // The whole text is searched, so a bracketed name inside a value counts too.
    static const std::array<std::pair<QStringView, QStringView>, 5> Sections = {{
        {u"[load]", u"Load"},
        {u"[unload]", u"Unload"},
        {u"[import]", u"Import"},
        {u"[export]", u"Export"},
        {u"[convert]", u"Convert"},
    }};
    // Order decides between markers: a file holding both "[import]" and "[load]" gives "Load".
    for (const auto& [marker, section] : Sections) {
        if (text.contains(marker)) {
            return section.toString();
        }
    }
    return {};
}

QString EncodeLineBreaks(const QString& text) {
    // Only CR LF pairs are replaced; a lone CR or LF stays as it is.
    return QString(text).replace(LineBreak, LineBreakMark);
}

QString DecodeLineBreaks(const QString& text) {
    // Text that already holds "{<br>}" literally also turns into a line break here.
    return QString(text).replace(LineBreakMark, LineBreak);
}

} // namespace tarnwell
