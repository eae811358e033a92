#include "shell/ui/OptionDialogBase.h"

#include "foundation/Errors.h"
#include "foundation/SettingsStore.h"
#include "foundation/Help.h"
#include "foundation/ResourceStrings.h"
#include "foundation/ui/WindowPositions.h"
#include "shell/menus/ui/KeyRouter.h"
#include "shell/ui/PlainControls.h"

#include <QCloseEvent>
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

void OptionDialogBase::LoadFixedSize() {
    BuildControls();
    ResumeNext([&] { InitialiseDialogText(); });
    FixSizeAndPlace();
}

void OptionDialogBase::FixSizeAndPlace() {
    ResumeNext([&] {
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
