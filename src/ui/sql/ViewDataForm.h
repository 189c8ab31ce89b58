#pragma once

#include "ui/sql/SqlRunner.h"

#include <memory>
#include <QDialog>
#include <QThread>

class QLabel;

namespace tarnwell {

class SqlResultModel;
class TDBObjectFactory;
class TPanDBGrid;

// "View Data": the rows of one statement in a grid with their count, shown modally. The rows
// are read on a worker thread over a connection of the dialog's own.
class TViewDataForm : public QDialog {
    Q_OBJECT

public:
    explicit TViewDataForm(QWidget* parent = nullptr);
    ~TViewDataForm() override;

    void SetFactory(TDBObjectFactory* factory);
    // Opens the statement and shows its rows modally; the query is closed afterwards.
    void ShowData(const QString& statement);
    // Opens the statement without showing the dialog; Opened follows when the rows are there.
    void OpenData(const QString& statement);

    TPanDBGrid* Grid() const { return grid_; }
    QString CountText() const;

Q_SIGNALS:
    void Opened();

protected:
    void done(int result) override;

private:
    void Post(std::function<void()> work);
    void FinishWorker();

    TDBObjectFactory* factory_ = nullptr;
    std::unique_ptr<SqlRunner> runner_;
    QThread worker_;
    QObject* workerContext_;
    quint64 generation_ = 0;
    SqlResultModel* model_;
    TPanDBGrid* grid_;
    QLabel* count_;
    QLabel* message_;
};

} // namespace tarnwell
