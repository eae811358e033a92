#include "shell/ui/OptionDialogBase.h"

#include "foundation/Errors.h"
#include "foundation/SettingsStore.h"
#include "foundation/Help.h"
#include "foundation/ResourceStrings.h"
#include "foundation/ui/WindowPositions.h"
#include "shell/menus/ui/KeyRouter.h"
#include "shell/ui/PlainControls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>

OptionDialogBase::OptionDialogBase(QWidget* parent, const QString& name) : QDialog(parent) {
    setObjectName(name);
    setModal(true);
}

void OptionDialogBase::BuildOkCancel(bool cancelTakesEnter) {
    OKButton = Named(new QPushButton(this), QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = Named(new QPushButton(this), QStringLiteral("CancelButton"));
    if (!cancelTakesEnter) CancelButton->setAutoDefault(false);
    // What OK stores, the dialog's place with it, is one round: settings
    // that cannot be stored are said in one box, which says too that the
    // options in force stay as they were (no dialog reads them again from a
    // store that does not hold what was chosen).
    connect(OKButton, &QPushButton::clicked, this, [this] {
        SettingsSaveRound saving;
        ResumeNext([&] { OKButton_Click(); });
        if (saving.failed()) saving.endReportWith(GetResourceString(TextId::Common::EarlierOptionsStay));
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] { ResumeNext([&] { CancelButton_Click(); }); });
}

QHBoxLayout* OptionDialogBase::OkCancelRow() const {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(OKButton);
    row->addWidget(CancelButton);
    return row;
}

void OptionDialogBase::WatchControls(bool dialogToo) {
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
    if (dialogToo) installEventFilter(this);
}

void OptionDialogBase::LoadFixedSize(const std::function<void()>& fill) {
    BuildControls();
    ResumeNext([&] { InitialiseDialogText(); });
    // The size is fixed once the controls hold their entries: a dialog that
    // grows after its window is made is put with its client area where its
    // frame was to go, its title bar above that, off the screen where it was
    // placed at the top.
    if (fill) ResumeNext(fill);
    FixSizeAndPlace();
}

void OptionDialogBase::FixSizeAndPlace() {
    ResumeNext([&] {
        // A combo box sized by its entries takes its width as it first
        // shows: it takes it now, from the entries it holds, so that the
        // dialog opens at the size fixed here.
        ensurePolished();
        for (QComboBox* box : findChildren<QComboBox*>()) {
            if (box->sizeAdjustPolicy() != QComboBox::AdjustToContentsOnFirstShow) continue;
            box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            box->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        }
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        layout()->activate();
    });
    ResumeNext([&] { ReadWindowPos(this); });
}

QKeyEvent* OptionDialogBase::HelpKey(QObject* watched, QEvent* event) {
    QWidget* first = focusWidget() ? focusWidget() : this;
    if (event->type() != QEvent::KeyPress || watched != first) return nullptr;
    auto* key = static_cast<QKeyEvent*>(event);
    const auto code = static_cast<int16_t>(PlatformKeyCode(key->key()));
    if (const int topic = HelpTopicOf(first); topic > 0)
        ResumeNext([&] { DisplayHelpTopic(static_cast<int16_t>(topic), code); });
    return key;
}

void OptionDialogBase::CancelButton_Click() {
    Unload();
    reject();
}

void OptionDialogBase::Unload() {
    if (m_unloaded) return;
    m_unloaded = true;
    ResumeNext([&] { WriteWindowPos(this); });
    Unloading();
}

void OptionDialogBase::closeEvent(QCloseEvent* event) {
    Unload();
    QDialog::closeEvent(event);
}
