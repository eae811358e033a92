/*
 * Builds and runs the scanning centre window: a folder tree and the results list in a splitter,
 * the include-subfolders box with Scan and Stop under the tree, a status line with indicators, and
 * a progress bar. Scans, playlist scans, drops and list-file loads each run as a long job. Scans
 * fill the shared FolderScan work list between InitialiseScan, which turns the controls off, and
 * ConcludeScan, which processes the work, sorts and turns them on again. The window flags
 * mblnDragInProcess and mblnDropInProcess are shared with the list and with EnableControls.
 * Closing this window unloads every other tool window and quits, asking first when the close comes
 * from outside.
 */
#include "scanning/ui/ScanningCentre.h"

#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/Help.h"
#include "foundation/ListFiles.h"
#include "foundation/LongJob.h"
#include "foundation/MessageUi.h"
#include "foundation/OptionRecords.h"
#include "scanning/engine/ScanningCentreOptions.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "foundation/ui/WindowPositions.h"
#include "foundation/SharedServices.h"
#include "foundation/Twips.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/engine/RowRefresh.h"
#include "scanning/engine/ScanResultsListFile.h"
#include "scanning/engine/SortIntoFolders.h"
#include "scanning/ui/ColumnSettingsDialog.h"
#include "scanning/ui/FileInfoDialog.h"
#include "scanning/ui/FolderTree.h"
#include "foundation/ui/ListColumns.h"
#include "shell/ui/ControlSettingsUi.h"
#include "scanning/ui/ScanResultsView.h"
#include "scanning/ui/WindowServices.h"
#include "shell/SkinScheme.h"
#include "shell/edit/ui/EditCommands.h"
#include "shell/menus/KeyboardState.h"
#include "shell/menus/ui/Menus.h"
#include "shell/start/StartProcedure.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/SkinController.h"
#include "shell/ui/PlainControls.h"
#include "shell/ui/SkinnedControlBuilder.h"
#include "shell/ui/SkinWidgets.h"
#include "shell/ui/Skins.h"
#include "shell/ui/Splitter.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>

namespace {

// ---- design layout (twips) ----------------------------------------------------
constexpr double kMargin = 120;
// Minimum height and width, in twips, passed to LoadToolWindow.
constexpr double kMinHeight = 5280;
constexpr double kMinWidth = 8000;
constexpr double kCheckLeft = 120, kCheckWidth = 2892, kCheckHeight = 252;
// Stop sits one button width plus a gap right of Scan: 120 + 1368 = 1488, and 1680 - 1488 leaves
// 192 twips between them.
constexpr double kScanLeft = 120, kStopLeft = 1680, kButtonWidth = 1368, kButtonHeight = 348;
constexpr double kTreeToCheck = 168;  // from the tree's bottom to the check box
constexpr double kCheckToButtons = 360;
// The tree's bottom to the check box is 168, the check box top to the buttons is 360, and a button
// is 348 high: 876 in all, so the buttons end 24 twips above the list's bottom.
constexpr double kRoomUnderTree = 900;  // the check box and the buttons
constexpr double kStatusFromBottom = 420;
constexpr double kStatusHeight = 270;
constexpr double kListToStatus = 90;
// The splitter is the window width less this. At 9000 twips it is 8304 wide.
constexpr double kWidthLessSplitter = 696;
// The bar's right edge sits 468 - 240 = 228 twips in from the window's right edge.
constexpr double kProgBarFromRight = 468;
constexpr double kProgBarWidth = 240;

// The filter is written as "description|pattern".
QString ScanResultsFilter() { return QStringLiteral("Scan Results (*.scn)|*.scn"); }

}  // namespace

// ---- load -----------------------------------------------------------------------

FormMP3ScanningCentre::FormMP3ScanningCentre(QWidget* parent)
    : SkinnedMenuToolWindow(WindowNames::ScanningCentre, parent),
      CommonDialogFile(this, QStringLiteral("CommonDialogFile")) {
    // Closing this window ends the program: it unloads the others itself.
    setAttribute(Qt::WA_QuitOnClose, true);
    // The results of a whole collection: any room serves it, so without a stored size the
    // window opens in the largest free part beside the launcher bar, as
    // large as it allows up to the size it has on a large screen.
    setProperty("longList", true);
    // Sized by its stored place alone.
    LoadToolWindow({.minHeight = kMinHeight, .minWidth = kMinWidth}, [&] {
        CommonDialogFile.Flags = Cdl::OFNFileMustExist | Cdl::OFNHideReadOnly | Cdl::OFNOverwritePrompt;  // 4102
        // Each load starts with an empty scan work list.
        m_scan->workList.clear();

        ResumeNext([&] {
            SplitterPanes->SetOrientation(0);
            SplitterPanes->SetChild1(FolderTreeview);
            SplitterPanes->SetChild2(ListViewScanResults);
            // The tree pane gets 40 percent of the splitter's width.
            SplitterPanes->SetSplitPercent(40);
            SplitterPanes->SetSplitterWidth(50);
            // The tree is never narrower than what stands under it: the Stop
            // button, and the include-subfolders box with its caption (the
            // list beside the tree would cover the caption's end).
            const int captionRight = std::max(CheckIncSubfolders->x() + CheckIncSubfolders->sizeHint().width(),
                                              LabelIncSubfolders->x() + LabelIncSubfolders->sizeHint().width());
            // The splitter starts at kMargin, so the caption's right edge is reduced by that
            // margin. Stop ends at 1680 + 1368 = 3048; a caption ending at 3300 twips gives
            // max(3048, 3180) = 3180.
            SplitterPanes->SetSplitterMinPos(
                static_cast<float>(std::max(kStopLeft + kButtonWidth, PixelsToTwipsX(captionRight) - kMargin)));
        });
        ResumeNext([&] { ReadSettings(); });
    });
    // Once the stored folder is restored, the Scan button's enabled state is brought in line with
    // it.
    ResumeNext([&] { FolderTreeview_SelectionChange(); });
}

FormMP3ScanningCentre::~FormMP3ScanningCentre() = default;

// Only the third system-menu image (index 2) is rewired. Its existing handlers are disconnected
// first, so the exit question replaces the default close instead of running beside it.
void FormMP3ScanningCentre::PrepareLoad() {
    if (SkinImage* close = ImageSystemMenu[2]) {
        disconnect(close, &SkinImage::Click, this, nullptr);
        connect(close, &SkinImage::Click, this, [this] { ResumeNext([&] { ImageSystemMenuClose_Click(); }); });
    }
}

// The results model and job host must exist before FolderScan, which takes them by reference, and
// before the view is given the model.
void FormMP3ScanningCentre::BuildControls() {
    FolderTreeview = new FolderTreeControl(this);
    m_results = new ScanResultsModel(this);
    m_host = std::make_unique<WindowJobHost>(this);
    m_scan = std::make_unique<FolderScan>(*m_results, *m_host, ScanningOptions());
    ListViewScanResults = new ScanResultsView(this);
    ListViewScanResults->setResultsModel(m_results);
    SplitterPanes = new ::Splitter(this);
    SplitterPanes->setObjectName(QStringLiteral("Splitter"));

    // The picture check box and buttons over their standard controls; the
    // layout puts them under the tree.
    const auto check = BuildSkinnedCheckBox(this, mcheckIncSubfolders, QStringLiteral("IncSubfolders"),
                                            {kCheckLeft, 0, kCheckWidth, kCheckHeight});
    CheckIncSubfolders = check.standard;
    ImageIncSubfolders = check.picture;
    LabelIncSubfolders = check.label;
    const auto scan = BuildSkinnedButton(this, mbuttonScan, QStringLiteral("Scan"),
                                         {kScanLeft, 0, kButtonWidth, kButtonHeight}, [this] { BtnScan_Click(); });
    BtnScan = scan.standard;
    ImageScan = scan.picture;
    LabelScan = scan.label;
    const auto stop = BuildSkinnedButton(this, mbuttonStop, QStringLiteral("Stop"),
                                         {kStopLeft, 0, kButtonWidth, kButtonHeight}, [this] { BtnStop_Click(); });
    BtnStop = stop.standard;
    ImageStop = stop.picture;
    LabelStop = stop.label;
    // Stop starts disabled; EnableControls always sets it to the opposite of Scan.
    mbuttonStop.SetEnabled(false);

    // The two indicators share one place: green in front while the list has
    // the focus, else red.
    BuildRedIndicatorAndProgBar();

    connect(FolderTreeview, &FolderTreeControl::SelectionChanged, this,
            [this] { ResumeNext([&] { FolderTreeview_SelectionChange(); }); });
    connect(SplitterPanes, &::Splitter::Resize, this, [this] { ResumeNext([&] { LayoutControls(); }); });

    // These lambdas tie the view's drag flag to this window's mblnDragInProcess, which the view's
    // drop filter reads.
    ListViewScanResults->dragInProcess = [this] { return mblnDragInProcess; };
    ListViewScanResults->setDragInProcess = [this](bool on) { mblnDragInProcess = on; };
    // The list's open action shows the file information; dropped files go to
    // ListViewScanResults_OLEDragDrop.
    WireList(ListViewScanResults, {.open = [this] { mnuActionsFileInfo_Click(); },
                                   .drop = [this](const QStringList& files) { ListViewScanResults_OLEDragDrop(files); },
                                   .sortsByColumn = true});

    SetEditControl(ListViewScanResults);
}

void FormMP3ScanningCentre::BuildMenus() {
    mnuFile = NewMenu("mnuFile");
    mnuFileOpen = AddMenuItem(mnuFile, "mnuFileOpen", [this] { mnuFileOpen_Click(); });
    mnuFileSave = AddMenuItem(mnuFile, "mnuFileSave", [this] { mnuFileSave_Click(); });
    AddFileExit();

    BuildActionsMenu();
    mnuActionsScanFromPlaylist =
        AddMenuItem(mnuActions, "mnuActionsScanFromPlaylist", [this] { mnuActionsScanFromPlaylist_Click(); });
    mnuActionsSortIntoFoldersMenu = NewMenu("mnuActionsSortIntoFoldersMenu");
    mnuActionsSortIntoFolders = mnuActions->addMenu(mnuActionsSortIntoFoldersMenu);
    mnuActionsSortIntoFolders->setObjectName(QStringLiteral("mnuActionsSortIntoFolders"));
    mnuActionsSortIntoFoldersByID3v1TagRoot = mnuActionsSortIntoFoldersMenu->addMenu(QString());
    mnuActionsSortIntoFoldersByID3v1TagRoot->setObjectName(QStringLiteral("mnuActionsSortIntoFoldersByID3v1TagRoot"));
    mnuActionsSortIntoFoldersByID3v2TagRoot = mnuActionsSortIntoFoldersMenu->addMenu(QString());
    mnuActionsSortIntoFoldersByID3v2TagRoot->setObjectName(QStringLiteral("mnuActionsSortIntoFoldersByID3v2TagRoot"));
    // One item per element of the fixed-size arrays. The index is captured by value, so each item
    // reports its own position to the click handler.
    for (size_t i = 0; i < mnuActionsSortIntoFoldersByID3v1Tag.size(); ++i) {
        const int index = static_cast<int>(i);
        mnuActionsSortIntoFoldersByID3v1Tag[i] =
            AddMenuItem(mnuActionsSortIntoFoldersByID3v1TagRoot, Indexed("mnuActionsSortIntoFoldersByID3v1Tag", index),
                        [this, index] { mnuActionsSortIntoFoldersByID3v1Tag_Click(index); });
    }
    for (size_t i = 0; i < mnuActionsSortIntoFoldersByID3v2Tag.size(); ++i) {
        const int index = static_cast<int>(i);
        mnuActionsSortIntoFoldersByID3v2Tag[i] =
            AddMenuItem(mnuActionsSortIntoFoldersByID3v2TagRoot, Indexed("mnuActionsSortIntoFoldersByID3v2Tag", index),
                        [this, index] { mnuActionsSortIntoFoldersByID3v2Tag_Click(index); });
    }
    mnuActions->addSeparator();
    mnuActionsCheckAll = AddMenuItem(mnuActions, "mnuActionsCheckAll", [this] { mnuActionsCheckAll_Click(); });
    mnuActionsUncheckAll = AddMenuItem(mnuActions, "mnuActionsUncheckAll", [this] { mnuActionsUncheckAll_Click(); });
    mnuActions->addSeparator();
    mnuActionsCustCols = AddMenuItem(mnuActions, "mnuActionsCustCols", [this] { mnuActionsCustCols_Click(); });

    // The shared menus' items: Tools opens the Options on this window's page.
    ConnectSharedMenus(this, [] { return 1; });
}

void FormMP3ScanningCentre::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        // The main window's menus show no keys.
        InitialiseSharedTexts(GetResourceString(ToolWindow(WindowNames::ScanningCentre).captionId), false);
        mnuFileOpen->setText(GetResourceString(TextId::Menu::Open));
        mnuFileSave->setText(GetResourceString(TextId::Menu::Save));
        mnuActionsScanFromPlaylist->setText(GetResourceString(TextId::Scan::ScanFromPlaylist));
        mnuActionsSortIntoFolders->setText(GetResourceString(TextId::Scan::SortIntoFolders));
        mnuActionsSortIntoFoldersByID3v1TagRoot->setTitle(GetResourceString(TextId::Scan::ByID3v1Tag));
        mnuActionsSortIntoFoldersByID3v2TagRoot->setTitle(GetResourceString(TextId::Scan::ByID3v2Tag));
        using namespace TextId::Scan;
        // Both tag submenus share these ten captions. The loops index the array by the menu
        // arrays' sizes, so neither menu array may hold more than ten items.
        static const int32_t kByItems[] = {ByArtist,   ByAlbum,      ByGenre,     ByYear, ByComment,
                                           ByComposer, ByOrigArtist, ByCopyright, ByURL,  ByEncodedBy};
        for (size_t i = 0; i < mnuActionsSortIntoFoldersByID3v1Tag.size(); ++i)
            mnuActionsSortIntoFoldersByID3v1Tag[i]->setText(GetResourceString(kByItems[i]));
        for (size_t i = 0; i < mnuActionsSortIntoFoldersByID3v2Tag.size(); ++i)
            mnuActionsSortIntoFoldersByID3v2Tag[i]->setText(GetResourceString(kByItems[i]));
        mnuActionsCheckAll->setText(GetResourceString(TextId::Menu::CheckAll));
        mnuActionsUncheckAll->setText(GetResourceString(TextId::Menu::UncheckAll));
        mnuActionsCustCols->setText(GetResourceString(TextId::Scan::CustomizeColumns));
        mcheckIncSubfolders.SetCaption(GetResourceString(TextId::Scan::IncludeSubfolders));
        mcheckIncSubfolders.SetToolTipText(GetResourceString(TextId::Scan::IncludeSubfoldersTip));
        mbuttonScan.SetCaption(GetResourceString(TextId::Scan::Scan));
        mbuttonScan.SetToolTipText(GetResourceString(TextId::Scan::ScanTip));
        mbuttonStop.SetCaption(GetResourceString(TextId::Common::Stop));
        mbuttonStop.SetToolTipText(GetResourceString(TextId::Common::StopTip));
        // The caption of the plain check box fits whatever the language.
        CheckIncSubfolders->resize(std::max(TwipsToPixelsX(kCheckWidth), CheckIncSubfolders->sizeHint().width()),
                                   CheckIncSubfolders->height());
    });
}

// ---- layout -----------------------------------------------------------------------

void FormMP3ScanningCentre::LayoutOwnControls() {
    // Sizes follow from the window in twips. With H = 6000 and top = 780, statusTop is 5580, the
    // list height is 5580 - 90 - 780 = 4710 and the tree height is 3810. The check box goes at 780
    // + 3810 + 168 = 4758 and the buttons at 5118.
    const double W = PixelsToTwipsX(width());
    const double H = PixelsToTwipsY(height());
    // The panes start under the menu bar, wherever the dressing put it.
    double top = 780;
    // The panes start 90 twips below the menu label's bottom edge; 780 is used when there is no
    // label.
    if (LabelMenu[0]) top = PixelsToTwipsY(LabelMenu[0]->geometry().bottom() + 1) + 90;
    const double statusTop = H - kStatusFromBottom;
    // Each height and width is clamped at zero, so a tiny window gives empty panes instead of
    // negative sizes.
    const double listHeight = std::max(0.0, statusTop - kListToStatus - top);
    const double treeHeight = std::max(0.0, listHeight - kRoomUnderTree);
    const double splitterWidth = std::max(0.0, W - kWidthLessSplitter);

    ResumeNext([&] {
        // The list and tree keep their x and width here. Only the splitter gets a full geometry,
        // and LayoutPass then places both panes inside it.
        ListViewScanResults->setGeometry(ListViewScanResults->x(), TwipsToPixelsY(top), ListViewScanResults->width(),
                                         TwipsToPixelsY(listHeight));
        FolderTreeview->setGeometry(TwipsToPixelsX(kMargin), TwipsToPixelsY(top), FolderTreeview->width(),
                                    TwipsToPixelsY(treeHeight));
        SplitterPanes->setGeometry(TwipsToPixelsX(kMargin), TwipsToPixelsY(top), TwipsToPixelsX(splitterWidth),
                                   TwipsToPixelsY(treeHeight));
        SplitterPanes->LayoutPass();
    });
    ResumeNext([&] {
        const float checkTop = static_cast<float>(top + treeHeight + kTreeToCheck);
        mcheckIncSubfolders.SetTop(checkTop);
        const float buttonsTop = checkTop + static_cast<float>(kCheckToButtons);
        mbuttonScan.SetTop(buttonsTop);
        mbuttonStop.SetTop(buttonsTop);
    });
    // Plain geometry from here on: nothing that can fail.
    if (ProgBar)
        ProgBar->setGeometry(TwipsToPixelsX(W - kProgBarFromRight), TwipsToPixelsY(top), TwipsToPixelsX(kProgBarWidth),
                             TwipsToPixelsY(listHeight));
    // The status text starts 240 twips right of the margin, leaving room for the indicators in
    // front of it.
    if (LabelStatusBar)
        LabelStatusBar->setGeometry(TwipsToPixelsX(kMargin) + TwipsToPixelsX(240), TwipsToPixelsY(statusTop),
                                    TwipsToPixelsX(W - kWidthLessSplitter - 240), TwipsToPixelsY(kStatusHeight));
    // The indicators lead the status line.
    const int x = TwipsToPixelsX(kMargin);
    // The indicator is centred in the status line's height. An 18-pixel line and a 10-pixel image
    // give an offset of 4.
    const int y = TwipsToPixelsY(statusTop) + (TwipsToPixelsY(kStatusHeight) - ImageRedIndicator->height()) / 2;
    ImageRedIndicator->move(x, y);
    if (ImageGreenIndicator) ImageGreenIndicator->move(x, y);
}

// ---- job mode -----------------------------------------------------------------------

void FormMP3ScanningCentre::EnableControls(bool blnEnable) {
    // Called with false when a job starts and true when it ends. Errors are shown rather than
    // passed on.
    try {
        mcheckIncSubfolders.SetEnabled(blnEnable);
        mbuttonScan.SetEnabled(blnEnable);
        // The list is hidden before its drawing is locked and drawn again
        // before it is shown: a widget whose drawing is locked leaves its
        // area unpainted when it is hidden, and old rows would stay on screen.
        if (blnEnable) ListViewScanResults->setUpdatesEnabled(true);
        // During a drop the list's visibility is left alone, so it stays on screen with only its
        // drawing locked.
        if (!mblnDropInProcess) ListViewScanResults->setVisible(blnEnable);
        if (!blnEnable) ListViewScanResults->setUpdatesEnabled(false);
        // The splitter, and so the tree, is hidden for as long as the job runs.
        SplitterPanes->setVisible(blnEnable);
        mbuttonStop.SetEnabled(!blnEnable);
        ::EnableMenus(this, blnEnable);
    } catch (...) {
        DisplayErrorMessage();
    }
}

// Gives an empty list when the view has not been built.
QList<int> FormMP3ScanningCentre::SelectedScanResultsRows() const {
    return ListViewScanResults ? ListViewScanResults->SelectedRows() : QList<int>();
}

// Gives zero when there is no model.
int64_t FormMP3ScanningCentre::ScanResultsCount() const { return m_results ? m_results->rows() : 0; }

void FormMP3ScanningCentre::SetScanButtonEnabled(bool enabled) { mbuttonScan.SetEnabled(enabled); }

void FormMP3ScanningCentre::SetScanResultsEnabled(bool enabled) { ListViewScanResults->setEnabled(enabled); }

// ---- folder tree and scan -------------------------------------------------------------

void FormMP3ScanningCentre::FolderTreeview_SelectionChange() {
    // "Desktop", in any letter case, counts as existing without a disk check. Any other name must
    // be non-empty and an existing folder.
    const QString folder = FolderTreeview->SelectedFolder();
    const bool exists = folder.compare(QLatin1String("Desktop"), Qt::CaseInsensitive) == 0 ||
                        (!folder.isEmpty() && FolderExists(folder));
    // Scan is also held off while scanning is inhibited or a process is running.
    mbuttonScan.SetEnabled(exists && !mblnInhibitScan && !mblnProcessRunning);
}

void FormMP3ScanningCentre::BtnScan_Click() {
    RunLongJob(this, {}, [&](JobHost&) {
        mblnScanInProgress = true;
        // The guard clears the flag when the job body ends, whether it returns or throws.
        const auto scanEnded = qScopeGuard([&] { mblnScanInProgress = false; });
        // The engine shows the status, checks the drive and runs the three
        // steps; the window's controls are off while it runs (the job's start
        // did that).
        ResumeNext([&] {
            m_scan->ScanFolder(FolderTreeview->SelectedFolder(), mcheckIncSubfolders.Value() == 1);
            // The engine's last scanned folder is copied so the window keeps it too.
            mstrLastScannedFolder = m_scan->mstrLastScannedFolder;
        });
        // The list's current sort is applied again, so new rows follow it.
        ResumeNext([&] { SortListIfSorted(ListViewScanResults); });
    });
}

// The controls are turned off before the engine prepares, so nothing can be clicked while the work
// list is built.
void FormMP3ScanningCentre::InitialiseScan() {
    WithTrail(QStringLiteral("InitialiseScan"), [&] {
        EnableControls(false);
        m_scan->InitialiseScan();
    });
}

// clearFirst decides whether the existing rows are replaced or kept. After processing, the sort is
// applied, the controls return and the status shows completion with zero progress.
void FormMP3ScanningCentre::ConcludeScan(bool clearFirst) {
    WithTrail(QStringLiteral("ConcludeScan"), [&] {
        // Rows are added while the list is hidden (or locked, for a drop).
        m_scan->ProcessFiles(clearFirst);
        SortListIfSorted(ListViewScanResults);
        EnableControls(true);
        ProgressIndication(this, GetResourceString(TextId::Scan::ScanComplete), false, QString(), 0);
    });
}

// ---- list files ---------------------------------------------------------------------

void FormMP3ScanningCentre::LoadScanResultsFile(const QString& path) {
    // The file is read through a list-file adapter over the model; a file that is not valid
    // reports the invalid-scan-results message.
    ScanResultsListFile list(*m_results);
    LoadTextFileToListView(list, path, GetResourceString(TextId::Common::InvalidScanResultsFile));
    SortListIfSorted(ListViewScanResults);
}

void FormMP3ScanningCentre::mnuFileOpen_Click() {
    // Cancelling the dialog returns before anything loads or is stored.
    RunLongJob(this, {}, [&](JobHost&) {
        // Nothing stored: the file dialog starts in the user's home folder.
        const QString folder = GetOptionSetting(QStringLiteral("Settings"), QStringLiteral("ScanResultsLocation"),
                                                QString(), SettingType::String)
                                   .toString();
        QString fileName;
        if (!DisplayCommonDialogOpen(CommonDialogFile, GetResourceString(TextId::Scan::LoadScanResults),
                                     ScanResultsFilter(), fileName, folder))
            return;
        ResumeNext([&] { LoadScanResultsFile(fileName); });
        // The chosen file's folder is stored as the start folder for later opens and saves.
        SaveOptionSetting(QStringLiteral("Settings"), QStringLiteral("ScanResultsLocation"), ParentFolder(fileName),
                          SettingType::String);
    });
}

void FormMP3ScanningCentre::mnuFileSave_Click() {
    // The chooser lambda assigns to chosen, so its path is still available after the save. The
    // location is stored only when the save succeeded.
    RunLongJob(this, {.needsScanResults = true}, [&](JobHost&) {
        CommonDialogFile.InitDir = GetOptionSetting(QStringLiteral("Settings"), QStringLiteral("ScanResultsLocation"),
                                                    QString(), SettingType::String)
                                       .toString();
        CommonDialogFile.DialogTitle = GetResourceString(TextId::Common::SaveScanResults);
        CommonDialogFile.Filter = ScanResultsFilter();
        ChosenFile chosen;
        const ScanResultsListFile list(*m_results);
        const bool saved = SaveListViewToTextFile(
            list, [&] { return chosen = CommonDialogFile.ChooseSavePath(); },
            GetResourceString(TextId::Common::NoScanResultsToSave), Preferences().blnUseRecycleBin);
        if (saved)
            SaveOptionSetting(QStringLiteral("Settings"), QStringLiteral("ScanResultsLocation"),
                              ParentFolder(chosen.path), SettingType::String);
    });
}

// ---- drop -----------------------------------------------------------------------------

void FormMP3ScanningCentre::ListViewScanResults_OLEDragDrop(const QStringList& paths) {
    // An empty drop does nothing, and no flag is raised for it.
    if (paths.isEmpty()) return;
    // The list stays visible while dropped files are processed.
    mblnDropInProcess = true;
    // The guard clears the flag when this function returns, so the flag covers the whole job,
    // early returns included.
    const auto dropEnded = qScopeGuard([&] { mblnDropInProcess = false; });
    RunLongJob(this, {}, [&](JobHost&) {
        // A single file ending in .scn, in any letter case, is loaded as saved results. Two .scn
        // files dropped together are scanned like any other files.
        if (paths.size() == 1 &&
            QFileInfo(paths.front()).suffix().compare(QLatin1String("scn"), Qt::CaseInsensitive) == 0) {
            ResumeNext([&] { LoadScanResultsFile(paths.front()); });
            return;
        }
        ResumeNext([&] { InitialiseScan(); });
        ResumeNext([&] {
            // Every dropped file is taken, in its order (no 16-bit limit).
            std::vector<FolderListEntry>& work = m_scan->workList;
            work.clear();
            work.reserve(static_cast<size_t>(paths.size()));
            // Each path becomes a folder-and-name entry for the engine.
            for (const QString& path : paths) work.push_back(FolderListEntry{ParentFolder(path), FileNamePart(path)});
        });
        // Dropped files are always added to the rows already there.
        ResumeNext([&] { ConcludeScan(false); });
    });
}

// ---- actions ----------------------------------------------------------------------------

void FormMP3ScanningCentre::ActionsMenuRootSelect() {
    // Sort, Check all and Uncheck all need at least one row. File info and Play need a selected
    // row whose file still exists on disk.
    WithTrail(QStringLiteral("ActionsMenuRootSelect"), [&] {
        const bool hasRows = m_results->rows() > 0;
        mnuActionsSortIntoFolders->setEnabled(hasRows);
        mnuActionsCheckAll->setEnabled(hasRows);
        mnuActionsUncheckAll->setEnabled(hasRows);
        bool fileThere = false;
        if (ListItemSelected(ListViewScanResults))
            fileThere = FileExists(m_results->fullPath(ListViewScanResults->currentIndex().row()));
        mnuActionsFileInfo->setEnabled(fileThere);
        mnuActionsPlay->setEnabled(fileThere);
    });
}

void FormMP3ScanningCentre::mnuActionsFileInfo_Click() {
    if (!ListItemSelected(ListViewScanResults)) return;
    // The row is taken before the dialog opens, so the refresh afterwards updates the same row.
    const int row = ListViewScanResults->currentIndex().row();
    const QString path = m_results->fullPath(row);
    bool shown = false;
    ResumeNext([&] { shown = DisplayFileInfoDialog(path); });
    // The row is refreshed only when the dialog reports it was shown.
    if (shown) ResumeNext([&] { UpdateScanResult(row); });
}

void FormMP3ScanningCentre::UpdateScanResult(int row) {
    // Rows out of range are ignored, for example a row removed while the dialog was open.
    if (row < 0 || row >= m_results->rows()) return;
    ::UpdateScanResult(*m_results, row);
}

void FormMP3ScanningCentre::mnuActionsPlay_Click() {
    if (!ListItemSelected(ListViewScanResults)) return;
    OpenOrShowWhere(m_results->fullPath(ListViewScanResults->currentIndex().row()), this);
}

// Runs like a scan, but the work list comes from the playlist's entries. Whether old rows are
// cleared follows the blnClearResults option, whereas a drop always appends.
void FormMP3ScanningCentre::mnuActionsScanFromPlaylist_Click() {
    RunLongJob(this, {}, [&](JobHost&) {
        QString playlist;
        bool chosen = false;
        ResumeNext([&] {
            chosen = DisplayCommonDialogOpen(CommonDialogFile, GetResourceString(TextId::Scan::ScanPlaylist),
                                             QStringLiteral("Playlist Files (*.m3u,*.pls,*.b4s)|*.m3u;*.pls;*.b4s"),
                                             playlist, QString());
        });
        if (!chosen) return;
        QStringList entries;
        int32_t format = kNotAPlaylist;
        ResumeNext([&] { format = ReadPlaylistEntries(playlist, entries); });
        // A file not recognised as a playlist gets a warning, and nothing is scanned.
        if (format == kNotAPlaylist) {
            ResumeNext([&] {
                MsgBox(GetResourceString(TextId::Scan::InvalidPlaylistFileText), Mb::OKOnly | Mb::Exclamation,
                       GetResourceString(TextId::Scan::InvalidPlaylistFile));
            });
            return;
        }
        ResumeNext([&] { InitialiseScan(); });
        ResumeNext([&] {
            std::vector<FolderListEntry>& work = m_scan->workList;
            work.clear();
            work.reserve(static_cast<size_t>(entries.size()));
            for (const QString& entry : entries) {
                // Once a stop is requested, no more entries are added; the entries already in the
                // list are still processed by ConcludeScan.
                if (mblnStopAll) break;
                // Relative entries come already joined to the playlist's folder.
                work.push_back(FolderListEntry{ParentFolder(entry), FileNamePart(entry)});
            }
        });
        ResumeNext([&] { ConcludeScan(ScanningOptions().blnClearResults); });
    });
}

void FormMP3ScanningCentre::mnuActionsCheckAll_Click() { m_results->setAllChecked(true); }

void FormMP3ScanningCentre::mnuActionsUncheckAll_Click() { m_results->setAllChecked(false); }

// The column dialog runs modally against the results list.
void FormMP3ScanningCentre::mnuActionsCustCols_Click() {
    DialogColumnSettings dialog(this);
    dialog.InitiateDialog(ListViewScanResults);
    dialog.exec();
}

void FormMP3ScanningCentre::mnuActionsSortIntoFoldersByID3v1Tag_Click(int Index) {
    // A negative column means the item maps to no column, and nothing happens.
    const int column = SortColumnForID3v1Item(Index);
    if (column >= 0) SortIntoFolders(column);
}

void FormMP3ScanningCentre::mnuActionsSortIntoFoldersByID3v2Tag_Click(int Index) {
    const int column = SortColumnForID3v2Item(Index);
    if (column >= 0) SortIntoFolders(column);
}

void FormMP3ScanningCentre::SortIntoFolders(int column) {
    RunLongJob(this, {}, [&](JobHost& job) {
        QString destination;
        ResumeNext(
            [&] { destination = BrowseForFolder(this, GetResourceString(TextId::Scan::SortDestinationPrompt)); });
        // Only the checked rows are moved; the rows keep their cells.
        if (!destination.isEmpty()) ResumeNext([&] { ::SortIntoFolders(*m_results, column, destination, job); });
    });
}

// ---- relays ---------------------------------------------------------------------------

void FormMP3ScanningCentre::mnuEdit_Click(int Index) {
    try {
        // The selected edit command is applied to the results list; any error is shown rather than
        // passed on.
        EditMenuItemSelect(Index, ListViewScanResults);
    } catch (...) {
        DisplayErrorMessage();
    }
}

void FormMP3ScanningCentre::mnuFileExit_Click() {
    try {
        // Clearing the flag keeps QueryUnload from asking a second time, since choosing Exit is
        // already the answer.
        m_closeFromPlatform = false;
        close();
    } catch (...) {
        DisplayErrorMessage();
    }
}

// ---- keys -------------------------------------------------------------------------------

void FormMP3ScanningCentre::ProcessShortcutKeys(int KeyCode, int Shift) {
    RunAltKey(KeyCode, Shift,
              {// Both captions carry S: Scan when it can run, else Stop.
               PressKey('S', mbuttonScan, [this] { BtnScan_Click(); }),
               PressKey('S', mbuttonStop, [this] { BtnStop_Click(); }),
               PressKey('I', mcheckIncSubfolders, [this] { ResumeNext([&] { mcheckIncSubfolders.Click(); }); })});
}

// ---- close and shutdown -----------------------------------------------------------------

void FormMP3ScanningCentre::ImageSystemMenuClose_Click() {
    // Only a Yes answer continues. The flag is cleared so QueryUnload does not ask again, and the
    // close then goes through the skin's system-menu item 2.
    if (MsgBox(GetResourceString(TextId::Common::ExitQuestion), Mb::YesNo | Mb::Exclamation | Mb::DefaultButton1,
               GetResourceString(TextId::Common::ExitProgram)) != Mb::Yes)
        return;
    m_closeFromPlatform = false;
    if (clsSkin* skin = Skin()) skin->ImageSystemMenu_Click(2);
}

void FormMP3ScanningCentre::CloseFromWindowMenu() {
    // The flag makes QueryUnload ask. It is reset once close returns, whether or not the close was
    // cancelled.
    m_closeFromPlatform = true;
    close();
    m_closeFromPlatform = false;
}

void FormMP3ScanningCentre::closeEvent(QCloseEvent* event) {
    // A spontaneous event, one coming from the window system, counts as a close from the platform.
    // The flag is reset after the base handler, so later closes from the program do not ask.
    if (event->spontaneous()) m_closeFromPlatform = true;
    SkinnedToolWindow::closeEvent(event);
    m_closeFromPlatform = false;
}

// The base class may cancel first; if it does, nothing is asked. Otherwise only closes from the
// platform ask, and No cancels.
void FormMP3ScanningCentre::QueryUnload(bool& cancel) {
    SkinnedToolWindow::QueryUnload(cancel);
    if (cancel) return;
    if (m_closeFromPlatform && MsgBox(GetResourceString(TextId::Common::ExitQuestion), Mb::YesNo,
                                      GetResourceString(TextId::Common::ExitProgram)) == Mb::No)
        cancel = true;
}

// The window states are saved first, while the other windows are still loaded. Then every other
// window is unloaded, the ID3v2 support is ended, the splitter's panes are detached, and the
// application quits.
void FormMP3ScanningCentre::UnloadOwn() {
    // Which tool windows are open, for the next start (with RetainWindows on).
    ResumeNext([] {
        SaveWindowStates([](const QString& name) {
            IToolWindow* tool = WindowRegistry::Find(name);
            if (!tool) return false;
            // The coordinator keeps the override tool loaded but hidden: only
            // a window the user has open counts.
            if (name == WindowNames::MassTagging) {
                auto* window = dynamic_cast<QWidget*>(tool);
                return window && window->isVisible();
            }
            return true;
        });
    });
    // Every other window, hidden ones included; each saves its own settings.
    for (IToolWindow* window : WindowRegistry::Loaded()) {
        if (window == this) continue;
        // A window may take another with it when it unloads (the coordinator
        // its override tool): that one is gone, and may be freed already.
        const std::vector<IToolWindow*> loaded = WindowRegistry::Loaded();
        if (std::find(loaded.begin(), loaded.end(), window) == loaded.end()) continue;
        ResumeNext([&] { window->UnloadWindow(); });
    }
    ResumeNext([] { TerminateID3v2Class(); });
    ResumeNext([&] {
        SplitterPanes->SetChild1(nullptr);
        SplitterPanes->SetChild2(nullptr);
    });
    // With the main window gone the program ends.
    QCoreApplication::quit();
}

// ---- settings ---------------------------------------------------------------------------

ScanningCentreSettings FormMP3ScanningCentre::TakeScanningCentreSettings() const {
    // Takes a snapshot of what the window shows now: folder, check box, list sort and columns.
    ScanningCentreSettings settings;
    settings.SelectedFolder = FolderTreeview->SelectedFolder();
    settings.CheckIncSubfolders = mcheckIncSubfolders.Value() != 0;
    settings.ListViewScanResultsSort = TakeListSort(ListViewScanResults);
    settings.ListViewScanResultsColumns = TakeListColumns(ListViewScanResults);
    return settings;
}

void FormMP3ScanningCentre::ShowScanningCentreSettings(const ScanningCentreSettings& settings) {
    FolderTreeview->SetSelectedFolder(settings.SelectedFolder);
    mcheckIncSubfolders.SetValue(settings.CheckIncSubfolders ? 1 : 0);
    ShowListSort(ListViewScanResults, settings.ListViewScanResultsSort);
    ShowListColumns(ListViewScanResults, settings.ListViewScanResultsColumns);
}

void FormMP3ScanningCentre::ReadSettings() {
    ScanningCentreSettings settings = TakeScanningCentreSettings();
    // Columns not read keep their width.
    settings.ListViewScanResultsColumns.Widths.clear();
    // Values are read for the model's column count and then shown. Fields the read leaves alone
    // keep the snapshot's current values.
    ReadThenShow([&] { settings.Read(m_results->columnCount()); }, [&] { ShowScanningCentreSettings(settings); });
}

// Writes what the window shows at the moment of the call.
void FormMP3ScanningCentre::WriteSettings() { TakeScanningCentreSettings().Write(); }

void RegisterScanningCentreWindow() {
    // Registers a factory that creates this window when the registry needs it.
    WindowRegistry::SetFactory(WindowNames::ScanningCentre, [] { return new FormMP3ScanningCentre; });
}
