#pragma once

#include <functional>
#include <QDialog>

namespace tarnwell {

// The column map of one item pair of "Tables To Tables": the grid, Select All / None, OK and
// Cancel. OK closes the dialog only when Accepting allows it, so a map that does not validate
// keeps the user in the dialog.
class TMapFieldsDlg : public QDialog {
public:
    explicit TMapFieldsDlg(QWidget* parent = nullptr);

    std::function<bool()> Accepting;

    void accept() override;
};

} // namespace tarnwell
