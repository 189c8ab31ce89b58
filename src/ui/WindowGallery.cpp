#include "ui/WindowGallery.h"

#include "ui/ErrorBox.h"
#include "ui/MainForm.h"

namespace tarnwell {

const QList<GalleryEntry>& WindowGallery() {
    static const QList<GalleryEntry> entries = {
        {QStringLiteral("main-window"),
         [] {
             return std::make_unique<TMainForm>();
         }},
        {QStringLiteral("error-box"),
         [] {
             return CreateErrorBox(
                 QStringLiteral("Can not logon Source DB, no cmd params, no ini values."));
         }},
    };
    return entries;
}

} // namespace tarnwell
