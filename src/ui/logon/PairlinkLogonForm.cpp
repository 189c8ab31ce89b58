/*
 * Runs a tabbed logon dialog with one page per side, source and target. Each page holds a database
 * kind combo and the logon form that TDBLogonForm::Create makes for the side's current logon.
 * DBSides owns the factories and logons, while each Page owns its form. A page's form is rebuilt
 * when its kind is changed, or when the dialog is shown and finds the side's logon has been
 * replaced. While either form is connecting, Ok, Cancel, closing the window and kind changes are
 * all refused, and Ok also refuses until both sides' logons report connected.
 */
#include "ui/logon/PairlinkLogonForm.h"

#include "base/Exception.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "ui/ErrorBox.h"
#include "ui/HelpPages.h"
#include "ui/logon/DBLogonForm.h"
#include "ui/main/DBSides.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarnwell {

// A page's tab widget, its kind combo, the layout holding the kind row and then the form, and the
// form itself, which the page owns.
struct TPairlinkLogonForm::Page {
    LogonSide side;
    QWidget* widget = nullptr;
    QComboBox* kind = nullptr;
    QVBoxLayout* layout = nullptr;
    std::unique_ptr<TDBLogonForm> form;
};

namespace {

QString PageCaption(LogonSide side, const QString& dbType) {
    // Tab caption: the provider name of the kind followed by " (Source)" or " (Target)".
    return ProviderNameOf(dbType) +
           (side == LogonSide::Source ? QStringLiteral(" (Source)") : QStringLiteral(" (Target)"));
}

} // namespace

TPairlinkLogonForm::TPairlinkLogonForm(DBSides& sides, QWidget* parent)
    : QDialog(parent), sides_(sides), source_(std::make_unique<Page>()),
      target_(std::make_unique<Page>()) {
    setObjectName(QStringLiteral("PairlinkLogonForm"));
    setWindowTitle(QStringLiteral("Tarnwell Logon"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pgcLogon"));
    layout->addWidget(pages_, 1);

    source_->side = LogonSide::Source;
    target_->side = LogonSide::Target;
    // Source is built first, so it is tab 0.
    for (Page* page : {source_.get(), target_.get()}) {
        const bool source = page->side == LogonSide::Source;
        page->widget = new QWidget(pages_);
        page->widget->setObjectName(source ? QStringLiteral("tsSource") : QStringLiteral("tsDest"));
        page->layout = new QVBoxLayout(page->widget);
        auto* kindRow = new QFormLayout;
        page->kind = new QComboBox(page->widget);
        page->kind->setObjectName(source ? QStringLiteral("cbbSourceDBType")
                                         : QStringLiteral("cbbTargetDBType"));
        page->kind->addItems(DBSides::WindowDBTypes());
        kindRow->addRow(QStringLiteral("Database &Kind:"), page->kind);
        page->layout->addLayout(kindRow);
        // The tab text is left empty here; BuildForm sets it from the side's kind.
        pages_->addTab(page->widget, QString());
        BuildForm(*page);
        // textActivated is emitted only on a user's choice, not for the setCurrentIndex inside
        // BuildForm, so rebuilding a form never calls ChangeKind again.
        connect(page->kind, &QComboBox::textActivated, this,
                [this, page](const QString& kind) { ChangeKind(*page, kind); });
    }

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("btnOk"));
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    help_ = buttons->addButton(QDialogButtonBox::Help);
    help_->setObjectName(QStringLiteral("btnHelp"));
    ok_->setDefault(true);
    // These connect to the overridden accept and reject, so the busy and connected checks apply to
    // the buttons too.
    connect(ok_, &QPushButton::clicked, this, &TPairlinkLogonForm::accept);
    connect(cancel_, &QPushButton::clicked, this, &TPairlinkLogonForm::reject);
    connect(help_, &QPushButton::clicked, this, &TPairlinkLogonForm::ShowHelp);
    layout->addWidget(buttons);
}

TPairlinkLogonForm::~TPairlinkLogonForm() = default;

TPairlinkLogonForm::Page& TPairlinkLogonForm::PageOf(LogonSide side) const {
    return side == LogonSide::Source ? *source_ : *target_;
}

TDBLogonForm* TPairlinkLogonForm::Form(LogonSide side) const {
    return PageOf(side).form.get();
}

void TPairlinkLogonForm::BuildForm(Page& page) {
    // The old form is destroyed before a new one is added to the same page layout.
    page.form.reset();
    TDBObjectFactory* factory = sides_.Factory(page.side);
    const QString dbType = factory->GetDBType();
    // indexOf gives -1 for a kind not in the window's list, which leaves the combo with no
    // selection.
    page.kind->setCurrentIndex(static_cast<int>(DBSides::WindowDBTypes().indexOf(dbType)));
    page.kind->setEnabled(!factory->GetLogon()->IsConnected());
    pages_->setTabText(pages_->indexOf(page.widget), PageCaption(page.side, dbType));
    // Create may return null for a kind without a form; the page then holds only its kind row.
    page.form = TDBLogonForm::Create(*factory->GetLogon(), page.widget);
    if (!page.form) {
        return;
    }
    // Qt::Widget makes the form a child on the page rather than its own top-level window.
    page.form->setWindowFlags(Qt::Widget);
    // The page has its margins already.
    page.form->layout()->setContentsMargins(0, 0, 0, 0);
    page.form->SetUseMode(TFormUseMode::fumMultiLogon);
    page.layout->addWidget(page.form.get(), 1);
    page.form->show();
    connect(page.form.get(), &TDBLogonForm::BusyChanged, this, &TPairlinkLogonForm::UpdateBusy);
    // The lambda keeps a reference to the page, which lives in source_ or target_ for the dialog's
    // whole life; the connection ends when this form is destroyed.
    connect(page.form.get(), &TDBLogonForm::ConnectFinished, this, [this, &page](bool connected) {
        page.kind->setEnabled(!connected);
        // The next step is the other side, unless it is connected too.
        Page& other = page.side == LogonSide::Source ? *target_ : *source_;
        if (connected && !sides_.Factory(other.side)->GetLogon()->IsConnected()) {
            pages_->setCurrentWidget(other.widget);
        }
    });
}

void TPairlinkLogonForm::ChangeKind(Page& page, const QString& dbType) {
    TDBObjectFactory* factory = sides_.Factory(page.side);
    // Picking the current kind again, changing a connected side, or changing anything while a form
    // is connecting does nothing.
    if (dbType == factory->GetDBType() || factory->GetLogon()->IsConnected() || Busy()) {
        return;
    }
    // The form refers to the side's logon service, which is made anew.
    page.form.reset();
    try {
        sides_.ChangeDBType(page.side, dbType);
        DBSides::RememberDBType(page.side, dbType);
    } catch (const std::exception& e) {
        OpenMessageBox(this, QMessageBox::Critical, ExceptionMessage(e));
    }
    BuildForm(page);
}

bool TPairlinkLogonForm::Busy() const {
    // A page without a form counts as idle.
    return (source_->form && source_->form->Connecting()) ||
           (target_->form && target_->form->Connecting());
}

void TPairlinkLogonForm::UpdateBusy() {
    const bool busy = Busy();
    ok_->setEnabled(!busy);
    cancel_->setEnabled(!busy);
    for (Page* page : {source_.get(), target_.get()}) {
        // Both pages' kind combos are re-enabled only when nothing is connecting and their own
        // side is not connected.
        page->kind->setEnabled(!busy && !sides_.Factory(page->side)->GetLogon()->IsConnected());
    }
}

void TPairlinkLogonForm::ShowHelp() {
    // Any tab other than the target page counts as the source page.
    const Page& page = pages_->currentWidget() == target_->widget ? *target_ : *source_;
    OpenHelpPage(QStringLiteral("logon.html#") +
                     ProviderNameOf(sides_.Factory(page.side)->GetDBType()).toLower(),
                 this);
}

bool TPairlinkLogonForm::Execute() {
    // The result of exec is ignored: the return value reflects only the two logons after the
    // dialog closes, however it was closed.
    exec();
    return sides_.Factory(LogonSide::Source)->GetLogon()->IsConnected() &&
           sides_.Factory(LogonSide::Target)->GetLogon()->IsConnected();
}

void TPairlinkLogonForm::showEvent(QShowEvent* event) {
    for (Page* page : {source_.get(), target_.get()}) {
        // Another window may have logged the side off or changed its kind meanwhile.
        if (!page->form || &page->form->Logon() != sides_.Factory(page->side)->GetLogon()) {
            BuildForm(*page);
        } else {
            // Otherwise the existing form refreshes what it shows of its logon's state.
            page->form->ShowState();
            page->kind->setEnabled(!page->form->Logon().IsConnected());
        }
    }
    QDialog::showEvent(event);
}

void TPairlinkLogonForm::accept() {
    if (Busy()) {
        return;
    }
    // Source is checked before target, so when neither side is connected the source page is the
    // one brought forward.
    for (Page* page : {source_.get(), target_.get()}) {
        TDBObjectFactory* factory = sides_.Factory(page->side);
        if (!factory->GetLogon()->IsConnected()) {
            pages_->setCurrentWidget(page->widget);
            OpenMessageBox(this, QMessageBox::Warning,
                           (page->side == LogonSide::Source
                                ? QStringLiteral("Please log on to source ")
                                : QStringLiteral("Please log on to target ")) +
                               ProviderNameOf(factory->GetDBType()));
            return;
        }
    }
    QDialog::accept();
}

void TPairlinkLogonForm::reject() {
    // Escape also ends in reject, so it too is ignored while a form is connecting.
    if (!Busy()) {
        QDialog::reject();
    }
}

void TPairlinkLogonForm::closeEvent(QCloseEvent* event) {
    if (Busy()) {
        // Ignoring the event keeps the window open while a connection is under way.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace tarnwell
