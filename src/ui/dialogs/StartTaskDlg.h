#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;

namespace tarnwell {

// What the user chose in the start dialog.
struct StartTask {
    enum class Kind {
        None,        // closed without a choice
        Wizard,      // a new conversion of ConvertType
        OpenSession, // choose a session file of ConvertType
        SessionFile, // open File, a recent session of ConvertType
    };
    Kind kind = Kind::None;
    QString convertType;
    QString file;
};

// The conversion kinds as the start dialog offers them: link caption, convert type, and the
// key of the kind's recent-session list under the product's key.
struct StartTaskKind {
    QString caption;
    QString convertType;
    QString recentKey;
};
const QList<StartTaskKind>& StartTaskKinds();

// "Start a task": a new conversion of each kind, or a saved session of each kind with its recent
// sessions, and whether the dialog shows at the start.
class TStartTaskDlg : public QDialog {
    Q_OBJECT

public:
    explicit TStartTaskDlg(QWidget* parent = nullptr);

    const StartTask& Task() const { return task_; }

private:
    void Choose(StartTask::Kind kind, const QString& convertType, const QString& file = QString());

    StartTask task_;
    QCheckBox* notShow_;
};

} // namespace tarnwell
