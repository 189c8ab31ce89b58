#pragma once

#include <memory>
#include <QDialog>

class QComboBox;
class QPushButton;
class QTabWidget;

namespace tarnwell {

class DBSides;
class TDBLogonForm;
enum class LogonSide;

// The two-page logon dialog: the source side's logon form on "tsSource", the target side's on
// "tsDest", each with a choice of the side's database kind while the side is not connected.
// "Ok" closes it only when both sides are connected.
class TPairlinkLogonForm : public QDialog {
    Q_OBJECT

public:
    // The sides must outlive the dialog.
    explicit TPairlinkLogonForm(DBSides& sides, QWidget* parent = nullptr);
    ~TPairlinkLogonForm() override;

    // Shows the dialog modally; true when both sides are connected afterwards.
    bool Execute();

    TDBLogonForm* Form(LogonSide side) const;
    QTabWidget* Pages() const { return pages_; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Page;

    // Makes the side's logon form for its current kind, in place of any earlier one.
    void BuildForm(Page& page);
    void ChangeKind(Page& page, const QString& dbType);
    void UpdateBusy();
    bool Busy() const;
    void ShowHelp();
    Page& PageOf(LogonSide side) const;

    DBSides& sides_;
    QTabWidget* pages_;
    std::unique_ptr<Page> source_;
    std::unique_ptr<Page> target_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* help_;
};

} // namespace tarnwell
