#pragma once

#include "base/ClassRegistry.h"
#include "ui/wizard/UIPackage.h"

#include <functional>
#include <memory>
#include <QObject>
#include <QString>
#include <vector>

class QTableWidget;
class QWidget;

namespace tarnwell {

class TDataConvertModel;

// Widens a grid column of a step to show the text, up to 200 pixels; a wider column is narrowed
// to that, so one long value never pushes the other columns out of sight.
void FitColumn(QTableWidget* grid, int column, const QString& text);

// Wraps the controls of one page area: fills them and reads them back. Every user edit of a
// control reaches the owning controller through DoChange; while the events are disabled (the
// controller filling the view) edits are not reported.
class TDataConvertView : public QObject {
public:
    using ChangeEvent = std::function<void(QObject* sender)>;

    ChangeEvent OnChange;

    void DisableEvents() { ++disabled_; }
    void EnableEvents() {
        if (disabled_ > 0) {
            --disabled_;
        }
    }
    bool EventsDisabled() const { return disabled_ > 0; }
    void DoChange(QObject* sender);
    virtual bool Validate() { return true; }

    // Tells the user why the page cannot be left and puts the focus on the control.
    static void Refuse(QWidget* control, const QString& message);

private:
    int disabled_ = 0;
};

// Connects one view with one option block: loads the block into the view, saves the view into
// the block, validates, and tells its owner when the user changed something.
class TDataConvertController : public TObject {
public:
    using ChangeEvent = std::function<void(QObject* sender)>;

    TDataConvertController() = default;
    ~TDataConvertController() override;
    TDataConvertController(const TDataConvertController&) = delete;
    TDataConvertController& operator=(const TDataConvertController&) = delete;

    virtual QString ClassName() const = 0;

    virtual void SaveOptions() {}
    virtual void LoadOptions() {}
    virtual void InitUI() {}
    // Controllers with sub-controllers must hand them their parts of the package.
    virtual void InitUIForSubControllers();
    virtual bool CheckOptions() { return true; }
    virtual void SetOptions(TDataConvertModel* options) { options_ = options; }

    // What the view configuration tells the controllers when another area changed.
    virtual void SourceChanged() {}
    virtual void DestChanged() {}
    virtual void FieldMapChanged() {}
    // A run of the session has ended.
    virtual void AfterConvert() {}

    void Init(TUIPackage* package);
    void ViewChanged(QObject* sender);
    void NotifyChange(QObject* sender);
    // Parents first; a failure is logged and raised as "Can not load session".
    void LoadSessionOptions();
    // Children first; a failure is logged and raised as "Can not save session".
    void SaveSessionOptions();
    // Stops at the first part that refuses.
    bool Validate();
    void SaveAndNotify();

    ChangeEvent OnChange;
    TDataConvertModel* Options() const { return options_; }
    TDataConvertView* View() const { return view_.get(); }
    TUIPackage* Package() const { return package_; }

protected:
    // The package as the class this controller expects, or "Cast Error: " + base + " to " +
    // expected + ", Real type: " + actual.
    template <class P> P& PackageAs(const QString& expected) const;
    template <class B> B& OptionsAs() const;
    void SetView(std::unique_ptr<TDataConvertView> view);
    TDataConvertController& AddSubController(std::unique_ptr<TDataConvertController> sub);
    const std::vector<std::unique_ptr<TDataConvertController>>& SubControllers() const {
        return subs_;
    }

private:
    void DoLoadSessionOptions();
    void DoSaveSessionOptions();

    TUIPackage* package_ = nullptr;
    TDataConvertModel* options_ = nullptr;
    std::unique_ptr<TDataConvertView> view_;
    std::vector<std::unique_ptr<TDataConvertController>> subs_;
};

// The cast error of a package or block of another class than expected.
[[noreturn]] void ThrowCastError(const QString& base, const QString& expected,
                                 const QString& actual);

// An object the session object factory made, owned as the class the caller expects; another
// class raises "Cast Error: TObject to " + expected + ", Real type: TObject".
template <class T>
std::unique_ptr<T> MadeAs(std::unique_ptr<TObject> made, const QString& expected) {
    auto* typed = dynamic_cast<T*>(made.get());
    if (typed == nullptr) {
        ThrowCastError(QStringLiteral("TObject"), expected, QStringLiteral("TObject"));
    }
    made.release();
    return std::unique_ptr<T>(typed);
}

template <class P> P& TDataConvertController::PackageAs(const QString& expected) const {
    auto* typed = dynamic_cast<P*>(package_);
    if (typed == nullptr) {
        ThrowCastError(QStringLiteral("TUIPackage"), expected,
                       package_ != nullptr ? package_->ClassName() : QString());
    }
    return *typed;
}

template <class B> B& TDataConvertController::OptionsAs() const {
    auto* typed = dynamic_cast<B*>(options_);
    if (typed == nullptr) {
        throw InvalidCastError();
    }
    return *typed;
}

} // namespace tarnwell
