/*
 * Builds a dialog that shows both sides' information texts read-only on a single tab. It has a
 * Copy button that puts the shown text on the clipboard and a default Close button that accepts
 * the dialog. The text is joined once, at construction, by InfoText, and is not updated while the
 * dialog is open.
 */
#include "ui/main/DBInfoDlg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarnwell {

TDBInfoDlg::TDBInfoDlg(const QString& sourceInfo, const QString& targetInfo, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Database Information"));
    auto* pages = new QTabWidget(this);
    info_ = new QPlainTextEdit(pages);
    info_->setObjectName(QStringLiteral("memInfo"));
    info_->setReadOnly(true);
    // NoWrap keeps each line of the server text whole; long lines scroll sideways instead.
    info_->setLineWrapMode(QPlainTextEdit::NoWrap);
    info_->setPlainText(InfoText(sourceInfo, targetInfo));
    pages->addTab(info_, QStringLiteral(" Info"));

    auto* copy = new QPushButton(QStringLiteral("Copy"), this);
    copy->setObjectName(QStringLiteral("btnCopy"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    // Copies what the editor holds, which is the joined InfoText with its headings, not the raw
    // arguments.
    connect(copy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(info_->toPlainText()); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    resize(460, 260);
}

QString TDBInfoDlg::InfoText(const QString& sourceInfo, const QString& targetInfo) {
    QString text;
    const auto add = [&text](const QString& heading, const QString& info) {
        if (!info.isEmpty()) {
            // CRLF pairs become single newlines, so "A\r\nB" is added as "A\nB"; only a copy of
            // info is changed, never the argument.
            text += heading + u'\n' +
                    QString(info).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) +
                    QStringLiteral("\n\n");
        }
    };
    add(QStringLiteral("[Source DB]"), sourceInfo);
    add(QStringLiteral("[Target DB]"), targetInfo);
    return text;
}

} // namespace tarnwell
