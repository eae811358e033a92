#include "options/ui/OptionsDialog.h"

#include "foundation/Errors.h"
#include "foundation/MessageUi.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "foundation/ui/WindowPositions.h"
#include "foundation/ui/HtmlColourBoxes.h"
#include "options/MainOptions.h"
#include "options/ProgramOptions.h"
#include "shell/ui/ControlSettingsUi.h"
#include "options/ui/OptionsDialogInternal.h"
#include "shell/ui/PlainControls.h"
#include "shell/ui/Skins.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>
#include <vector>

using namespace OptionsDialogControls;

namespace {

// Pixels a window manager's frame may add to a window's width.
constexpr int kWindowFrameRoom = 16;

}  // namespace

// ---- building -------------------------------------------------------------------------

DialogOptions::DialogOptions(QWidget* parent) : OptionDialogBase(parent, QStringLiteral("DialogOptions")) {
    BuildControls();
    Load();
}

void DialogOptions::BuildControls() {
    TabStripOptions = Named(new QTabBar(this), QStringLiteral("TabStripOptions"));
    for (int i = 0; i < 5; ++i) TabStripOptions->addTab(QString());
    TabStripOptions->setExpanding(false);
    // Every page's tab in sight where the screen has room: the dialog is as
    // wide as the five captions (FitTabsToScreen); on a narrower screen the
    // tab row scrolls instead of the dialog running past the screen's edge.
    TabStripOptions->setUsesScrollButtons(true);
    TabStripOptions->setElideMode(Qt::ElideNone);
    FramesStack = Named(new QStackedWidget(this), QStringLiteral("FramesStack"));
    ScanPage = new OptionsScanPage(*this);
    CoordinatorPage = new OptionsCoordinatorPage(*this);
    HtmlPage = new OptionsHtmlPage(*this);
    TextPage = new OptionsTextPage(*this);
    PreferencesPage = new OptionsPreferencesPage(*this);
    FrameOptions = {ScanPage, CoordinatorPage, HtmlPage, TextPage, PreferencesPage};
    for (int i = 0; i < 5; ++i) {
        FrameOptions[i]->setObjectName(Indexed("FrameOptions", i));
        FramesStack->addWidget(FrameOptions[i]);
        // Every control of a page answers F1 with the page's topic.
        FrameOptions[i]->setProperty(kTopicProperty, kOptionsPageTopics[i]);
    }

    // Cancel takes Enter while it has the focus.
    BuildOkCancel(true);
    for (QWidget* w : std::initializer_list<QWidget*>{TabStripOptions, OKButton, CancelButton})
        w->setProperty(kTopicProperty, kSelectedPageTopic);
    setProperty(kTopicProperty, kSelectedPageTopic);
    connect(TabStripOptions, &QTabBar::currentChanged, this, [this] { ResumeNext([&] { TabStripOptions_Click(); }); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabStripOptions);
    layout->addWidget(FramesStack, 1);
    layout->addLayout(OkCancelRow());

    WatchControls(false);
    TextPage->ListIncludedText->viewport()->installEventFilter(this);
}

void DialogOptions::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        namespace O = TextId::Options;
        setWindowTitle(Text(O::Caption));
        const int32_t tabs[5] = {TextId::Launcher::OptionsScanningCentre, TextId::Launcher::OptionsCoordinator,
                                 TextId::Launcher::OptionsCataloguerHTML, TextId::Launcher::OptionsCataloguerText,
                                 TextId::Launcher::OptionsPreferences};
        for (int i = 0; i < 5; ++i) TabStripOptions->setTabText(i, Text(tabs[i]));
        PreferencesPage->InitialiseText();
        ScanPage->InitialiseText();
        CoordinatorPage->InitialiseText();
        HtmlPage->InitialiseText();
        TextPage->InitialiseText();

        OKButton->setText(Text(TextId::Common::OK));
        CancelButton->setText(Text(TextId::Common::Cancel));
    });
}

// ---- loading --------------------------------------------------------------------------

void DialogOptions::Load() {
    ResumeNext([&] { InitialiseDialogText(); });
    ResumeNext([&] { FitTabsToScreen(); });
    ResumeNext([&] { ReadWindowPos(this); });
    HtmlPage->LoadColourNames();
    ResumeNext([&] {
        AssociationBoxes boxes = PreferencesPage->TakeAssociationBoxes();
        mFindings = GetFileAssociations(boxes);
        PreferencesPage->ShowAssociationBoxes(boxes);
    });
    ResumeNext([&] { ScanPage->GetScanRules(); });
    ResumeNext([&] { CoordinatorPage->GetSimRules(); });
    ResumeNext([&] { PreferencesPage->GetSkinSchemes(); });
    ResumeNext([&] {
        OptionsSettings settings = TakeSettings();
        ReadThenShow([&] { settings.Read(); }, [&] { ShowSettings(settings); });
    });
    mstrSkinScheme = Preferences().strSkinScheme;
    CoordinatorPage->StartOrder();
}

void DialogOptions::FitTabsToScreen() {
    const QMargins margins = layout()->contentsMargins();
    const int tabs = TabStripOptions->sizeHint().width() + margins.left() + margins.right();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() - kWindowFrameRoom : tabs;
    setMinimumWidth(std::min(tabs, room));
}

// ---- settings -------------------------------------------------------------------------

OptionsSettings DialogOptions::TakeSettings() const {
    OptionsSettings s;
    PreferencesPage->TakeSettings(s);
    ScanPage->TakeSettings(s);
    CoordinatorPage->TakeSettings(s);
    HtmlPage->TakeSettings(s);
    TextPage->TakeSettings(s);
    return s;
}

void DialogOptions::ShowSettings(const OptionsSettings& s) {
    PreferencesPage->ShowSettings(s);
    ScanPage->ShowSettings(s);
    CoordinatorPage->ShowSettings(s);
    HtmlPage->ShowSettings(s);
    TextPage->ShowSettings(s);
}

// ---- the whole dialog -----------------------------------------------------------------

void DialogOptions::SelectTab(int tab) {
    if (tab < 1 || tab > 5) return;
    if (TabStripOptions->currentIndex() == tab - 1) TabStripOptions_Click();
    else TabStripOptions->setCurrentIndex(tab - 1);
}

void DialogOptions::TabStripOptions_Click() {
    const int index = TabStripOptions->currentIndex();
    for (QWidget* frame : FrameOptions) frame->setEnabled(false);
    if (index < 0) return;
    FramesStack->setCurrentIndex(index);
    FrameOptions[index]->setEnabled(true);
}

bool DialogOptions::RefuseWhatCannotBeStored(const OptionsSettings& settings) {
    const auto problem = CheckOptionsForStore(settings, ScanPage->mudtScanRules, CoordinatorPage->mudtSimulateRules);
    if (!problem) return false;
    using K = OptionsProblem::Kind;
    namespace O = TextId::Options;
    SelectTab(problem->page + 1);
    switch (problem->kind) {
    case K::TooManyScanRules:
    case K::TooManySimulateRules:
        MsgBox(Text(O::TooManyRulesText), Mb::OKOnly | Mb::Exclamation, Text(O::TooManyRules));
        break;
    case K::RulePointOutOfRange:
        CoordinatorPage->ShowSimRule(problem->row);
        MsgBox(Text(O::RulePointOutOfRangeText), Mb::OKOnly | Mb::Exclamation, Text(O::NumberOutOfRange));
        break;
    case K::ColumnWidthOutOfRange:
        TextPage->SelectIncludedColumn(problem->row);
        MsgBox(Text(O::ColumnWidthFrom) + QString::number(problem->maximum) + Text(O::ColumnWidthOfColumn) +
                   problem->column + QLatin1Char('.'),
               Mb::OKOnly | Mb::Exclamation, Text(O::NumberOutOfRange));
        break;
    }
    return true;
}

void DialogOptions::OKButton_Click() {
    // An "other" separator without its character looks for nothing.
    CoordinatorPage->UntickEmptyOtherSeparators();
    // The fill box may still hold a text that was never checked (it kept the
    // focus up to OK): nothing is stored until it is a colour.
    const auto check = [this](int) {
        SelectTab(3);
        HtmlPage->ComboFill_LostFocus();
    };
    if (!ColourBoxesHoldColours({&HtmlPage->ComboFill, 1}, check)) return;
    const OptionsSettings settings = TakeSettings();
    // Nothing the option readers would refuse is stored: the dialog stays open.
    if (RefuseWhatCannotBeStored(settings)) return;
    {
        // What could not be stored (a settings folder that cannot be made)
        // is said in one box, once the dialog has stored what it could.
        SettingsSaveRound saving;
        ResumeNext([&] { SetFileAssociations(mFindings, PreferencesPage->TakeAssociationBoxes()); });
        const std::vector<ScanRule> scanRules =
            std::exchange(Options().ScanningCentre.udtScanRules, ScanPage->mudtScanRules);
        const std::vector<SimulateRule> simulateRules =
            std::exchange(Options().Coordinator.udtSimulateRules, CoordinatorPage->mudtSimulateRules);
        ResumeNext([&] { settings.Write(ScanPage->mudtScanRules, CoordinatorPage->mudtSimulateRules); });
        if (!saving.failed()) {
            ResumeNext([&] { GetMainOptions(); });
        } else {
            // The store does not hold what was chosen: read again, it would
            // put the first run's options in force.  The options in force
            // stay as they were, and the box says so.
            Options().ScanningCentre.udtScanRules = scanRules;
            Options().Coordinator.udtSimulateRules = simulateRules;
            saving.endReportWith(GetResourceString(TextId::Common::EarlierOptionsStay));
        }
        hide();
        if (Preferences().strSkinScheme.compare(mstrSkinScheme, Qt::CaseInsensitive) != 0)
            ResumeNext([&] { SkinForms(); });
        Unload();
    }
    accept();
}

void DialogOptions::Unloading() { TextPage->StopWidthSpinner(); }

// ---- keys -----------------------------------------------------------------------------

int DialogOptions::HelpTopicOf(const QWidget* control) const {
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const QVariant topic = w->property(kTopicProperty);
        if (!topic.isValid()) continue;
        const int value = topic.toInt();
        if (value != kSelectedPageTopic) return value;
        const int tab = TabStripOptions->currentIndex();
        return tab >= 0 && tab < 5 ? kOptionsPageTopics[tab] : 0;
    }
    return 0;
}

void DialogOptions::keyPressEvent(QKeyEvent* event) {
    // Escape does not cancel this dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DialogOptions::eventFilter(QObject* watched, QEvent* event) {
    // The pages answer their own controls: mouse releases and focus losses as
    // they come, a key press where it arrived once the help has had it.
    const QEvent::Type type = event->type();
    const bool forPages = type == QEvent::KeyPress ? HelpKey(watched, event) != nullptr
                                                   : type == QEvent::MouseButtonRelease || type == QEvent::FocusOut;
    if (forPages)
        for (QWidget* frame : FrameOptions)
            if (static_cast<OptionsPage*>(frame)->ControlEvent(watched, event)) return true;
    return QDialog::eventFilter(watched, event);
}

// ---- opening --------------------------------------------------------------------------

void ShowOptionsDialog(int tab) {
    try {
        DialogOptions dialog;
        if (tab != -1) dialog.SelectTab(tab);
        else dialog.TabStripOptions_Click();
        dialog.exec();
    } catch (...) {
        DisplayErrorMessage();
    }
}
