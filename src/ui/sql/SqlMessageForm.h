#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace tarnwell {

// "Sql Message": a message above the SQL text it is about; red for an error.
class TSqlMessageForm : public QDialog {
    Q_OBJECT

public:
    explicit TSqlMessageForm(QWidget* parent = nullptr);

    void SetSql(const QString& text);
    void SetMessage(const QString& text, bool isError);

private:
    QLabel* message_;
    QPlainTextEdit* sql_;
};

} // namespace tarnwell
