#include "screenshots/WindowGallery.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>

namespace tarnwell {
namespace {

// The screenshot tool renders the gallery: every entry must make a window that shows and renders
// to a picture, under a name that is a distinct file name.
TEST(WindowGalleryTest, EveryEntryMakesAWindowThatRendersUnderAFileName) {
    ASSERT_FALSE(WindowGallery().isEmpty());
    const QRegularExpression fileName(QStringLiteral("^[A-Za-z0-9-]+$"));
    QSet<QString> names;
    for (const GalleryEntry& entry : WindowGallery()) {
        SCOPED_TRACE(entry.name.toStdString());
        EXPECT_TRUE(fileName.match(entry.name).hasMatch());
        EXPECT_FALSE(names.contains(entry.name));
        names.insert(entry.name);

        const std::unique_ptr<QWidget> window = entry.create();
        ASSERT_NE(window, nullptr);
        window->show();
        QApplication::processEvents();
        EXPECT_TRUE(window->isWindow());
        const QImage image = window->grab().toImage();
        EXPECT_GE(image.width(), 100);
        EXPECT_GE(image.height(), 50);
        // At the size it opens with, no column heading is cut.
        for (const QHeaderView* header : window->findChildren<QHeaderView*>()) {
            if (!header->isVisible() || header->orientation() != Qt::Horizontal) {
                continue;
            }
            const QAbstractItemModel* model = header->model();
            for (int i = 0; i < header->count(); ++i) {
                if (!header->isSectionHidden(i)) {
                    EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i))
                        << model->headerData(i, Qt::Horizontal).toString().toStdString();
                }
            }
        }
        window->close();
    }
}

// Made as small as it lets itself be, a window still shows every caption and button whole: its
// layouts keep each control at least as wide as the control needs.
TEST(WindowGalleryTest, AWindowAtItsSmallestClipsNoLabelOrButton) {
    for (const GalleryEntry& entry : WindowGallery()) {
        SCOPED_TRACE(entry.name.toStdString());
        const std::unique_ptr<QWidget> window = entry.create();
        window->show();
        window->resize(1, 1);
        QApplication::processEvents();
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->wordWrap() && !label->text().isEmpty()) {
                EXPECT_GE(label->width(), label->minimumSizeHint().width())
                    << label->text().toStdString();
            }
        }
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && !button->text().isEmpty()) {
                EXPECT_GE(button->width(), button->minimumSizeHint().width())
                    << button->text().toStdString();
            }
        }
        window->close();
    }
}

} // namespace
} // namespace tarnwell
