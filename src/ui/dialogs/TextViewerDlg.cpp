/*
 * A read-only plain-text dialog with a Close button: SetText sets the caption and the text, Text
 * returns what is shown, and SetWrap switches line wrapping.
 */
#include "ui/dialogs/TextViewerDlg.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnwell {

TTextViewerDlg::TTextViewerDlg(QWidget* parent) : QDialog(parent), edit_(new QPlainTextEdit) {
    setObjectName(QStringLiteral("TextViewer"));
    edit_->setObjectName(QStringLiteral("memText"));
    edit_->setReadOnly(true);
    // A fixed-width font keeps the columns and indentation of the text aligned.
    edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Close"));
    // Close is the only button, and it is tied to reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    resize(640, 400);
}

void TTextViewerDlg::SetText(const QString& caption, const QString& text) {
    setWindowTitle(caption);
    edit_->setPlainText(text);
}

QString TTextViewerDlg::Text() const {
    return edit_->toPlainText();
}

} // namespace tarnwell

namespace tarnwell {

void TTextViewerDlg::SetWrap(bool wrap) {
    // WidgetWidth breaks lines at the view's width.
    edit_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

} // namespace tarnwell
