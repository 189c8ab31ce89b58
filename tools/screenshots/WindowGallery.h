#pragma once

#include <functional>
#include <memory>
#include <QList>
#include <QString>
#include <QWidget>

namespace tarnwell {

// One window or dialog of the program, made with sample content so it can be looked at without
// a logon or a database.
struct GalleryEntry {
    // Also the file name of its picture: letters, digits and '-' only.
    QString name;
    std::function<std::unique_ptr<QWidget>()> create;
};

// Every top-level window and dialog of the window mode. A new window or dialog gets its entry
// here, so that the screenshot tool and the gallery test see it.
const QList<GalleryEntry>& WindowGallery();

} // namespace tarnwell
