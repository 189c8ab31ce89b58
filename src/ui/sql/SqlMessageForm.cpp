/*
 * A dialog that shows one message above an SQL text in a monospace editor with SQL colours, closed
 * by its default "Close" button, which accepts it.
 */
#include "ui/sql/SqlMessageForm.h"

#include "ui/sql/SqlHighlighter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnwell {

TSqlMessageForm::TSqlMessageForm(QWidget* parent)
    : QDialog(parent), message_(new QLabel), sql_(new QPlainTextEdit) {
    setObjectName(QStringLiteral("SqlMessageForm"));
    setWindowTitle(QStringLiteral("Sql Message"));
    message_->setObjectName(QStringLiteral("lblMessage"));
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sql_->setObjectName(QStringLiteral("edtSql"));
    QFont font(QStringLiteral("Courier New"), 10);
    // The type-writer hint lets Qt fall back to some monospace font when "Courier New" is absent.
    font.setStyleHint(QFont::TypeWriter);
    sql_->setFont(font);
    // The highlighter's parent is the document, so it goes with the editor and no pointer is kept.
    new SqlHighlighter(sql_->document());
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(sql_, 1);
    layout->addLayout(buttons);
    resize(560, 360);
}

void TSqlMessageForm::SetSql(const QString& text) {
    sql_->setPlainText(text);
}

void TSqlMessageForm::SetMessage(const QString& text, bool isError) {
    message_->setText(text);
    QPalette palette = message_->palette();
    // Set on every call, so a later message that is not an error turns black again.
    palette.setColor(QPalette::WindowText, isError ? Qt::red : Qt::black);
    message_->setPalette(palette);
}

} // namespace tarnwell
