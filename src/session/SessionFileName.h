#pragma once

#include <QString>

namespace tarnwell {

// The file name the save dialog completes from what the user typed: trimmed; a bare name (no
// folder part) has every blank replaced by "_" and goes into the folder "Tarnwell" of the
// documents folder, which is created when missing; a name without extension gets "." +
// defaultExt. Empty when the trimmed text is empty.
QString CompleteSessionFileName(const QString& text, const QString& defaultExt);

// Makes sure the session file can be written: an existing file is kept; a missing one is
// created as a text file holding one empty line. Returns the empty text on success, otherwise
// "Can not create Session file \"<name>\": <cause>, please select another file.".
QString PrepareSessionFile(const QString& fileName);

} // namespace tarnwell
