/*
 * Implements the base of the wizard's controller tree and the gate that reports view edits. Init
 * stores the package, lets InitUI create the view, hooks the view's OnChange to ViewChanged and
 * then runs InitUIForSubControllers. A user edit goes from the view's DoChange to ViewChanged,
 * which saves the view into the options block and passes the change to the owner's OnChange after
 * the block's AfterLoad. Session loading walks the tree parents first and saving walks it children
 * first. Validate checks the view, the options and then each subcontroller in order.
 */
#include "ui/wizard/DataConvertController.h"

#include "base/Exception.h"
#include "base/Logger.h"
#include "session/DataConvertModel.h"
#include "ui/ErrorBox.h"

#include <algorithm>
#include <QFontInfo>
#include <QMessageBox>
#include <QTableWidget>
#include <QWidget>

namespace tarnwell {

namespace {

constexpr int kMaxColumnWidth = 200;

} // namespace

// The font's pixel size is used as the width of one character. With 12 px and a 20-character text
// the wish is 240, capped to 200. With 5 characters and a column of 80 the column grows to 60 only
// if that exceeds 80, so here it stays. A column already wider than 200 is narrowed whatever the
// text.
void FitColumn(QTableWidget* grid, int column, const QString& text) {
    const int charWidth = QFontInfo(grid->font()).pixelSize();
    const int width = grid->columnWidth(column);
    if (width > kMaxColumnWidth) {
        grid->setColumnWidth(column, kMaxColumnWidth);
    } else if (charWidth * static_cast<int>(text.size()) > width) {
        grid->setColumnWidth(column,
                             std::min(kMaxColumnWidth, charWidth * static_cast<int>(text.size())));
    }
}

void TDataConvertView::DoChange(QObject* sender) {
    // Disabled events cover filling by code, and with no handler there is nobody to tell.
    if (EventsDisabled() || !OnChange) {
        return;
    }
    try {
        OnChange(sender);
    } catch (const std::exception& e) {
        // A database error while following an edit is shown; the page stays as it is.
        auto* widget = qobject_cast<QWidget*>(sender);
        // A sender that is not a widget gives a message box without a parent.
        QMessageBox::critical(widget != nullptr ? widget->window() : nullptr,
                              QStringLiteral("Tarnwell"), ExceptionMessage(e));
    }
}

void TDataConvertView::Refuse(QWidget* control, const QString& message) {
    QMessageBox::warning(control != nullptr ? control->window() : nullptr,
                         QStringLiteral("Tarnwell"), message);
    if (control != nullptr) {
        control->setFocus();
    }
}

// For example "Cast Error: TUIPackage to TDestTableUIPackage, Real type: " followed by the
// package's class name.
void ThrowCastError(const QString& base, const QString& expected, const QString& actual) {
    throw InternalError(QStringLiteral("Cast Error: ") + base + QStringLiteral(" to ") + expected +
                        QStringLiteral(", Real type: ") + actual);
}

TDataConvertController::~TDataConvertController() = default;

void TDataConvertController::InitUIForSubControllers() {
    // The base version accepts only a controller without subcontrollers. One that added
    // subcontrollers must override this, or Init throws naming its class.
    if (!subs_.empty()) {
        throw Exception(QStringLiteral("Should inherited InitUIForSubControllers for ") +
                        ClassName());
    }
}

void TDataConvertController::SetView(std::unique_ptr<TDataConvertView> view) {
    view_ = std::move(view);
}

TDataConvertController&
TDataConvertController::AddSubController(std::unique_ptr<TDataConvertController> sub) {
    subs_.push_back(std::move(sub));
    // The vector owns the subcontroller, and its object does not move when the vector grows, so
    // the returned reference stays valid while this controller lives.
    return *subs_.back();
}

void TDataConvertController::Init(TUIPackage* package) {
    package_ = package;
    InitUI();
    // InitUI must have called SetView for the hook to exist. A controller without a view gets no
    // edits.
    if (view_) {
        view_->OnChange = [this](QObject* sender) {
            ViewChanged(sender);
        };
    }
    // This runs after this controller's own hook is set, so an override can replace the
    // subcontrollers' OnChange handlers with its own.
    InitUIForSubControllers();
}

void TDataConvertController::ViewChanged(QObject* sender) {
    // The block is saved before notifying, so listeners read the edited values.
    SaveOptions();
    NotifyChange(sender);
}

void TDataConvertController::NotifyChange(QObject* sender) {
    if (!OnChange) {
        return;
    }
    // AfterLoad runs only when an owner listens. With no OnChange the block is not refreshed here.
    if (options_ != nullptr) {
        options_->AfterLoad();
    }
    OnChange(sender);
}

void TDataConvertController::DoLoadSessionOptions() {
    LoadOptions();
    for (const auto& sub : subs_) {
        sub->DoLoadSessionOptions();
    }
}

void TDataConvertController::DoSaveSessionOptions() {
    for (const auto& sub : subs_) {
        sub->DoSaveSessionOptions();
    }
    SaveOptions();
}

void TDataConvertController::LoadSessionOptions() {
    try {
        DoLoadSessionOptions();
    } catch (const std::exception& e) {
        TLog::GetLogger().Error(QStringLiteral("Class: ") + ClassName() +
                                QStringLiteral(".LoadSessionOptions, ") + ExceptionMessage(e));
        // The original message goes only to the log. The caller gets the generic text.
        throw Exception(QStringLiteral("Can not load session"));
    }
}

void TDataConvertController::SaveSessionOptions() {
    try {
        DoSaveSessionOptions();
    } catch (const std::exception& e) {
        TLog::GetLogger().Error(QStringLiteral("Class: ") + ClassName() +
                                QStringLiteral(".SaveSessionOptions, ") + ExceptionMessage(e));
        throw Exception(QStringLiteral("Can not save session"));
    }
}

bool TDataConvertController::Validate() {
    // A controller without a view skips the view check. The first refusal stops the later checks.
    if (view_ && !view_->Validate()) {
        return false;
    }
    if (!CheckOptions()) {
        return false;
    }
    for (const auto& sub : subs_) {
        if (!sub->Validate()) {
            return false;
        }
    }
    return true;
}

void TDataConvertController::SaveAndNotify() {
    SaveSessionOptions();
    // A null sender marks a change that no control caused.
    NotifyChange(nullptr);
}

} // namespace tarnwell
