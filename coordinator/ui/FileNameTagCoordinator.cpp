// The File Name and Tag Coordinator window itself: its controls, menus and
// captions, their layout, its job mode, keys, close and settings.  What its
// buttons and menus do is in FileNameTagCoordinatorCommands.cpp.

#include "coordinator/ui/FileNameTagCoordinator.h"
#include "coordinator/ui/MassTaggingOverrideTool.h"

#include "coordinator/SimResultsModel.h"
#include "coordinator/SimRow.h"
#include "coordinator/ui/SimResultsView.h"
#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/Help.h"
#include "foundation/LongJob.h"
#include "foundation/OptionRecords.h"
#include "foundation/ResourceStrings.h"
#include "foundation/ui/WindowPositions.h"
#include "foundation/SharedServices.h"
#include "foundation/ControlSettings.h"
#include "foundation/Twips.h"
#include "foundation/ui/ListColumns.h"
#include "shell/ui/ControlSettingsUi.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/engine/ScanResultsSource.h"
#include "scanning/ui/FileInfoDialog.h"
#include "shell/edit/ui/EditCommands.h"
#include "shell/menus/KeyboardState.h"
#include "shell/menus/ui/Menus.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/PlainControls.h"
#include "shell/ui/SkinController.h"
#include "shell/ui/SkinnedControlBuilder.h"
#include "shell/ui/SkinWidgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace {

// ---- design layout (twips) ----------------------------------------------------
// The controls down the left side, as offsets from the top of the body (the
// list's top); the resize leaves them alone.
constexpr double kLeft = 120;
constexpr double kBodyTop = 480;
constexpr double kColumnWidth = 2532, kCheckWidth = 2412;
constexpr double kCheckHeight = 252, kButtonHeight = 348;
constexpr double kOverrideArtistTop = 0, kTextOverrideArtistTop = 276, kTextOverrideArtistHeight = 285;
constexpr double kSimulateTop = 720, kMassTaggingTop = 1320, kTagOverridesTop = 1800, kTagOverridesHeight = 480;
constexpr double kChangeFileNameTop = 2280, kChangeID3v1Top = 2520, kChangeID3v2Top = 2760, kApplyTop = 3240;
constexpr double kApplyLeft = 120, kStopLeft = 1560, kApplyWidth = 1128;
constexpr double kListLeft = 2760;
// The room the list and the rows under it leave at the window's right edge.
constexpr double kRightMargin = 576;
// The proposed-change rows under the list.
constexpr double kTextTrackLeft = 720, kTextTrackWidth = 372, kLabelAlbumLeft = 1320, kTextAlbumLeft = 1920;
constexpr double kTextNewFileNameLeft = 1320;
constexpr double kTextHeight = 285, kLabelHeight = 240;
// The window: built 9012 x 5976, never smaller than 8000 x 5460.
constexpr double kBuiltWidth = 9012, kBuiltHeight = 5976;
constexpr double kMinHeight = 5460, kMinWidth = 8000;
// From the list's bottom to the window's: the proposed-change rows and the
// status line.
constexpr double kRowsUnderList = 1368;

// The list's left edge for a left column `column` twips wide: the built gap
// between them stays.
constexpr double ListLeftOf(double column) { return kLeft + column + (kListLeft - kLeft - kColumnWidth); }
// The list's width its columns do not share: the check boxes and the
// scroll bar.
constexpr double kListUnshared = 300;
// Column widths as fractions of the list's width less kListUnshared; the
// folder column is always hidden.
constexpr double kColumnFractions[kSimColumnCount] = {0.2, 0, 0.04, 0.15, 0.15, 0.19, 0.2, 0.07};

// The texts the list's cells must show whole: every action, since "Change"
// and "Change ??" must not read alike.
std::vector<QStringList> WholeValues() {
    std::vector<QStringList> values(kSimColumnCount);
    for (const SimAction action : {SimAction::Change, SimAction::ChangeQ, SimAction::NoChange, SimAction::Delete})
        values[SimColumn::Action] << SimActionText(action);
    return values;
}

// The height a skinned check box takes in a column: its standard box, its
// picture or its caption, whichever is taller.
double CheckRowTwips(const clsCheckBox& check) {
    int pixels = 0;
    if (const QWidget* standard = check.StandardControl())
        pixels = std::max(standard->height(), standard->sizeHint().height());
    if (const SkinImage* picture = check.Picture()) pixels = std::max(pixels, picture->height());
    if (const QLabel* caption = check.CaptionLabel()) pixels = std::max(pixels, caption->sizeHint().height());
    return PixelsToTwipsY(pixels);
}

}  // namespace

// ---- load -----------------------------------------------------------------------

FormFileNameTagCoordinator::FormFileNameTagCoordinator(QWidget* parent)
    : SkinnedMenuToolWindow(WindowNames::Coordinator, parent),
      CommonDialogFile(this, QStringLiteral("CommonDialogFile")) {
    LoadToolWindow(
        {.minHeight = kMinHeight, .minWidth = kMinWidth, .builtWidth = kBuiltWidth, .builtHeight = kBuiltHeight}, [&] {
            CommonDialogFile.Flags = Cdl::OFNFileMustExist | Cdl::OFNHideReadOnly | Cdl::OFNOverwritePrompt;  // 4102
            ResumeNext([&] { ResizeColumns(); });
            ResumeNext([&] { ReadSettings(); });
            // The override tool is loaded hidden; it restores its own settings.
            ResumeNext([&] { LoadMassTaggingTool(); });
        });
}

FormFileNameTagCoordinator::~FormFileNameTagCoordinator() = default;

void FormFileNameTagCoordinator::PrepareLoad() {
    ResumeNext([&] { LayoutControls(); });
}

void FormFileNameTagCoordinator::BuildControls() {
    m_results = new SimResultsModel(this);
    ListViewSimResults = new SimResultsView(this);
    ListViewSimResults->setResultsModel(m_results);

    const auto overrideArtist =
        BuildSkinnedCheckBox(this, mcheckOverrideArtist, QStringLiteral("OverrideArtist"),
                             {kLeft, kBodyTop + kOverrideArtistTop, kColumnWidth, kCheckHeight});
    CheckOverrideArtist = overrideArtist.standard;
    TextOverrideArtist = MakeLineEdit(this, "TextOverrideArtist");
    const auto simulate = BuildSkinnedButton(this, mbuttonSimulate, QStringLiteral("Simulate"),
                                             {kLeft, kBodyTop + kSimulateTop, kColumnWidth, kButtonHeight},
                                             [this] { BtnSimulate_Click(); });
    BtnSimulate = simulate.standard;
    ImageSimulate = simulate.picture;
    LabelSimulate = simulate.label;
    const auto massTagging = BuildSkinnedButton(this, mbuttonMassTagging, QStringLiteral("MassTagging"),
                                                {kLeft, kBodyTop + kMassTaggingTop, kColumnWidth, kButtonHeight},
                                                [this] { BtnMassTagging_Click(); });
    BtnMassTagging = massTagging.standard;
    ImageMassTagging = massTagging.picture;
    LabelMassTagging = massTagging.label;
    LabelTagOverrides = MakeLabel(this, "LabelTagOverrides");
    LabelTagOverrides->setWordWrap(true);
    LabelTagOverrides->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const auto changeFileName = BuildSkinnedCheckBox(this, mcheckChangeFileName, QStringLiteral("ChangeFileName"),
                                                     {kLeft, kBodyTop + kChangeFileNameTop, kCheckWidth, kCheckHeight});
    CheckChangeFileName = changeFileName.standard;
    const auto changeV1 = BuildSkinnedCheckBox(this, mcheckChangeID3v1Tag, QStringLiteral("ChangeID3v1Tag"),
                                               {kLeft, kBodyTop + kChangeID3v1Top, kCheckWidth, kCheckHeight});
    CheckChangeID3v1Tag = changeV1.standard;
    const auto changeV2 = BuildSkinnedCheckBox(this, mcheckChangeID3v2Tag, QStringLiteral("ChangeID3v2Tag"),
                                               {kLeft, kBodyTop + kChangeID3v2Top, kCheckWidth, kCheckHeight});
    CheckChangeID3v2Tag = changeV2.standard;
    const auto apply = BuildSkinnedButton(this, mbuttonApply, QStringLiteral("Apply"),
                                          {kApplyLeft, kBodyTop + kApplyTop, kApplyWidth, kButtonHeight},
                                          [this] { BtnApply_Click(); });
    BtnApply = apply.standard;
    const auto stop =
        BuildSkinnedButton(this, mbuttonStop, QStringLiteral("Stop"),
                           {kStopLeft, kBodyTop + kApplyTop, kApplyWidth, kButtonHeight}, [this] { BtnStop_Click(); });
    BtnStop = stop.standard;
    mbuttonApply.SetEnabled(false);
    mbuttonStop.SetEnabled(false);

    // The proposed-change boxes; their labels keep their built-in captions.
    LabelTrack = MakeLabel(this, "LabelTrack", QStringLiteral("Trac&k:"));
    LabelAlbum = MakeLabel(this, "LabelAlbum", QStringLiteral("A&lbum:"));
    LabelArtist = MakeLabel(this, "LabelArtist", QStringLiteral("A&rtist:"));
    LabelMP3Title = MakeLabel(this, "LabelMP3Title", QStringLiteral("T&itle:"));
    LabelNewFileName = MakeLabel(this, "LabelNewFileName");
    TextTrack = MakeLineEdit(this, "TextTrack");
    TextAlbum = MakeLineEdit(this, "TextAlbum");
    TextArtist = MakeLineEdit(this, "TextArtist");
    TextTitle = MakeLineEdit(this, "TextTitle");
    TextNewFileName = MakeLineEdit(this, "TextNewFileName");
    TextNewFileName->setMaxLength(256);
    const std::pair<QLabel*, QLineEdit*> rows[] = {{LabelTrack, TextTrack},
                                                   {LabelAlbum, TextAlbum},
                                                   {LabelArtist, TextArtist},
                                                   {LabelMP3Title, TextTitle},
                                                   {LabelNewFileName, TextNewFileName}};
    for (const auto& [label, box] : rows) {
        label->setBuddy(box);
        label->setEnabled(false);
        box->setEnabled(false);
    }

    // The two indicators share one place: green in front while the list has
    // the focus and rows, else red.
    BuildRedIndicatorAndProgBar();

    // ---- events of the table and the boxes ----
    connect(ListViewSimResults->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ResumeNext([&] { UpdateProposedChangesTextBoxes(true); }); });
    connect(m_results, &SimResultsModel::checkToggledByUser, this,
            [this](int row, bool checked) { ResumeNext([&] { ListViewSimResults_ItemCheck(row, checked); }); });
    // Outside a job Apply is on whenever the table has rows, however they
    // came or went (a list file named on the command line, Edit's removals);
    // a job's end sets it by the rows it left.
    const auto rowsChanged = [this] {
        if (!mblnProcessRunning) ResumeNext([&] { SetApplyEnabled(m_results->rows() > 0); });
    };
    connect(m_results, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(m_results, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(m_results, &QAbstractItemModel::modelReset, this, rowsChanged);
    WireList(ListViewSimResults, {.hasRows = [this] { return m_results->rows() > 0; },
                                  .open = [this] { mnuActionsFileInfo_Click(); },
                                  .drop = [this](const QStringList& files) { ListViewSimResults_OLEDragDrop(files); },
                                  .sortsByColumn = true});
    ListViewSimResults->acceptsFiles = [this](const QStringList& files) {
        return ListViewSimResults_OLEDragOver(files);
    };

    connect(TextOverrideArtist, &QLineEdit::textChanged, this,
            [this] { ResumeNext([&] { mcheckOverrideArtist.SetValue(1); }); });
    const std::pair<QLineEdit*, int> cells[] = {{TextTrack, SimColumn::Track},
                                                {TextAlbum, SimColumn::Album},
                                                {TextArtist, SimColumn::Artist},
                                                {TextTitle, SimColumn::Title},
                                                {TextNewFileName, SimColumn::NewFileName}};
    for (const auto& [box, column] : cells) {
        connect(box, &QLineEdit::textChanged, this,
                [this, box = box, column = column] { ResumeNext([&] { ProposedChange(box, column); }); });
    }

    SetEditControl(ListViewSimResults);
    // The plain box's own access key flips it and then, as Alt+O does,
    // leaves the focus in the override text box.
    CheckOverrideArtist->installEventFilter(this);
}

void FormFileNameTagCoordinator::BuildMenus() {
    mnuFile = NewMenu("mnuFile");
    mnuFileOpen = AddMenuItem(mnuFile, "mnuFileOpen", [this] { mnuFileOpen_Click(); });
    mnuFile->addSeparator();
    mnuFileSave = AddMenuItem(mnuFile, "mnuFileSave", [this] { mnuFileSave_Click(); });
    AddFileExit();

    BuildActionsMenu();
    mnuActionsAlterActionMenu = NewMenu("mnuActionsAlterActionMenu");
    mnuActionsAlterActionRoot = mnuActions->addMenu(mnuActionsAlterActionMenu);
    mnuActionsAlterActionRoot->setObjectName(QStringLiteral("mnuActionsAlterActionRoot"));
    mnuActionsAlterAllActionsMenu = NewMenu("mnuActionsAlterAllActionsMenu");
    mnuActionsAlterAllActionsRoot = mnuActions->addMenu(mnuActionsAlterAllActionsMenu);
    mnuActionsAlterAllActionsRoot->setObjectName(QStringLiteral("mnuActionsAlterAllActionsRoot"));
    for (int i = 0; i < 3; ++i) {
        mnuActionsAlterAction[size_t(i)] = AddMenuItem(mnuActionsAlterActionMenu, Indexed("mnuActionsAlterAction", i),
                                                       [this, i] { mnuActionsAlterAction_Click(i); });
        mnuActionsAlterAllActions[size_t(i)] =
            AddMenuItem(mnuActionsAlterAllActionsMenu, Indexed("mnuActionsAlterAllActions", i),
                        [this, i] { mnuActionsAlterAllActions_Click(i); });
    }
    mnuActions->addSeparator();
    mnuActionsCheckAll = AddMenuItem(mnuActions, "mnuActionsCheckAll", [this] { mnuActionsCheckAll_Click(); });
    mnuActionsUncheckAll = AddMenuItem(mnuActions, "mnuActionsUncheckAll", [this] { mnuActionsUncheckAll_Click(); });

    // Paste is built hidden: rows are never pasted into the table.
    if (mnuEdit[EditItem::Paste]) mnuEdit[EditItem::Paste]->setVisible(false);

    // The shared menus' items: Tools opens the Options on this window's page.
    ConnectSharedMenus(this, [] { return 2; });
}

void FormFileNameTagCoordinator::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        using namespace TextId::Coordinator;
        InitialiseSharedTexts(GetResourceString(TextId::Coordinator::Caption));
        mnuFileOpen->setText(GetResourceString(TextId::Menu::Open) + QStringLiteral("\tCtrl+O"));
        mnuFileSave->setText(GetResourceString(TextId::Menu::Save) + QStringLiteral("\tCtrl+S"));
        mnuActionsAlterActionRoot->setText(GetResourceString(AlterAction));
        mnuActionsAlterAction[0]->setText(GetResourceString(ActionChange));
        mnuActionsAlterAction[1]->setText(GetResourceString(ActionNoChange));
        mnuActionsAlterAction[2]->setText(GetResourceString(ActionDelete));
        mnuActionsAlterAllActionsRoot->setText(GetResourceString(AlterAllActions));
        mnuActionsAlterAllActions[0]->setText(GetResourceString(ActionChangeAll));
        mnuActionsAlterAllActions[1]->setText(GetResourceString(ActionNoChangeAll));
        mnuActionsAlterAllActions[2]->setText(GetResourceString(ActionDeleteAll));
        mnuActionsCheckAll->setText(GetResourceString(TextId::Menu::CheckAll));
        mnuActionsUncheckAll->setText(GetResourceString(TextId::Menu::UncheckAll));
        mcheckOverrideArtist.SetCaption(GetResourceString(OverrideArtist));
        mcheckOverrideArtist.SetToolTipText(GetResourceString(OverrideArtistTip));
        mbuttonSimulate.SetCaption(GetResourceString(SimulateChanges));
        mbuttonSimulate.SetToolTipText(GetResourceString(SimulateTip));
        mbuttonMassTagging.SetCaption(GetResourceString(MassTaggingOverrideTool));
        mbuttonMassTagging.SetToolTipText(GetResourceString(MassTaggingTip));
        LabelTagOverrides->setText(GetResourceString(NoOverridesInEffect));
        mcheckChangeFileName.SetCaption(GetResourceString(ChangeFileNameApply));
        mcheckChangeFileName.SetToolTipText(GetResourceString(ChangeFileNameTip));
        mcheckChangeID3v1Tag.SetCaption(GetResourceString(ChangeID3v1TagApply));
        mcheckChangeID3v1Tag.SetToolTipText(GetResourceString(ChangeID3v1TagTip));
        mcheckChangeID3v2Tag.SetCaption(GetResourceString(ChangeID3v2TagApply));
        mcheckChangeID3v2Tag.SetToolTipText(GetResourceString(ChangeID3v2TagTip));
        mbuttonApply.SetCaption(GetResourceString(Apply));
        mbuttonApply.SetToolTipText(GetResourceString(ApplyTip));
        mbuttonStop.SetCaption(GetResourceString(TextId::Common::Stop));
        mbuttonStop.SetToolTipText(GetResourceString(TextId::Common::StopTip));
        LabelNewFileName->setText(GetResourceString(NewFileName));
        const std::pair<std::pair<QLabel*, QLineEdit*>, int32_t> tips[] = {
            {{LabelAlbum, TextAlbum}, EditProposedAlbumTip},
            {{LabelArtist, TextArtist}, EditProposedArtistTip},
            {{LabelMP3Title, TextTitle}, EditProposedTitleTip},
            {{LabelTrack, TextTrack}, EditProposedTrackTip},
            {{LabelNewFileName, TextNewFileName}, EditProposedNewFileNameTip}};
        for (const auto& [pair, tip] : tips) {
            const QString text = GetResourceString(tip);
            pair.first->setToolTip(text);
            pair.second->setToolTip(text);
        }
        // The captions of the plain check boxes fit whatever the language.
        for (QCheckBox* box : {CheckOverrideArtist, CheckChangeFileName, CheckChangeID3v1Tag, CheckChangeID3v2Tag})
            box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
    });
}

// ---- layout -----------------------------------------------------------------------

void FormFileNameTagCoordinator::LayoutOwnControls() {
    const double W = PixelsToTwipsX(width());
    double H = PixelsToTwipsY(height());
    // The body starts under the menu bar, wherever the dressing put it.
    const double top = BodyTop(kBodyTop, 90);

    // The left column keeps its built places under the menu bar; a control
    // whose text needs more room than built pushes the ones below it down,
    // and the column is only widened where a larger font needs more room
    // for its captions.
    const double column = LeftColumnTwips();
    const double listLeft = ListLeftOf(column);
    double leftBottom = top + kApplyTop + kButtonHeight;
    ResumeNext([&] {
        double y = top + kOverrideArtistTop;
        mcheckOverrideArtist.SetTop(static_cast<float>(y));
        y = std::max(top + kTextOverrideArtistTop, y + CheckRowTwips(mcheckOverrideArtist) + 24);
        const double boxHeight =
            std::max(kTextOverrideArtistHeight, PixelsToTwipsY(TextOverrideArtist->sizeHint().height()));
        PlaceTwips(TextOverrideArtist, kLeft, y, column, boxHeight);
        y += boxHeight;
        const struct {
            clsButton& wrapper;
            QWidget* parts[3];
            double builtTop;
        } buttons[] = {{mbuttonSimulate, {BtnSimulate, ImageSimulate, LabelSimulate}, kSimulateTop},
                       {mbuttonMassTagging, {BtnMassTagging, ImageMassTagging, LabelMassTagging}, kMassTaggingTop}};
        for (const auto& b : buttons) {
            for (int i = 0; i < 2; ++i) b.parts[i]->resize(TwipsToPixelsX(column), b.parts[i]->height());
            b.parts[2]->adjustSize();
            b.wrapper.SetLeft(static_cast<float>(kLeft));
            y = std::max(top + b.builtTop, y + 120);
            b.wrapper.SetTop(static_cast<float>(y));
            y += kButtonHeight;
        }
        y = std::max(top + kTagOverridesTop, y + 120);
        const double indicatorHeight = TagOverridesTwips(column);
        PlaceTwips(LabelTagOverrides, kLeft, y, column, indicatorHeight);
        y = std::max(top + kChangeFileNameTop, y + indicatorHeight);
        const struct {
            clsCheckBox& wrapper;
            double builtTop;
        } checks[] = {{mcheckChangeFileName, kChangeFileNameTop},
                      {mcheckChangeID3v1Tag, kChangeID3v1Top},
                      {mcheckChangeID3v2Tag, kChangeID3v2Top}};
        for (const auto& c : checks) {
            y = std::max(top + c.builtTop, y);
            c.wrapper.SetTop(static_cast<float>(y));
            y += CheckRowTwips(c.wrapper);
        }
        y = std::max(top + kApplyTop, y + 228);
        mbuttonApply.SetTop(static_cast<float>(y));
        mbuttonStop.SetTop(static_cast<float>(y));
        leftBottom = y + kButtonHeight;
    });

    // The proposed-change rows lie under the list and under the left
    // column: the window is never made so low that they would reach into
    // Apply and Stop.
    const double minHeight = std::max(kMinHeight, leftBottom + kRowsUnderList);
    if (std::abs(minHeight - MinimumHeightTwips()) >= 1) {
        SetMinimumSizeTwips(minHeight, kMinWidth);
        H = std::max(H, PixelsToTwipsY(height()));
    }

    // The list fills the rest down to the proposed-change rows.
    const double listBottom = std::max(H - kRowsUnderList, leftBottom);
    const double listHeight = std::max(0.0, listBottom - top);
    const double listWidth = std::max(0.0, W - kRightMargin - listLeft);
    ResumeNext([&] { PlaceTwips(ListViewSimResults, listLeft, top, listWidth, listHeight); });
    ResumeNext([&] {
        // Each label as wide as its caption, at least as built; the Album,
        // Artist and Title boxes share what is left, a third to the Album
        // and half the rest to the Artist.
        auto captionTwips = [](QLabel* label, double built) {
            return std::max(built, PixelsToTwipsX(label->sizeHint().width()) + 60);
        };
        const double labelTop = top + listHeight + 180;
        const double boxTop = top + listHeight + 108;
        const double trackLeft = kLeft + captionTwips(LabelTrack, kTextTrackLeft - kLeft);
        const double albumLabelLeft = trackLeft + kTextTrackWidth + 228;
        const double albumLeft = albumLabelLeft + captionTwips(LabelAlbum, kTextAlbumLeft - kLabelAlbumLeft);
        const double artistLabelWidth = captionTwips(LabelArtist, 588);
        const double titleLabelWidth = captionTwips(LabelMP3Title, 588);
        // As built, the Album box takes (W - 4032) / 3 and the Artist box half
        // of what is left of W - 4032; wider captions take their room first.
        const double wider = (albumLeft - kTextAlbumLeft) + (artistLabelWidth - 588) + (titleLabelWidth - 588);
        const double rest = std::max(0.0, W - 4032 - wider);
        const double albumWidth = rest / 3;
        const double artistWidth = (rest - albumWidth) / 2;
        const double artistLabelLeft = albumLeft + albumWidth + 228;
        const double artistLeft = artistLabelLeft + artistLabelWidth;
        const double titleLabelLeft = artistLeft + artistWidth + 228;
        const double titleLeft = titleLabelLeft + titleLabelWidth;
        const double titleWidth = std::max(0.0, W - titleLeft - kRightMargin);
        const double newNameLeft = kLeft + captionTwips(LabelNewFileName, kTextNewFileNameLeft - kLeft);
        PlaceTwips(LabelTrack, kLeft, labelTop, trackLeft - kLeft, kLabelHeight);
        PlaceTwips(TextTrack, trackLeft, boxTop, kTextTrackWidth, kTextHeight);
        PlaceTwips(LabelAlbum, albumLabelLeft, labelTop, albumLeft - albumLabelLeft, kLabelHeight);
        PlaceTwips(TextAlbum, albumLeft, boxTop, albumWidth, kTextHeight);
        PlaceTwips(LabelArtist, artistLabelLeft, labelTop, artistLabelWidth, kLabelHeight);
        PlaceTwips(TextArtist, artistLeft, boxTop, artistWidth, kTextHeight);
        PlaceTwips(LabelMP3Title, titleLabelLeft, labelTop, titleLabelWidth, kLabelHeight);
        PlaceTwips(TextTitle, titleLeft, boxTop, titleWidth, kTextHeight);
        PlaceTwips(LabelNewFileName, kLeft, labelTop + 432, newNameLeft - kLeft, kLabelHeight);
        PlaceTwips(TextNewFileName, newNameLeft, boxTop + 420, std::max(0.0, listLeft + listWidth - newNameLeft),
                   kTextHeight);
    });
    // A vertical progress bar at the right edge, the status line at the foot.
    PlaceJobFoot(W, H, W - 468, top, H - 528 - top);
    ResumeNext([&] { ResizeColumns(); });
}

double FormFileNameTagCoordinator::TagOverridesTwips(double column) const {
    // Room for either text of the indicator, the one for overrides in force
    // in bold, so that the column stays put when the text changes.
    QFont normal = LabelTagOverrides->font();
    normal.setBold(false);
    QFont bold = normal;
    bold.setBold(true);
    const QRect room(0, 0, TwipsToPixelsX(column), 100000);
    int pixels = 0;
    for (const auto& [font, text] : {std::pair{normal, TextId::Coordinator::NoOverridesInEffect},
                                     std::pair{bold, TextId::Coordinator::OverridesInEffect}})
        pixels =
            std::max(pixels, QFontMetrics(font).boundingRect(room, Qt::TextWordWrap, GetResourceString(text)).height());
    return std::max(kTagOverridesHeight, PixelsToTwipsY(pixels));
}

double FormFileNameTagCoordinator::LeftColumnTwips() const {
    int pixels = 0;
    for (QWidget* standard :
         std::initializer_list<QWidget*>{CheckOverrideArtist, CheckChangeFileName, CheckChangeID3v1Tag,
                                         CheckChangeID3v2Tag, BtnSimulate, BtnMassTagging})
        pixels = std::max(pixels, standard->sizeHint().width());
    // A skinned check box's caption stands beside its picture.
    for (const clsCheckBox* check :
         {&mcheckOverrideArtist, &mcheckChangeFileName, &mcheckChangeID3v1Tag, &mcheckChangeID3v2Tag})
        if (QLabel* label = check->CaptionLabel())
            pixels = std::max(pixels, label->x() + label->sizeHint().width() - TwipsToPixelsX(kLeft));
    return std::max(kColumnWidth, PixelsToTwipsX(pixels) + 60);
}

void FormFileNameTagCoordinator::ResizeColumns() {
    WithTrail(QStringLiteral("ResizeColumns"), [&] {
        const double room = PixelsToTwipsX(ListViewSimResults->width()) - kListUnshared;
        // The folder column stays hidden whatever width it was given.
        ListViewSimResults->ShareColumns(TwipsToPixelsX(std::max(0.0, room)), kColumnFractions, WholeValues());
    });
}

int FormFileNameTagCoordinator::ClientWidthForColumns(int columns) const {
    // As LayoutOwnControls places the list and ResizeColumns shares it.
    return TwipsToPixelsX(ListLeftOf(LeftColumnTwips()) + kListUnshared + kRightMargin) + columns + 2;
}

int FormFileNameTagCoordinator::WorkingWidth() const {
    if (!ListViewSimResults) return 0;
    return ClientWidthForColumns(ListViewSimResults->WidthToShowWhole(kColumnFractions, WholeValues()));
}

int FormFileNameTagCoordinator::AmpleWidth() const {
    if (!ListViewSimResults) return 0;
    return ClientWidthForColumns(ListViewSimResults->WidthToShareFully(kColumnFractions, WholeValues()));
}

// ---- job mode -----------------------------------------------------------------------

void FormFileNameTagCoordinator::EnableControls(bool blnEnable) {
    try {
        // The list is hidden before its drawing is held and drawn again before
        // it is shown (a hidden widget whose drawing is held leaves its old
        // rows on screen).
        if (blnEnable) ListViewSimResults->setUpdatesEnabled(true);
        if (!mblnDropInProcess) ListViewSimResults->setVisible(blnEnable);
        if (!blnEnable) ListViewSimResults->setUpdatesEnabled(false);
        mcheckOverrideArtist.SetEnabled(blnEnable);
        TextOverrideArtist->setEnabled(blnEnable);
        mbuttonSimulate.SetEnabled(blnEnable);
        mcheckChangeFileName.SetEnabled(blnEnable);
        mcheckChangeID3v1Tag.SetEnabled(blnEnable);
        mcheckChangeID3v2Tag.SetEnabled(blnEnable);
        mbuttonApply.SetEnabled(blnEnable && m_results->rows() > 0);
        // The override tool can be opened during a job, its values not changed.
        EnableMassTaggingTool(blnEnable);
        UpdateProposedChangesTextBoxes(blnEnable);
        mbuttonStop.SetEnabled(!blnEnable);
        ::EnableMenus(this, blnEnable);
    } catch (...) {
        DisplayErrorMessage();
    }
}

void FormFileNameTagCoordinator::SetApplyEnabled(bool enabled) { mbuttonApply.SetEnabled(enabled); }

// ---- relays ---------------------------------------------------------------------------

void FormFileNameTagCoordinator::mnuEdit_Click(int Index) {
    SkinnedMenuToolWindow::mnuEdit_Click(Index);
    ResumeNext([&] { UpdateProposedChangesTextBoxes(true); });
    ResumeNext([&] { SetApplyEnabled(m_results->rows() > 0); });
}

void FormFileNameTagCoordinator::UpdateSkinControls() {
    try {
        mcheckOverrideArtist.Refresh();
        mcheckChangeFileName.Refresh();
        mcheckChangeID3v1Tag.Refresh();
        mcheckChangeID3v2Tag.Refresh();
    } catch (...) {
        DisplayErrorMessage();
    }
}

// ---- keys -------------------------------------------------------------------------------

void FormFileNameTagCoordinator::ProcessShortcutKeys(int KeyCode, int Shift) {
    auto click = [](clsCheckBox& check) { return [&check] { ResumeNext([&] { check.Click(); }); }; };
    RunAltKey(KeyCode, Shift,
              {// O ticks the box when it can and then moves to the text box (a focus
               // move to a box that is off does nothing).
               {'O', [] { return true; },
                [this] {
                    if (mcheckOverrideArtist.Enabled()) ResumeNext([&] { mcheckOverrideArtist.Click(); });
                    FocusByKey(TextOverrideArtist);
                }},
               // Both captions carry S: Simulate when it can run, else Stop.
               PressKey('S', mbuttonSimulate, [this] { BtnSimulate_Click(); }),
               PressKey('S', mbuttonStop, [this] { BtnStop_Click(); }),
               PressKey('M', mbuttonMassTagging, [this] { ResumeNext([&] { BtnMassTagging_Click(); }); }),
               PressKey('N', mcheckChangeFileName, click(mcheckChangeFileName)),
               // 1 and 2 of the main keyboard row.
               PressKey('1', mcheckChangeID3v1Tag, click(mcheckChangeID3v1Tag)),
               PressKey('2', mcheckChangeID3v2Tag, click(mcheckChangeID3v2Tag)),
               PressKey('P', mbuttonApply, [this] { BtnApply_Click(); }),
               FocusKey('K', TextTrack),
               FocusKey('L', TextAlbum),
               FocusKey('R', TextArtist),
               FocusKey('I', TextTitle),
               FocusKey('W', TextNewFileName)});
}

bool FormFileNameTagCoordinator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == CheckOverrideArtist && event->type() == QEvent::Shortcut) {
        ResumeNext([&] { ProcessShortcutKeys(79, ShiftBit::Alt); });
        return true;
    }
    return SkinnedToolWindow::eventFilter(watched, event);
}

// ---- close ------------------------------------------------------------------------------

void FormFileNameTagCoordinator::UnloadOwn() {
    // The override tool goes with the coordinator (it saves its own settings).
    ResumeNext([&] {
        if (IToolWindow* tool = WindowRegistry::Find(WindowNames::MassTagging)) tool->UnloadWindow();
    });
}

// ---- settings ---------------------------------------------------------------------------

FileNameTagCoordinatorSettings FormFileNameTagCoordinator::TakeFileNameTagCoordinatorSettings() const {
    FileNameTagCoordinatorSettings settings;
    settings.CheckChangeFileName = mcheckChangeFileName.Value() == 1;
    settings.CheckChangeID3v1Tag = mcheckChangeID3v1Tag.Value() == 1;
    settings.CheckChangeID3v2Tag = mcheckChangeID3v2Tag.Value() == 1;
    settings.ListViewSimResults = TakeListSort(ListViewSimResults);
    return settings;
}

void FormFileNameTagCoordinator::ShowFileNameTagCoordinatorSettings(const FileNameTagCoordinatorSettings& settings) {
    mcheckChangeFileName.SetValue(settings.CheckChangeFileName ? 1 : 0);
    mcheckChangeID3v1Tag.SetValue(settings.CheckChangeID3v1Tag ? 1 : 0);
    mcheckChangeID3v2Tag.SetValue(settings.CheckChangeID3v2Tag ? 1 : 0);
    UpdateSkinControls();
    ShowListSort(ListViewSimResults, settings.ListViewSimResults);
}

void FormFileNameTagCoordinator::ReadSettings() {
    // Nothing stored: the three boxes are ticked.
    FileNameTagCoordinatorSettings settings;
    ReadThenShow([&] { settings.Read(); }, [&] { ShowFileNameTagCoordinatorSettings(settings); });
}

void FormFileNameTagCoordinator::WriteSettings() { TakeFileNameTagCoordinatorSettings().Write(); }

void RegisterFileNameTagCoordinatorWindow() {
    WindowRegistry::SetFactory(WindowNames::Coordinator, [] { return new FormFileNameTagCoordinator; });
}
