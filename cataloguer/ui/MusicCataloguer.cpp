/*
 * Builds and runs the music cataloguer tool window: a left panel of skinned option pairs, an
 * entries-per-page box with a spinner, an output-name box with an extension caption, and Build,
 * Preview, Save and Stop buttons, beside a tab strip over a read-only viewer. BuildControls and
 * BuildMenus create the widgets and connect their signals to the handler methods.
 * InitialiseDialogText sets the translated captions and then lays out; LayoutOwnControls places
 * everything in twips from the body top, moving the panel's right edge, the viewer and the
 * window's minimum width when captions need more room than built. Settings are read after load and
 * shown through the same click handlers a user triggers, and are written back from the current
 * control values. The window shares the single Find dialog with other windows, telling it by
 * object name which viewer to search, and removes the files listed in m_previewFiles on unload or
 * when destroyed without unloading.
 */
#include "cataloguer/ui/MusicCataloguer.h"

#include "cataloguer/ui/FindDialog.h"
#include "cataloguer/ui/MusicCataloguerShared.h"
#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/Help.h"
#include "cataloguer/CataloguerOptions.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "foundation/SharedServices.h"
#include "foundation/Twips.h"
#include "shell/ui/ControlSettingsUi.h"
#include "shell/edit/ui/EditCommands.h"
#include "shell/menus/KeyboardState.h"
#include "shell/menus/ui/Menus.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/PlainControls.h"
#include "shell/ui/SkinController.h"
#include "shell/ui/SkinnedControlBuilder.h"
#include "shell/ui/SkinWidgets.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPalette>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>

namespace {

// ---- design layout (twips) ----------------------------------------------------
// The left panel never moves; its places are offsets from the body's top
// (480 twips as built: under the menu bar).
constexpr double kBodyTop = 480;
// Built size of each output option; the reliability pair keeps this height but uses
// kPreferenceWidth.
constexpr double kOptionWidth = 840, kOptionHeight = 252;
// Built size of Build, Preview, Save and Stop, which stand in two columns at left 120 and 1560
// twips.
constexpr double kButtonWidth = 1128, kButtonHeight = 348;
// Built left edge of the viewer; the panel may reach kViewerLeft - kPanelGap = 2640 twips before
// the viewer must move right.
constexpr double kViewerLeft = 2760, kTabRowHeight = 360;
// Design size handed to LoadToolWindow along with the minimum size.
constexpr double kBuiltWidth = 9012, kBuiltHeight = 5976;
// Smallest window as built; LayoutOwnControls adds the panel's extra width to kMinWidth.
constexpr double kMinHeight = 5280, kMinWidth = 8000;
constexpr double kPreferenceWidth = 1200;
// The entries box is never narrower than 1140 twips, and the 192-twip spinner stands directly
// right of it.
constexpr double kEntriesBoxWidth = 1140, kSpinnerWidth = 192;
// Smallest output-name box; LayoutOwnControls widens it if kDefaultOutputName would not show
// whole.
constexpr double kOutputNameWidth = 1692;
// Between the panel and the viewer; round the etched frames.
constexpr double kPanelGap = 120, kFrameMargin = 100;
// A line edit's frame and margins round its text, in pixels.
constexpr int kLineEditRoom = 12;
// Used both as the name box's starting text and to size that box in LayoutOwnControls.
const QString kDefaultOutputName = QStringLiteral("My Music Collection");
// Moves an option's standard control, picture and caption together so that
// it starts at `left`, its standard control as wide as the caption beside
// the picture (at least `width`); returns its right edge.  All in twips.
double PlaceOption(clsOption& option, double left, double width) {
    QWidget* standard = option.StandardControl();
    SkinImage* picture = option.Picture();
    QLabel* caption = option.CaptionLabel();
    // The shift is measured from the picture, so the picture lands exactly at `left` and the
    // standard control and caption keep their offsets from it.
    const int dx = TwipsToPixelsX(left) - picture->x();
    for (QWidget* part : {standard, static_cast<QWidget*>(picture), static_cast<QWidget*>(caption)})
        part->move(part->x() + dx, part->y());
    const int captionRight = caption->x() + caption->sizeHint().width();
    // Width is the largest of the requested width, the control's own size hint and the span from
    // its left edge to the caption's end; e.g. control at x 16, caption ending at 120, requested
    // 56 px, hint 40 px gives 104 px.
    standard->resize(std::max({TwipsToPixelsX(width), standard->sizeHint().width(), captionRight - standard->x()}),
                     standard->height());
    // The edge returned is whichever reaches further, the widened control or the caption,
    // converted back to twips for the caller's running maximum.
    return PixelsToTwipsX(std::max(standard->x() + standard->width(), captionRight));
}

}  // namespace

// ---- the spinner ----------------------------------------------------------------

UpDownControl::UpDownControl(QWidget* parent) : QWidget(parent) {
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        // The arrows take no focus, so typing stays in the entries box; auto-repeat makes a held
        // arrow emit clicked again and again, one step each.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
    }
    connect(m_up, &QToolButton::clicked, this, &UpDownControl::up);
    connect(m_down, &QToolButton::clicked, this, &UpDownControl::down);
}

void UpDownControl::resizeEvent(QResizeEvent*) {
    // With an odd height the lower arrow gets the extra pixel; e.g. 21 px gives the up arrow 10
    // and the down arrow 11.
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

// ---- load -----------------------------------------------------------------------

FormMusicCataloguer::FormMusicCataloguer(QWidget* parent)
    : SkinnedMenuToolWindow(WindowNames::MusicCataloguer, parent),
      CommonDialogFont(this, QStringLiteral("CommonDialogFont")) {
    // Minimum and built sizes are in twips; the lambda holds the load steps, each handed to
    // ResumeNext on its own.
    LoadToolWindow(
        {.minHeight = kMinHeight, .minWidth = kMinWidth, .builtWidth = kBuiltWidth, .builtHeight = kBuiltHeight}, [&] {
            CommonDialogFont.Flags = Cdl::CFScreenFonts;
            ResumeNext([&] { DrawPanelFrames(); });
            // Any tab already on the strip is removed so it starts with none.
            ResumeNext([&] {
                while (TabStripViewer->count() > 0) TabStripViewer->removeTab(0);
            });
            // The Find dialog is loaded hidden.
            ResumeNext([&] { DialogFind::Instance().hide(); });
            // Settings are read last, after the controls they fill and the Find dialog exist.
            ResumeNext([&] { ReadSettings(); });
        });
}

FormMusicCataloguer::~FormMusicCataloguer() {
    // An unloaded window has already removed its preview files in UnloadOwn and emptied the list.
    if (Unloaded()) return;
    // A window destroyed without unloading leaves no preview files behind.
    for (const QString& path : std::as_const(m_previewFiles)) QFile::remove(path);
}

void FormMusicCataloguer::BuildControls() {
    // The click lambda receives the option's index: 0 for HTML, 1 for text, as OptionOutput_Click
    // expects.
    const auto output =
        BuildSkinnedOptionGroup(this, {&moptionHTMLOutput, &moptionTextOutput}, QStringLiteral("Output"),
                                {{240, 600, kOptionWidth, kOptionHeight}, {240, 900, kOptionWidth, kOptionHeight}},
                                [this](int index) { ResumeNext([&] { OptionOutput_Click(index); }); });
    // The standard control and picture are kept for layout and for DrawPanelFrames, which frames
    // the standard control when the picture is hidden.
    for (size_t i = 0; i < 2; ++i) {
        OptionOutput[i] = output[i].standard;
        ImageOutput[i] = output[i].picture;
    }
    // Their captions stand in the design and are never reset.
    moptionHTMLOutput.SetCaption(QStringLiteral("HT&ML"));
    moptionTextOutput.SetCaption(QStringLiteral("Te&xt"));

    LabelEntriesPerPage = MakeLabel(this, "LabelEntriesPerPage");
    // Starts at 100; seven characters hold up to 9999999, the spinner's top value.
    TextEntriesPerPage = new QLineEdit(QStringLiteral("100"), this);
    TextEntriesPerPage->setObjectName(QStringLiteral("TextEntriesPerPage"));
    TextEntriesPerPage->setMaxLength(7);
    LabelEntriesPerPage->setBuddy(TextEntriesPerPage);
    UpDownEntriesPerPage = new UpDownControl(this);
    UpDownEntriesPerPage->setObjectName(QStringLiteral("UpDownEntriesPerPage"));

    FrameReliabilityPref = MakeLabel(this, "FrameReliabilityPref");
    // The two preferences stand side by side on one row, at left 240 and 1512; index 0 is ID3v1,
    // index 1 is ID3v2.
    const auto preference =
        BuildSkinnedOptionGroup(this, {&moptionID3v1Pref, &moptionID3v2Pref}, QStringLiteral("ReliabilityPref"),
                                {{240, 1716, 1200, kOptionHeight}, {1512, 1716, 1200, kOptionHeight}},
                                [this](int index) { ResumeNext([&] { OptionReliabilityPref_Click(index); }); });
    for (size_t i = 0; i < 2; ++i) {
        OptionReliabilityPref[i] = preference[i].standard;
        ImageReliabilityPref[i] = preference[i].picture;
        // The second option's caption label is where the reliability frame ends in
        // DrawPanelFrames.
        LabelReliabilityPref[i] = preference[i].label;
    }
    // Its access key marks the pair's caption, not a literal "&".
    FrameReliabilityPref->setBuddy(OptionReliabilityPref[0]);
    moptionID3v1Pref.SetCaption(QStringLiteral("ID3v&1 Tag"));
    moptionID3v2Pref.SetCaption(QStringLiteral("ID3v&2 Tag"));

    // Only the standard button is kept; the skinned object mbuttonBuild carries caption, tooltip
    // and enabled state.
    BtnBuild = BuildSkinnedButton(this, mbuttonBuild, QStringLiteral("Build"), {120, 2160, kButtonWidth, kButtonHeight},
                                  [this] { BtnBuild_Click(); })
                   .standard;
    BtnPreview = BuildSkinnedButton(this, mbuttonPreview, QStringLiteral("Preview"),
                                    {1560, 2160, kButtonWidth, kButtonHeight}, [this] { BtnPreview_Click(); })
                     .standard;
    for (size_t i = 0; i < 2; ++i) {
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("LineSeparate_%1").arg(i));
        line->setFrameShape(QFrame::HLine);
        // The first rule takes the palette's light colour and the second its mid colour; laid out
        // 24 twips apart, they read as one etched line.
        line->setFrameShadow(i == 0 ? QFrame::Plain : QFrame::Plain);
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText, palette.color(i == 0 ? QPalette::Light : QPalette::Mid));
        line->setPalette(palette);
        LineSeparate[i] = line;
    }
    LabelOutputFileName = MakeLabel(this, "LabelOutputFileName");
    TextOutputFileName = new QLineEdit(kDefaultOutputName, this);
    TextOutputFileName->setObjectName(QStringLiteral("TextOutputFileName"));
    // kNameRoom bounds the name's length.
    TextOutputFileName->setMaxLength(MusicCataloguerShared::kNameRoom);
    LabelOutputFileName->setBuddy(TextOutputFileName);
    LabelXXXExtension = MakeLabel(this, "LabelXXXExtension");
    // Placeholder until an output option is chosen; OptionOutput_Click and TakeUpOptions replace
    // it.
    LabelXXXExtension->setText(QStringLiteral("XXX.html"));
    BtnSave =
        BuildSkinnedButton(this, mbuttonSave, QStringLiteral("Save"), {120, 3600, kButtonWidth, kButtonHeight}, [this] {
            BtnSave_Click();
        }).standard;
    BtnStop = BuildSkinnedButton(this, mbuttonStop, QStringLiteral("Stop"), {1560, 3600, kButtonWidth, kButtonHeight},
                                 [this] { BtnStop_Click(); })
                  .standard;
    // Preview, Save and Stop start disabled; EnableControls later sets Preview and Save with the
    // rest and Stop to the opposite.
    mbuttonPreview.SetEnabled(false);
    mbuttonSave.SetEnabled(false);
    mbuttonStop.SetEnabled(false);

    TabStripViewer = new QTabBar(this);
    TabStripViewer->setObjectName(QStringLiteral("TabStripViewer"));
    TabStripViewer->setUsesScrollButtons(true);
    TabStripViewer->setExpanding(false);
    TabStripViewer->setDrawBase(true);
    RichViewer = new QPlainTextEdit(this);
    RichViewer->setObjectName(QStringLiteral("RichViewer"));
    RichViewer->setReadOnly(true);
    RichViewer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // No wrapping: each catalogue line stays whole, with a horizontal scroll bar when it is long.
    RichViewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Its own context menu is off; a right-click release shows the Edit menu instead, through
    // eventFilter.
    RichViewer->setContextMenuPolicy(Qt::NoContextMenu);
    RichViewer->setUndoRedoEnabled(false);
    QFont viewerFont(QStringLiteral("Courier New"));
    viewerFont.setStyleHint(QFont::TypeWriter);
    // Fixed-pitch font for the viewer; the Font item on the Edit menu replaces it and settings
    // restore the chosen one.
    viewerFont.setPointSizeF(8.4);
    RichViewer->setFont(viewerFont);
    // A match the Find dialog selects must stay visible while the dialog,
    // not the viewer, has the focus.
    QPalette viewerPalette = RichViewer->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        viewerPalette.setColor(QPalette::Inactive, role, viewerPalette.color(QPalette::Active, role));
    RichViewer->setPalette(viewerPalette);

    // Builds the job footer that PlaceJobFoot positions beside the viewer.
    BuildRedIndicatorAndProgBar();

    // ---- events ----
    connect(TabStripViewer, &QTabBar::currentChanged, this, [this] { ResumeNext([&] { TabStripViewer_Click(); }); });
    // A click on a tab starts the next search from the page it shows.
    connect(TabStripViewer, &QTabBar::tabBarClicked, this,
            [this] { ResumeNext([&] { DialogFind::Instance().ResetDialog(); }); });
    // Each text change, typed or set from settings, goes through the digits-only check.
    connect(TextEntriesPerPage, &QLineEdit::textChanged, this,
            [this] { ResumeNext([&] { EntriesPerPageChanged(); }); });
    connect(TextOutputFileName, &QLineEdit::textChanged, this,
            [this] { ResumeNext([&] { OutputFileNameChanged(); }); });
    connect(UpDownEntriesPerPage, &UpDownControl::up, this,
            [this] { ResumeNext([&] { UpDownEntriesPerPage_UpClick(); }); });
    connect(UpDownEntriesPerPage, &UpDownControl::down, this,
            [this] { ResumeNext([&] { UpDownEntriesPerPage_DownClick(); }); });
    // Lets eventFilter take the Up and Down keys in the entries box.
    TextEntriesPerPage->installEventFilter(this);
    SetEditControl(RichViewer);
    // Mouse clicks arrive on the viewport, not the viewer itself, so the filter watches the
    // viewport for presses and releases.
    RichViewer->viewport()->installEventFilter(this);
}

void FormMusicCataloguer::BuildMenus() {
    // Adds an action to the menu and reparents it to the window, so the window owns it; a tab in
    // the caption shows shortcut text.
    auto add = [this](QMenu* menu, const char* name, const QString& caption = QString()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setParent(this);
        return action;
    };
    mnuFile = NewMenu("mnuFile");
    mnuFileSave = AddMenuItem(mnuFile, "mnuFileSave", [this] { mnuFileSave_Click(); });
    AddFileExit(QStringLiteral("mnuFileGap2"));

    // Without an Edit menu root no Find, Find Next or Font item is built.
    if (mnuEditRoot) {
        // The viewer is read only: Cut, Paste, Delete and Invert Selection
        // are built hidden.
        for (const int hidden : {EditItem::Cut, EditItem::Paste, EditItem::Delete, EditItem::InvertSelection})
            if (QAction* item = mnuEdit[size_t(hidden)]) item->setVisible(false);
        mnuEditRoot->addSeparator()->setObjectName(QStringLiteral("mnuEditGap1"));
        mnuEditFind = add(mnuEditRoot, "mnuEditFind", QStringLiteral("&Find...\tCtrl+F"));
        mnuEditFindNext = add(mnuEditRoot, "mnuEditFindNext", QStringLiteral("Find Next\tF3"));
        mnuEditRoot->addSeparator()->setObjectName(QStringLiteral("mnuEditGap2"));
        mnuEditFont = add(mnuEditRoot, "mnuEditFont", QStringLiteral("F&ont..."));
        // Ctrl+F and F3 reach the two items from anywhere in the window, also
        // while the Edit menu is closed.
        mnuEditFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
        mnuEditFindNext->setShortcut(QKeySequence(Qt::Key_F3));
        for (QAction* item : {mnuEditFind, mnuEditFindNext}) {
            item->setShortcutContext(Qt::WindowShortcut);
            // Adding the actions to the window itself is what lets their shortcuts fire while the
            // menu is closed.
            addAction(item);
        }
        connect(mnuEditFind, &QAction::triggered, this, [this] { ResumeNext([&] { mnuEditFind_Click(); }); });
        connect(mnuEditFindNext, &QAction::triggered, this, [this] { ResumeNext([&] { mnuEditFindNext_Click(); }); });
        connect(mnuEditFont, &QAction::triggered, this, [this] { ResumeNext([&] { mnuEditFont_Click(); }); });
        // Enabled while the viewer has the focus.
        mnuEditRoot->setEnabled(false);
    }
    // The Actions label has no menu in this window.
    if (LabelMenu[3]) LabelMenu[3]->setVisible(false);

    // Tools > Options opens the Options on the page of the chosen output.
    ConnectSharedMenus(this, [this] { return moptionHTMLOutput.Value() ? 3 : 4; });
}

void FormMusicCataloguer::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        using namespace TextId::Cataloguer;
        // The shared captions take the window's title from the launcher's text for this tool.
        InitialiseSharedTexts(GetResourceString(TextId::Launcher::MusicCataloguer));
        mnuFileSave->setText(GetResourceString(TextId::Menu::Save) + QStringLiteral("\tCtrl+S"));
        moptionHTMLOutput.SetToolTipText(GetResourceString(OutputHTMLTip));
        moptionTextOutput.SetToolTipText(GetResourceString(OutputTextTip));
        LabelEntriesPerPage->setText(GetResourceString(EntriesPerPage));
        // The caption, the box and the spinner all show the same tooltip.
        for (QWidget* w :
             std::initializer_list<QWidget*>{LabelEntriesPerPage, TextEntriesPerPage, UpDownEntriesPerPage})
            w->setToolTip(GetResourceString(EntriesPerPageTip));
        FrameReliabilityPref->setText(GetResourceString(ReliabilityPreference));
        FrameReliabilityPref->setToolTip(GetResourceString(ReliabilityPreferenceTip));
        moptionID3v1Pref.SetToolTipText(GetResourceString(ID3v1PrefTip));
        moptionID3v2Pref.SetToolTipText(GetResourceString(ID3v2PrefTip));
        mbuttonBuild.SetCaption(GetResourceString(Build));
        mbuttonBuild.SetToolTipText(GetResourceString(BuildTip));
        mbuttonPreview.SetCaption(GetResourceString(Preview));
        mbuttonPreview.SetToolTipText(GetResourceString(PreviewTip));
        LabelOutputFileName->setText(GetResourceString(OutputFileName));
        LabelOutputFileName->setToolTip(GetResourceString(OutputFileNameTip));
        TextOutputFileName->setToolTip(GetResourceString(OutputFileNameTip));
        LabelXXXExtension->setToolTip(GetResourceString(ExtensionTip));
        mbuttonSave.SetCaption(GetResourceString(Save));
        mbuttonSave.SetToolTipText(GetResourceString(SaveTip));
        mbuttonStop.SetCaption(GetResourceString(TextId::Common::Stop));
        mbuttonStop.SetToolTipText(GetResourceString(TextId::Common::StopTip));
        // Labels take their new text's size so the layout can measure them.
        for (QLabel* label : {LabelEntriesPerPage, FrameReliabilityPref, LabelOutputFileName, LabelXXXExtension})
            label->adjustSize();
    });
    // The captions decide the smallest width: known before the window's
    // place is chosen.
    LayoutControls();
}

// ---- layout -----------------------------------------------------------------------

void FormMusicCataloguer::LayoutOwnControls() {
    // W may grow below when the minimum width is raised.
    double W = PixelsToTwipsX(width());
    const double H = PixelsToTwipsY(height());
    // The body starts under the menu bar, wherever the dressing put it.
    const double top = BodyTop(kBodyTop, 90);
    // d shifts every built vertical place; e.g. a body top of 540 gives d = 60, putting the output
    // options at 660 and 960.
    const double d = top - kBodyTop;

    // The left panel keeps its built places; where a caption or box needs
    // more room than built, what stands right of it moves right, and the
    // viewer with it (the window's smallest width grows by as much).
    double panelRight = kViewerLeft - kPanelGap;
    ResumeNext([&] {
        moptionHTMLOutput.SetTop(static_cast<float>(600 + d));
        moptionTextOutput.SetTop(static_cast<float>(900 + d));
        // Right edge of the wider output option, in twips.
        double right = std::max(PlaceOption(moptionHTMLOutput, 240, kOptionWidth),
                                PlaceOption(moptionTextOutput, 240, kOptionWidth));
        // The entries column starts at 1200, or 240 past the output options if they end further
        // right; e.g. options ending at 1100 put it at 1340.
        const double entriesLeft = std::max(1200.0, right + 240);
        LabelEntriesPerPage->adjustSize();
        LabelEntriesPerPage->move(TwipsToPixelsX(entriesLeft), TwipsToPixelsY(600 + d));
        // The spinner stands at the box's right, level with the caption's end.
        const double labelRight = entriesLeft + PixelsToTwipsX(LabelEntriesPerPage->width());
        // The box widens until box and spinner reach the caption's end; e.g. a caption 1500 twips
        // wide gives 1500 - 192 = 1308 instead of 1140.
        const double boxWidth = std::max(kEntriesBoxWidth, labelRight - kSpinnerWidth - entriesLeft);
        PlaceTwips(TextEntriesPerPage, entriesLeft, 840 + d, boxWidth, 300);
        PlaceTwips(UpDownEntriesPerPage, entriesLeft + boxWidth, 840 + d, kSpinnerWidth, 300);
        // The panel edge so far includes the spinner and the frame's margin round it.
        right = entriesLeft + boxWidth + kSpinnerWidth + kFrameMargin;

        FrameReliabilityPref->adjustSize();
        FrameReliabilityPref->move(TwipsToPixelsX(240), TwipsToPixelsY(1440 + d));
        moptionID3v1Pref.SetTop(static_cast<float>(1716 + d));
        moptionID3v2Pref.SetTop(static_cast<float>(1716 + d));
        const double firstRight = PlaceOption(moptionID3v1Pref, 240, kPreferenceWidth);
        // The second preference starts at 1512, or 180 past the first's right edge if that is
        // further.
        const double secondRight = PlaceOption(moptionID3v2Pref, std::max(1512.0, firstRight + 180), kPreferenceWidth);
        // The reliability caption above the pair can also push the panel's edge out.
        right = std::max(
            {right, secondRight + kFrameMargin, 240 + PixelsToTwipsX(FrameReliabilityPref->width()) + kFrameMargin});

        mbuttonBuild.SetTop(static_cast<float>(2160 + d));
        mbuttonPreview.SetTop(static_cast<float>(2160 + d));
        LabelOutputFileName->adjustSize();
        LabelOutputFileName->move(TwipsToPixelsX(120), TwipsToPixelsY(2880 + d));
        // The box shows the built-in name whole.
        const double nameWidth = std::max(
            kOutputNameWidth,
            PixelsToTwipsX(TextOutputFileName->fontMetrics().horizontalAdvance(kDefaultOutputName) + kLineEditRoom));
        PlaceTwips(TextOutputFileName, 120, 3120 + d, nameWidth, 300);
        LabelXXXExtension->adjustSize();
        // The extension caption stands 108 twips right of the name box and 72 below its top, level
        // with its text.
        LabelXXXExtension->move(TwipsToPixelsX(120 + nameWidth + 108), TwipsToPixelsY(3192 + d));
        right = std::max(right, 120 + nameWidth + 108 + PixelsToTwipsX(LabelXXXExtension->width()));
        mbuttonSave.SetTop(static_cast<float>(3600 + d));
        mbuttonStop.SetTop(static_cast<float>(3600 + d));
        // The panel never grows narrower than built (2640 twips).
        panelRight = std::max(panelRight, right);
        // Both separator lines run from the panel's left margin to its right edge.
        PlaceTwips(LineSeparate[0], 120, 2640 + d, panelRight - 120, 15);
        PlaceTwips(LineSeparate[1], 120, 2664 + d, panelRight - 120, 15);
    });
    const double viewerLeft = panelRight + kPanelGap;
    // wider is 0 when nothing outgrew the design and positive by as much as the panel grew.
    const double wider = viewerLeft - kViewerLeft;
    // The minimum is reset only when it differs by a twip or more; W is read again because a
    // larger minimum can widen the window.
    if (std::abs(kMinWidth + wider - MinimumWidthTwips()) >= 1) {
        SetMinimumSizeTwips(kMinHeight, kMinWidth + wider);
        W = std::max(W, PixelsToTwipsX(width()));
    }

    // The viewer fills the tab strip below its row of tabs; the progress bar
    // stands beside it, as tall as the tab strip.
    const double stripHeight = std::max(0.0, H - 528 - top);
    // Sizes are clamped at zero for a window smaller than the design; at the built width 9012 with
    // wider 0 the strip is 5772 wide and ends at 8532, left of x 8640 handed to PlaceJobFoot.
    const double stripWidth = std::max(0.0, W - 3336 + 96 - wider);
    ResumeNext([&] {
        PlaceTwips(TabStripViewer, viewerLeft, top, stripWidth, kTabRowHeight);
        // The viewer starts under the 360-twip tab row and takes the rest of the strip's height.
        PlaceTwips(RichViewer, viewerLeft, top + kTabRowHeight, stripWidth, std::max(0.0, stripHeight - kTabRowHeight));
    });
    PlaceJobFoot(W, H, W - 468 + 96, top, stripHeight);
    // The etched frames follow the controls they go round.
    ResumeNext([&] { DrawPanelFrames(); });
}

void FormMusicCataloguer::DrawPanelFrames() {
    // With skins off the pictures and captions are hidden: the frames go
    // round the standard options shown in their place.
    auto shown = [this](QWidget* skinned, QWidget* standard) { return skinned->isHidden() ? standard : skinned; };
    // The first frame runs from the first output option to the spinner, the second from the
    // reliability caption to the second preference, each with a 100-twip margin.
    DrawTransparentFrame(this, shown(ImageOutput[0], OptionOutput[0]), UpDownEntriesPerPage, 100);
    DrawTransparentFrame(this, FrameReliabilityPref, shown(LabelReliabilityPref[1], OptionReliabilityPref[1]), 100);
}

// ---- job mode -----------------------------------------------------------------------

void FormMusicCataloguer::EnableControls(bool blnEnable) {
    try {
        moptionHTMLOutput.SetEnabled(blnEnable);
        moptionTextOutput.SetEnabled(blnEnable);
        LabelEntriesPerPage->setEnabled(blnEnable);
        TextEntriesPerPage->setEnabled(blnEnable);
        FrameReliabilityPref->setEnabled(blnEnable);
        moptionID3v1Pref.SetEnabled(blnEnable);
        moptionID3v2Pref.SetEnabled(blnEnable);
        mbuttonBuild.SetEnabled(blnEnable);
        mbuttonPreview.SetEnabled(blnEnable);
        LabelOutputFileName->setEnabled(blnEnable);
        TextOutputFileName->setEnabled(blnEnable);
        LabelXXXExtension->setEnabled(blnEnable);
        TabStripViewer->setEnabled(blnEnable);
        mbuttonSave.SetEnabled(blnEnable);
        // Stop always takes the opposite state to every other control set here.
        mbuttonStop.SetEnabled(!blnEnable);
        ::EnableMenus(this, blnEnable);
    } catch (...) {
        // Any exception while switching is reported rather than passed on.
        DisplayErrorMessage();
    }
}

// ---- options and boxes ----------------------------------------------------------------

void FormMusicCataloguer::OptionOutput_Click(int Index) {
    // Returns while either option is mid-change, so a click arriving during a value change does
    // nothing.
    if (moptionHTMLOutput.mblnValueChanging || moptionTextOutput.mblnValueChanging) return;
    // Both are cleared first so at most one ends set; an Index other than 0 or 1 leaves both
    // cleared and the caption unchanged.
    moptionHTMLOutput.SetValue(false);
    moptionTextOutput.SetValue(false);
    if (Index == 0) {
        moptionHTMLOutput.SetValue(true);
        // The HTML extension comes from the HTML options, so it follows what the user set there.
        SetExtensionCaption(QStringLiteral("XXX.") + MusicCataloguerHTMLOptions().strOutputExtension);
    } else if (Index == 1) {
        moptionTextOutput.SetValue(true);
        SetExtensionCaption(QStringLiteral("XXX.txt"));
    }
}

void FormMusicCataloguer::OptionReliabilityPref_Click(int Index) {
    if (moptionID3v1Pref.mblnValueChanging || moptionID3v2Pref.mblnValueChanging) return;
    moptionID3v1Pref.SetValue(false);
    moptionID3v2Pref.SetValue(false);
    // Index 0 selects ID3v1 and 1 selects ID3v2; any other index leaves both cleared.
    if (Index == 0) moptionID3v1Pref.SetValue(true);
    if (Index == 1) moptionID3v2Pref.SetValue(true);
}

void FormMusicCataloguer::TakeUpOptions() {
    // Only HTML output depends on the options; text output keeps XXX.txt.
    if (IsHTMLOutputSelected())
        SetExtensionCaption(QStringLiteral("XXX.") + MusicCataloguerHTMLOptions().strOutputExtension);
}

void FormMusicCataloguer::SetExtensionCaption(const QString& caption) {
    LabelXXXExtension->setText(caption);
    LabelXXXExtension->adjustSize();
    // A longer extension may need a wider panel.
    LayoutControls();
}

void FormMusicCataloguer::EntriesPerPageChanged() {
    // Digits only; each removal changes the text again, which cleans it
    // once more, until only digits remain.
    EnsureNumericTextBox(TextEntriesPerPage, false, false, false);
}

void FormMusicCataloguer::OutputFileNameChanged() {
    QString text = TextOutputFileName->text();
    int caret = TextOutputFileName->cursorPosition();
    // A true result means the name held characters to change: the text and caret come back
    // adjusted, and the window beeps and writes them back.
    if (!EnsureFileNameCompatibleTextBox(text, caret, QString())) return;
    Beep();
    TextOutputFileName->setText(text);
    // setText moves the caret to the end, so it is put back, clamped to the new length; e.g. caret
    // 12 in a text cut to 10 lands at 10.
    TextOutputFileName->setCursorPosition(std::clamp<int>(caret, 0, static_cast<int>(text.size())));
}

// Up steps by 1 to at most 9999999; Down steps by -1 to at least 1.
void FormMusicCataloguer::UpDownEntriesPerPage_UpClick() { IncDecTextBox(TextEntriesPerPage, 1, 9999999, 1); }

void FormMusicCataloguer::UpDownEntriesPerPage_DownClick() { IncDecTextBox(TextEntriesPerPage, -1, 1, 1); }

// ---- Find and the font ------------------------------------------------------------------

void FormMusicCataloguer::mnuEditFind_Click() {
    DialogFind& find = DialogFind::Instance();
    // Tells the dialog, by object name, whose viewer to search.
    find.mstrForm = objectName();
    find.show();
    find.raise();
    find.activateWindow();
}

void FormMusicCataloguer::mnuEditFindNext_Click() {
    DialogFind& find = DialogFind::Instance();
    // F3 searches only while the dialog's Find Next button is enabled; otherwise it does nothing.
    if (find.BtnFindNext->isEnabled()) find.BtnFindNext_Click();
}

void FormMusicCataloguer::mnuEditFont_Click() {
    try {
        // The dialog opens on the viewer's current font so that unchanged fields keep it.
        const QFont current = RichViewer->font();
        CommonDialogFont.FontName = current.family();
        CommonDialogFont.FontSize = current.pointSizeF();
        CommonDialogFont.FontItalic = current.italic();
        CommonDialogFont.FontBold = current.bold();
        CommonDialogFont.ShowFont();
        QFont chosen = current;
        chosen.setFamily(CommonDialogFont.FontName);
        // A size of 0 or less keeps the current point size.
        if (CommonDialogFont.FontSize > 0) chosen.setPointSizeF(CommonDialogFont.FontSize);
        chosen.setItalic(CommonDialogFont.FontItalic);
        chosen.setBold(CommonDialogFont.FontBold);
        RichViewer->setFont(chosen);
    } catch (...) {
        // Cancelling the dialog arrives as the CommonDialogCancel error and is passed over; any
        // other error is shown.
        if (CurrentError().number() != ErrNo::CommonDialogCancel) DisplayErrorMessage();
    }
}

// ---- relays -------------------------------------------------------------------------------

void FormMusicCataloguer::mnuFileSave_Click() { BtnSave_Click(); }

void FormMusicCataloguer::LabelMenu_Click(int Index) {
    // No Actions menu here; this window's own Tools entry is off.
    LabelMenuClick(this, Index, RichViewer, {}, [this] {
        // Opening the Tools menu from here disables the entry for this cataloguer, the window
        // already open.
        if (QAction* own = mnuTools[ToolsItem::Cataloguer]) own->setEnabled(false);
    });
}

void FormMusicCataloguer::UpdateSkinControls() {
    try {
        // Each option redraws in the current skin, then the frames are redrawn round whichever
        // controls now show.
        moptionHTMLOutput.Refresh();
        moptionTextOutput.Refresh();
        moptionID3v1Pref.Refresh();
        moptionID3v2Pref.Refresh();
        DrawPanelFrames();
    } catch (...) {
        DisplayErrorMessage();
    }
}

// ---- keys ---------------------------------------------------------------------------------

void FormMusicCataloguer::ProcessShortcutKeys(int KeyCode, int Shift) {
    // Alt plus a letter acts on the control whose caption marks it: M and X choose the output, 1
    // and 2 the tag preference, N and O move the focus to a box.
    RunAltKey(KeyCode, Shift,
              {PressKey('M', moptionHTMLOutput, [this] { ResumeNext([&] { OptionOutput_Click(0); }); }),
               PressKey('X', moptionTextOutput, [this] { ResumeNext([&] { OptionOutput_Click(1); }); }),
               PressKey('1', moptionID3v1Pref, [this] { ResumeNext([&] { OptionReliabilityPref_Click(0); }); }),
               PressKey('2', moptionID3v2Pref, [this] { ResumeNext([&] { OptionReliabilityPref_Click(1); }); }),
               FocusKey('N', TextEntriesPerPage), PressKey('B', mbuttonBuild, [this] { BtnBuild_Click(); }),
               PressKey('V', mbuttonPreview, [this] { BtnPreview_Click(); }), FocusKey('O', TextOutputFileName),
               // Both captions carry S: Save when it can run, else Stop.
               PressKey('S', mbuttonSave, [this] { BtnSave_Click(); }),
               PressKey('S', mbuttonStop, [this] { BtnStop_Click(); })});
}

bool FormMusicCataloguer::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the entries box are looked at here.
    if (watched == TextEntriesPerPage && event->type() == QEvent::KeyPress) {
        // The arrows step the number as the spinner does, and nothing else.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Returning true swallows the key so the caret in the box does not move.
            ResumeNext([&] { key == Qt::Key_Up ? UpDownEntriesPerPage_UpClick() : UpDownEntriesPerPage_DownClick(); });
            return true;
        }
    }
    if (watched == RichViewer) {
        // Focus entering or leaving the viewer turns the Edit menu on or off and shows or hides
        // the context-menu indicator.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const bool in = event->type() == QEvent::FocusIn;
            if (mnuEditRoot) mnuEditRoot->setEnabled(in);
            ResumeNext([&] { ShowContextMenuIndicator(this, in); });
            // The check of the active control runs once the focus has moved.
            QMetaObject::invokeMethod(
                this, [] { ResumeNext([&] { DialogFind::Instance().UpdateFindControls(); }); }, Qt::QueuedConnection);
        }
    }
    if (watched == RichViewer->viewport()) {
        // A press resets the Find dialog, so the next search starts from the click.
        if (event->type() == QEvent::MouseButtonPress) ResumeNext([&] { DialogFind::Instance().ResetDialog(); });
        // A release gives the viewer the focus, which also enables the Edit menu through the focus
        // branch above.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            RichViewer->setFocus(Qt::MouseFocusReason);
            // A right release prepares the Edit menu for the viewer and pops it up at the pointer
            // as a context menu.
            if (mouse->button() == Qt::RightButton && mnuEditRoot) {
                ResumeNext([&] { EditMenuRootSelect(this, RichViewer, mnuEdit); });
                mnuEditRoot->setEnabled(true);
                ResumeNext([&] { mnuEditRoot->popup(mouse->globalPosition().toPoint()); });
            }
        }
    }
    // Every event not swallowed above still reaches the base class filter, including the mouse
    // events handled here.
    return SkinnedToolWindow::eventFilter(watched, event);
}

bool FormMusicCataloguer::event(QEvent* event) {
    // The base class handles the event first; the Find target changes only afterwards.
    const bool handled = SkinnedToolWindow::event(event);
    // The Find dialog searches the viewer of the window last activated.
    if (event->type() == QEvent::WindowActivate) ResumeNext([&] { DialogFind::Instance().mstrForm = objectName(); });
    return handled;
}

// ---- close --------------------------------------------------------------------------------

void FormMusicCataloguer::UnloadOwn() {
    ResumeNext([&] {
        // Hides the Find dialog only if it is loaded and pointed at this window; a dialog serving
        // another window stays open.
        if (DialogFind* find = DialogFind::IfLoaded(); find && find->mstrForm == objectName()) find->hide();
    });
    // The preview files are of no use once the window is gone.
    for (const QString& path : std::as_const(m_previewFiles)) QFile::remove(path);
    // The list is emptied so the same paths are not removed again.
    m_previewFiles.clear();
}

// ---- settings -----------------------------------------------------------------------------

MusicCataloguerSettings FormMusicCataloguer::TakeMusicCataloguerSettings() const {
    MusicCataloguerSettings settings;
    settings.OptionHTMLOutput = moptionHTMLOutput.Value();
    settings.OptionTextOutput = moptionTextOutput.Value();
    settings.OptionID3v1Pref = moptionID3v1Pref.Value();
    settings.OptionID3v2Pref = moptionID3v2Pref.Value();
    settings.TextOutputFileName = TextOutputFileName->text();
    settings.TextEntriesPerPage = TextEntriesPerPage->text();
    // The viewer's font is saved with the other settings.
    settings.RichViewer = TakeFont(RichViewer);
    return settings;
}

void FormMusicCataloguer::ShowMusicCataloguerSettings(const MusicCataloguerSettings& settings) {
    // Options are shown through the click handlers so the extension caption follows; a stored
    // value other than HTML selects text, and other than ID3v1 selects ID3v2.
    ResumeNext([&] { OptionOutput_Click(settings.OptionHTMLOutput ? 0 : 1); });
    ResumeNext([&] { OptionReliabilityPref_Click(settings.OptionID3v1Pref ? 0 : 1); });
    // Setting the text fires textChanged, so a stored value passes the same digit and file-name
    // checks as typing.
    TextEntriesPerPage->setText(settings.TextEntriesPerPage);
    TextOutputFileName->setText(settings.TextOutputFileName);
    ResumeNext([&] { ShowFont(RichViewer, settings.RichViewer); });
}

void FormMusicCataloguer::ReadSettings() {
    MusicCataloguerSettings settings;
    // Reading fills settings first; showing then applies them to the controls.
    ReadThenShow([&] { settings.Read(); }, [&] { ShowMusicCataloguerSettings(settings); });
}

void FormMusicCataloguer::WriteSettings() { TakeMusicCataloguerSettings().Write(); }

void RegisterMusicCataloguerWindow() {
    // The registry creates this window under its name whenever asked for it.
    WindowRegistry::SetFactory(WindowNames::MusicCataloguer, [] { return new FormMusicCataloguer; });
}
