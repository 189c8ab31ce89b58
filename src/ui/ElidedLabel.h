#pragma once

#include <QLabel>

namespace tarnwell {

// A one-line label whose text may be longer than the room it gets: it shows as much as fits,
// ending in "...", and never asks its window for more width. text() keeps the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tarnwell
