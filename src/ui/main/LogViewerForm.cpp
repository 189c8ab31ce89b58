/*
 * Builds a read-only log dialog. It shows the given text in an unwrapped, fixed-width view
 * scrolled to its end, with a single Close button that rejects the dialog.
 */
#include "ui/main/LogViewerForm.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tarnwell {

TLogViewerForm::TLogViewerForm(const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LogViewerForm"));
    setWindowTitle(QStringLiteral("Log"));
    auto* layout = new QVBoxLayout(this);
    auto* log = new QPlainTextEdit(this);
    log->setObjectName(QStringLiteral("memLog"));
    log->setReadOnly(true);
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab stops fall every eight space widths, measured in the view's own fixed font.
    log->setTabStopDistance(log->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 8);
    log->setPlainText(text);
    // The latest lines are what one looks for.
    log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(log, 1);
    layout->addWidget(buttons);
    resize(860, 520);
}

} // namespace tarnwell
