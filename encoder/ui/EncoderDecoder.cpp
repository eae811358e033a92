/*
 * Keeps a list of audio files and converts the checked rows, or the selected row, to MP3 or WAV by
 * handing them to m_converter inside a long job. Rows come from the Open dialog, from dropped
 * paths, or from the checked rows of the scan results, which replace the list. Controls are built
 * in twips and laid out again on each resize, the three right-hand buttons measured from the right
 * edge. While a job runs, EnableControls(false) leaves only Stop enabled and hides the list. Stop
 * works through mblnStopAll, m_stopPressed and m_converting; Converting() keeps m_converting true
 * only while LAME runs, and it resets m_stopPressed.
 */
#include "encoder/ui/EncoderDecoder.h"

#include "encoder/ConversionBatch.h"
#include "encoder/EncoderFileListModel.h"
#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/Help.h"
#include "foundation/LongJob.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "encoder/EncoderOptions.h"
#include "foundation/OptionRecords.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SharedServices.h"
#include "foundation/Twips.h"
#include "foundation/SettingsStore.h"
#include "foundation/ControlSettings.h"
#include "encoder/EncoderWindowSettings.h"
#include "shell/ui/ControlSettingsUi.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/engine/ScanResultsSource.h"
#include "scanning/ui/FileInfoDialog.h"
#include "shell/edit/ui/EditCommands.h"
#include "shell/menus/KeyboardState.h"
#include "shell/menus/ui/Menus.h"
#include "shell/menus/ui/OptionDialogs.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/SkinnedControlBuilder.h"
#include "shell/ui/SkinWidgets.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>

namespace {

// ---- design layout (twips): built 9108 x 6060, never below 8196 x 5280 ----
constexpr double kBuiltWidth = 9108, kBuiltHeight = 6060;
constexpr double kMinHeight = 5280, kMinWidth = 8196;
constexpr double kLeft = 120, kButtonTop = 480, kButtonHeight = 348;
// Read is wider than the other buttons: it spans 120 to 2652, and Stop starts 108 twips later at
// 2760.
constexpr double kReadWidth = 2532, kStopLeft = 2760, kButtonWidth = 1128;
constexpr double kListTop = 960;

// Compares the text after the last dot of the file-name part, ignoring case: "Song.MP3" matches
// "mp3", and "a.b.wav" matches "wav". A name with no dot, or whose only dot comes first (".mp3"),
// has no extension and never matches.
bool HasExtension(const QString& fileName, const char* extension) {
    const QString name = FileNamePart(fileName);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && name.mid(dot + 1).compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

QString Text(int32_t id) { return GetResourceString(id); }

}  // namespace

// ---- the list control ----------------------------------------------------------

EncoderFileListView::EncoderFileListView(QWidget* parent) : ResultsListView(QStringLiteral("ListViewFiles"), parent) {
    // Files can be dropped onto the list, but its rows cannot be dragged out.
    setDragDropMode(QAbstractItemView::DropOnly);
    setProperty("Checkboxes", true);
    AcceptFileDrops();
    // Folders differ late: a long cell keeps its start and its end and loses
    // its middle (the tool tip shows it whole).
    setTextElideMode(Qt::ElideMiddle);
}

// ---- load -------------------------------------------------------------------------

FormEncoderDecoder::FormEncoderDecoder(QWidget* parent)
    : SkinnedMenuToolWindow(WindowNames::EncoderDecoder, parent),
      CommonDialogFile(this, QStringLiteral("CommonDialogFile")) {
    // A list of paths: any room serves it, so without a stored size the
    // window opens in the largest free part beside the launcher bar, as
    // large as it allows up to the size it has on a large screen.
    setProperty("longList", true);
    // The window is never made smaller than 8196 x 5280 twips. The load step sets the Open
    // dialog's flags, and multiselect is among them, which is why mnuFileOpen_Click has to split
    // the returned name.
    LoadToolWindow(
        {.minHeight = kMinHeight, .minWidth = kMinWidth, .builtWidth = kBuiltWidth, .builtHeight = kBuiltHeight}, [&] {
            CommonDialogFile.Flags = Cdl::OFNExplorer | Cdl::OFNAllowMultiselect | Cdl::OFNFileMustExist |
                                     Cdl::OFNHideReadOnly | Cdl::OFNOverwritePrompt;  // 528902
            ResumeNext([&] { ReadSettings(); });
        });
    // Runs after loading so that Encode All and Decode All start disabled while the list is still
    // empty.
    ResumeNext([&] { EnableControls(true); });
}

FormEncoderDecoder::~FormEncoderDecoder() = default;

void FormEncoderDecoder::BuildControls() {
    // The model comes first because the view takes it at once and the button and list callbacks
    // read its row count.
    m_files = new EncoderFileListModel(this);
    ListViewFiles = new EncoderFileListView(this);
    ListViewFiles->setModel(m_files);

    const auto read = BuildSkinnedButton(this, mbuttonRead, QStringLiteral("Read"),
                                         {kLeft, kButtonTop, kReadWidth, kButtonHeight}, [this] { BtnRead_Click(); });
    BtnRead = read.standard;
    const auto stop =
        BuildSkinnedButton(this, mbuttonStop, QStringLiteral("Stop"),
                           {kStopLeft, kButtonTop, kButtonWidth, kButtonHeight}, [this] { BtnStop_Click(); });
    BtnStop = stop.standard;
    const auto encode =
        BuildSkinnedButton(this, mbuttonEncodeAll, QStringLiteral("EncodeAll"),
                           {4920, kButtonTop, kButtonWidth, kButtonHeight}, [this] { BtnEncodeAll_Click(); });
    BtnEncodeAll = encode.standard;
    const auto decode =
        BuildSkinnedButton(this, mbuttonDecodeAll, QStringLiteral("DecodeAll"),
                           {6120, kButtonTop, kButtonWidth, kButtonHeight}, [this] { BtnDecodeAll_Click(); });
    BtnDecodeAll = decode.standard;
    const auto rip = BuildSkinnedButton(this, mbuttonRipCD, QStringLiteral("RipCD"),
                                        {7320, kButtonTop, kButtonWidth, kButtonHeight}, [this] { BtnRipCD_Click(); });
    BtnRipCD = rip.standard;
    // Stop stays disabled until a job starts (see EnableControls).
    mbuttonStop.SetEnabled(false);

    BuildRedIndicatorAndProgBar();

    // Double-clicking a row opens File Info, and dropped paths go through
    // ListViewFiles_OLEDragDrop, which adds them inside a long job.
    WireList(ListViewFiles, {.hasRows = [this] { return m_files->rows() > 0; },
                             .open = [this] { mnuActionsFileInfo_Click(); },
                             .drop = [this](const QStringList& files) { ListViewFiles_OLEDragDrop(files); },
                             .sortsByColumn = true});
    SetEditControl(ListViewFiles);
}

void FormEncoderDecoder::BuildMenus() {
    mnuFile = NewMenu("mnuFile");
    mnuFileOpen = AddMenuItem(mnuFile, "mnuFileOpen", [this] { mnuFileOpen_Click(); });
    AddFileExit();

    BuildActionsMenu();
    mnuActionsEncode = AddMenuItem(mnuActions, "mnuActionsEncode", [this] { mnuActionsEncode_Click(); });
    mnuActionsDecode = AddMenuItem(mnuActions, "mnuActionsDecode", [this] { mnuActionsDecode_Click(); });
    mnuActions->addSeparator();
    mnuActionsEncodeAll = AddMenuItem(mnuActions, "mnuActionsEncodeAll", [this] { BtnEncodeAll_Click(); });
    mnuActionsDecodeAll = AddMenuItem(mnuActions, "mnuActionsDecodeAll", [this] { BtnDecodeAll_Click(); });
    mnuActions->addSeparator();
    mnuActionsRipCD = AddMenuItem(mnuActions, "mnuActionsRipCD", [this] { BtnRipCD_Click(); });
    mnuActions->addSeparator();
    mnuActionsCheckAll = AddMenuItem(mnuActions, "mnuActionsCheckAll", [this] { mnuActionsCheckAll_Click(); });
    mnuActionsUncheckAll = AddMenuItem(mnuActions, "mnuActionsUncheckAll", [this] { mnuActionsUncheckAll_Click(); });

    // Paste is built hidden: no row is ever pasted into the list.
    if (mnuEdit[EditItem::Paste]) mnuEdit[EditItem::Paste]->setVisible(false);
    // This window's own item in the Tools menu.
    if (mnuTools[ToolsItem::EncoderDecoder]) mnuTools[ToolsItem::EncoderDecoder]->setEnabled(false);
    // The Tools menu's Options opens the Encoder Decoder Options dialog.
    ConnectSharedMenus(this, [] { return kEncoderDecoderOptionsPage; });
}

void FormEncoderDecoder::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        using namespace TextId::Encoder;
        InitialiseSharedTexts(Text(TextId::Encoder::Caption));
        // The text after the tab shows the shortcut next to the menu item.
        mnuFileOpen->setText(Text(TextId::Menu::Open) + QStringLiteral("\tCtrl+O"));
        mnuActionsEncode->setText(Text(EncodeToMP3));
        mnuActionsDecode->setText(Text(DecodeToWAV));
        mnuActionsEncodeAll->setText(Text(EncodeAllToMP3));
        mnuActionsDecodeAll->setText(Text(DecodeAllToWAV));
        mnuActionsRipCD->setText(Text(RipCD));
        mnuActionsCheckAll->setText(Text(TextId::Menu::CheckAll));
        mnuActionsUncheckAll->setText(Text(TextId::Menu::UncheckAll));
        mbuttonRead.SetCaption(Text(ReadScanResults));
        mbuttonRead.SetToolTipText(Text(ReadScanResultsTip));
        mbuttonStop.SetCaption(Text(TextId::Common::Stop));
        mbuttonStop.SetToolTipText(Text(TextId::Common::StopTip));
        mbuttonEncodeAll.SetCaption(Text(EncodeAll));
        mbuttonEncodeAll.SetToolTipText(Text(EncodeAllTip));
        mbuttonDecodeAll.SetCaption(Text(DecodeAll));
        mbuttonDecodeAll.SetToolTipText(Text(DecodeAllTip));
        mbuttonRipCD.SetCaption(Text(RipCD));
        mbuttonRipCD.SetToolTipText(Text(RipCDTip));
        // The Alt keys act through ProcessShortcutKeys alone: a button's own
        // access key would press it a second time (and Alt+E, the Edit menu's
        // key, would start a batch as well).
        for (QPushButton* b : {BtnRead, BtnStop, BtnEncodeAll, BtnDecodeAll, BtnRipCD}) b->setShortcut(QKeySequence());
    });
}

// ---- layout -----------------------------------------------------------------------

void FormEncoderDecoder::LayoutOwnControls() {
    // From here on every position is in design twips, the same units as the constants above.
    const double W = PixelsToTwipsX(width());
    const double H = PixelsToTwipsY(height());
    // Everything stands under the menu bar, wherever the dressing put it.
    const double shift = BodyTop(kButtonTop, 90) - kButtonTop;
    const double buttonTop = kButtonTop + shift;
    const double listTop = kListTop + shift;
    ResumeNext([&] {
        for (clsButton* b : {&mbuttonRead, &mbuttonStop, &mbuttonEncodeAll, &mbuttonDecodeAll, &mbuttonRipCD})
            b->SetTop(static_cast<float>(buttonTop));
        // The three right-hand buttons keep their distance from the right edge.
        mbuttonEncodeAll.SetLeft(static_cast<float>(W - 4188));
        mbuttonDecodeAll.SetLeft(static_cast<float>(W - 2988));
        mbuttonRipCD.SetLeft(static_cast<float>(W - 1788));
    });
    // At the built size of 9108 x 6060 with no shift, the list is 8412 x 4572 twips, starting at
    // (120, 960).
    ResumeNext([&] { PlaceTwips(ListViewFiles, kLeft, listTop, W - 696, H - 1488 - shift); });
    PlaceJobFoot(W, H, W - 468, buttonTop, H - 1008 - shift);
    // Runs after the list is placed because ResizeColumns reads the list's new width.
    ResumeNext([&] { ResizeColumns(); });
}

void FormEncoderDecoder::ResizeColumns() {
    WithTrail(QStringLiteral("ResizeColumns"), [&] {
        // Keeps 300 twips free, never going below 0, and splits the rest 30/40/30 over the first
        // three columns. A list of 8412 twips leaves 8112, so the columns get 2433.6, 3244.8 and
        // 2433.6 twips.
        const double room = std::max(0.0, PixelsToTwipsX(ListViewFiles->width()) - 300);
        QHeaderView* header = ListViewFiles->header();
        const double fractions[] = {0.3, 0.4, 0.3};
        for (int c = 0; c < 3; ++c) header->resizeSection(c, TwipsToPixelsX(room * fractions[c]));
    });
}

// ---- job mode ---------------------------------------------------------------------

void FormEncoderDecoder::EnableControls(bool blnEnable) {
    // false means job mode: everything but Stop is disabled, and the list is hidden. true enables
    // Encode All and Decode All only when the list has rows. Any exception is shown with
    // DisplayErrorMessage and does not reach the caller.
    try {
        mbuttonRead.SetEnabled(blnEnable);
        mbuttonRipCD.SetEnabled(blnEnable);
        mbuttonEncodeAll.SetEnabled(blnEnable && m_files->rows() > 0);
        mbuttonDecodeAll.SetEnabled(blnEnable && m_files->rows() > 0);
        mbuttonStop.SetEnabled(!blnEnable);
        // Hidden before its drawing is held, drawn again before it shows.
        if (blnEnable) ListViewFiles->setUpdatesEnabled(true);
        ListViewFiles->setVisible(blnEnable);
        if (!blnEnable) ListViewFiles->setUpdatesEnabled(false);
        ::EnableMenus(this, blnEnable);
    } catch (...) {
        DisplayErrorMessage();
    }
}

void FormEncoderDecoder::UpdateBatchButtons() {
    // While a job runs, the buttons keep the state that job mode gave them.
    if (mblnProcessRunning) return;
    mbuttonEncodeAll.SetEnabled(m_files->rows() > 0);
    mbuttonDecodeAll.SetEnabled(m_files->rows() > 0);
}

void FormEncoderDecoder::BtnStop_Click() {
    // The user's second Stop while LAME works ends LAME now.  The first one
    // lets the files at work finish, also when a check (Cancel in one of its
    // boxes) has already set the stop flag.
    if (m_stopPressed && m_converting) m_converter.mblnEndNow = true;
    // This is set only after the test above, so the first press never sets mblnEndNow.
    m_stopPressed = true;
    // This is the flag that the job loops (AddPaths, BtnRead_Click) and the batch outcome check.
    mblnStopAll = true;
}

// The guard lives as long as the caller's local variable, so m_converting falls back to false when
// that scope ends, and also when an exception leaves it. Clearing m_stopPressed here stops a Stop
// from an earlier job from counting as the first press.
QScopeGuard<std::function<void()>> FormEncoderDecoder::Converting() {
    m_converting = true;
    m_stopPressed = false;
    return qScopeGuard(std::function<void()>([this] { m_converting = false; }));
}

// ---- conversions ------------------------------------------------------------------

void FormEncoderDecoder::RunBatch(ConversionMode mode) {
    const bool encoding = mode == ConversionMode::Encode;
    using namespace TextId::Encoder;
    RunLongJob(this, {}, [&](JobHost& job) {
        // Nothing is converted unless the user answers OK to the warning.
        const int answer = MsgBox(Text(ProcessMayTakeLong), Mb::OKCancel | Mb::Information,
                                  Text(encoding ? EncodeBatch : DecodeBatch));
        if (answer != Mb::OK) return;
        const int checked = m_files->checkedCount();
        // The total counts every checked row, including the ones skipped below for already being
        // of the target type. The same count goes to RunConversionBatch.
        if (checked > 0) job.ShowProgress(0, checked);
        if (!encoding) m_converter.mlngNotifyAnswer = 0;
        m_converter.StartRun();
        // The checked rows not yet of the target type, in list order.
        std::vector<BatchFile> files;
        for (int row = 0; row < m_files->rows(); ++row) {
            const EncoderFileRow file = m_files->row(row);
            // When encoding, a checked "x.mp3" is left out; when decoding, "y.wav" is. A checked
            // ".mp2" file is converted in either mode.
            if (file.checked && !HasExtension(file.fileName, encoding ? "mp3" : "wav"))
                files.push_back({file.fileName, file.folder});
        }
        // The options as they stand when the batch starts serve every file.
        const EncoderDecoderOptions options = EncoderOptions();
        // Like the options, this setting is read once and applies to the whole batch.
        const bool useRecycleBin = Preferences().blnUseRecycleBin;
        const auto converting = Converting();
        const BatchOutcome outcome =
            RunConversionBatch(m_converter, job, files, mode, !encoding, options, useRecycleBin, checked);
        // The order of these checks decides which message wins: nothing converted, then a user
        // stop, then failures, then sources kept. A stopped batch with failures therefore reports
        // only the interruption.
        if (!outcome.processed) {
            job.ShowResult(Text(encoding ? AlreadyMP3 : AlreadyWAV), true, QString());
        } else if (mblnStopAll) {
            job.ShowStatus(Text(encoding ? EncodingInterruptedByUser : DecodingInterruptedByUser));
        } else if (outcome.failures > 0) {
            // The number of failed files is appended straight after the message text, and the list
            // of kept sources goes with it.
            job.ShowResult(
                Text(encoding ? EncodingEndedFailed : DecodingEndedFailed) + QString::number(outcome.failures), true,
                m_converter.SourcesKeptText());
        } else if (!m_converter.sourcesKept.empty()) {
            // Converted, but not every source could go as the options asked:
            // not complete.
            job.ShowResult(Text(encoding ? EncodingEndedSourcesKept : DecodingEndedSourcesKept) +
                               QString::number(m_converter.sourcesKept.size()),
                           true, m_converter.SourcesKeptText());
        } else {
            job.ReportComplete(Text(encoding ? EncodingComplete : DecodingComplete));
        }
    });
}

// Converts only the selected row, so with no valid selection nothing starts. The row is not
// checked against the target type here; ActionsMenuRootSelect disables the matching menu item
// instead.
void FormEncoderDecoder::RunSelected(ConversionMode mode) {
    const int row = SelectedRow();
    if (row < 0) return;
    const bool encoding = mode == ConversionMode::Encode;
    using namespace TextId::Encoder;
    RunLongJob(this, {}, [&](JobHost& job) {
        const EncoderFileRow file = m_files->row(row);
        m_converter.StartRun();
        // Held for the RunLAME call, so a second Stop during it ends LAME at once.
        const auto converting = Converting();
        const ConversionResult result = m_converter.RunLAME(file.fileName, file.folder, mode, false, EncoderOptions(),
                                                            Preferences().blnUseRecycleBin);
        switch (result) {
        case ConversionResult::Converted:
            if (m_converter.sourcesKept.empty())
                job.ReportComplete(Text(encoding ? EncodingComplete : DecodingComplete));
            else
                job.ShowResult(
                    Text(encoding ? EncodingEndedSourcesKept : DecodingEndedSourcesKept) + QStringLiteral("1"), true,
                    m_converter.SourcesKeptText());
            break;
        case ConversionResult::NotStarted:
            // A LAME that never started gets its own box before the status line, which counts one
            // failed file.
            ShowLameCouldNotRun(mode);
            job.ShowStatus(Text(encoding ? EncodingEndedFailed : DecodingEndedFailed) + QStringLiteral("1"));
            break;
        case ConversionResult::Failed:
            job.ShowStatus(Text(encoding ? EncodingEndedFailed : DecodingEndedFailed) + QStringLiteral("1"));
            break;
        case ConversionResult::Stopped:
            job.ShowStatus(Text(encoding ? EncodingInterruptedByUser : DecodingInterruptedByUser));
            break;
        // The result cases that are not listed end without a status line.
        default: break;  // refused or kept: the box said so
        }
    });
}

void FormEncoderDecoder::BtnRipCD_Click() { WindowRegistry::Show(WindowNames::CDRipper); }

// ---- the list ---------------------------------------------------------------------

void FormEncoderDecoder::AddPaths(const QStringList& paths, JobHost* job) {
    // With no job, every path is added without yielding or checking for Stop. With a job, Stop is
    // checked before each path, and the progress shows n of the total, including folders that are
    // then skipped.
    int n = 0;
    for (const QString& path : paths) {
        if (job) {
            job->Yield();
            if (mblnStopAll) break;
            job->ShowProgress(++n, paths.size());
        }
        // A folder is no file to convert.
        if (FolderExists(path)) continue;
        m_files->appendPath(path);
    }
}

void FormEncoderDecoder::AddFilesToEncoderList(const QStringList& paths) {
    // There is no job here, so the batch buttons are updated directly once the paths are in.
    AddPaths(paths, nullptr);
    UpdateBatchButtons();
}

void FormEncoderDecoder::ListViewFiles_OLEDragDrop(const QStringList& paths) {
    // An empty drop ends here without starting a job.
    if (paths.isEmpty()) return;
    RunLongJob(this, {}, [&](JobHost& job) { AddPaths(paths, &job); });
}

void FormEncoderDecoder::mnuFileOpen_Click() {
    RunLongJob(this, {}, [&](JobHost&) {
        QString fileName;
        if (!DisplayCommonDialogOpen(
                CommonDialogFile, Text(TextId::Encoder::OpenFiles),
                QStringLiteral(
                    "All Supported Types|*.wav;*.mp3;*.mp2;*.mp1|Microsoft Waveform Audio Files (*.wav)|*.wav"),
                fileName, QString()))
            return;
        // A single part is a whole path. With several parts, the first is the folder and the rest
        // are file names in it: "dir", "a.wav" and "b.mp3" become JoinPath("dir","a.wav") and
        // JoinPath("dir","b.mp3").
        const QStringList parts = fileName.split(QChar(0), Qt::SkipEmptyParts);
        if (parts.size() == 1) {
            AddPaths(parts, nullptr);
        } else {
            QStringList paths;
            for (qsizetype i = 1; i < parts.size(); ++i) paths << JoinPath(parts.front(), parts[i]);
            AddPaths(paths, nullptr);
        }
    });
}

void FormEncoderDecoder::BtnRead_Click() {
    RunLongJob(this, {.needsScanResults = true}, [&](JobHost& job) {
        IScanResultsSource* centre = FindScanResultsSource();
        // Reading needs a source for scan results, and its absence raises the numbered error.
        if (!centre) RaiseError(ErrNo::ObjectNotSet);
        const ScanResultsModel& results = *centre->ScanResults();
        const int64_t ticked = results.checkedCount();
        if (ticked > 0) job.ShowProgress(0, ticked);
        // Reading replaces the list instead of adding to it, including when it is stopped partway.
        m_files->clear();
        int64_t n = 0;
        // Yielding and the status line happen only when the clock is due, but the progress moves
        // on every checked row. Column 0 is taken as the name and column 1 as the folder.
        YieldClock clock(job.YieldIntervalMs());
        for (int row = 0; row < results.rows(); ++row) {
            if (clock.due()) job.Yield();
            if (mblnStopAll) break;
            // Unchecked rows do not advance n, so the progress ends at ticked.
            if (!results.isChecked(row)) continue;
            const QString name = results.text(row, 0);
            const QString folder = results.text(row, 1);
            job.ShowProgress(++n, ticked);
            if (clock.due()) job.ShowStatus(Text(TextId::Common::WorkingWith) + PathForDisplay(JoinPath(folder, name)));
            m_files->appendFile(folder, name);
        }
        if (mblnStopAll) job.ShowStatus(Text(TextId::Encoder::ScanResultsReadInterrupted));
        else job.ReportComplete(Text(TextId::Encoder::ScanResultsReadComplete));
    });
}

int FormEncoderDecoder::SelectedRow() const {
    // Returns -1 when nothing is selected, or when the current index lies outside the model's
    // rows.
    if (!ListItemSelected(ListViewFiles)) return -1;
    const int row = ListViewFiles->currentIndex().row();
    return row >= 0 && row < m_files->rows() ? row : -1;
}

void FormEncoderDecoder::ActionsMenuRootSelect() {
    WithTrail(QStringLiteral("ActionsMenuRootSelect"), [&] {
        const int row = SelectedRow();
        const bool selected = row >= 0;
        const bool hasRows = m_files->rows() > 0;
        const QString name = selected ? m_files->row(row).fileName : QString();
        mnuActionsFileInfo->setEnabled(selected);
        mnuActionsPlay->setEnabled(selected);
        // Encode is offered only for a row that is not already an .mp3, and Decode only for one
        // that is not a .wav, so RunSelected never gets a file that already has the target type.
        mnuActionsEncode->setEnabled(selected && !HasExtension(name, "mp3"));
        mnuActionsDecode->setEnabled(selected && !HasExtension(name, "wav"));
        mnuActionsEncodeAll->setEnabled(hasRows);
        mnuActionsDecodeAll->setEnabled(hasRows);
        mnuActionsCheckAll->setEnabled(hasRows);
        mnuActionsUncheckAll->setEnabled(hasRows);
    });
}

void FormEncoderDecoder::mnuActionsFileInfo_Click() {
    const int row = SelectedRow();
    if (row >= 0) ResumeNext([&] { DisplayFileInfoDialog(m_files->row(row).path()); });
}

void FormEncoderDecoder::mnuActionsPlay_Click() {
    const int row = SelectedRow();
    if (row >= 0) OpenOrShowWhere(m_files->row(row).path(), this);
}

void FormEncoderDecoder::mnuActionsCheckAll_Click() { m_files->setAllChecked(true); }
void FormEncoderDecoder::mnuActionsUncheckAll_Click() { m_files->setAllChecked(false); }

// ---- relays -----------------------------------------------------------------------

void FormEncoderDecoder::mnuEdit_Click(int Index) {
    // After the shared edit handling, Encode All and Decode All are worked out again from the row
    // count.
    SkinnedMenuToolWindow::mnuEdit_Click(Index);
    ResumeNext([&] { UpdateBatchButtons(); });
}

// ---- keys ---------------------------------------------------------------------------

void FormEncoderDecoder::ProcessShortcutKeys(int KeyCode, int Shift) {
    // Only Alt combinations are handled here.
    if (!(Shift & ShiftBit::Alt)) return;  // F1 is the key router's
    // A letter of the menu bar opens its menu when the key comes up; it does
    // nothing else (Alt+E is the Edit menu, never also Encode All).
    const int label = MenuLabelForKey(KeyCode);
    // When the key is a menu-bar label whose menu is enabled, the menu handles it and no button is
    // pressed.
    if (label >= 0 && LabelMenu[size_t(label)] && LabelMenu[size_t(label)]->isEnabled()) return;
    // Alt+R, S, E, D and C press Read, Stop, Encode All, Decode All and Rip CD, through the same
    // handlers as their clicks.
    RunAltKey(KeyCode, Shift,
              {PressKey('R', mbuttonRead, [this] { BtnRead_Click(); }),
               PressKey('S', mbuttonStop, [this] { BtnStop_Click(); }),
               PressKey('E', mbuttonEncodeAll, [this] { BtnEncodeAll_Click(); }),
               PressKey('D', mbuttonDecodeAll, [this] { BtnDecodeAll_Click(); }),
               PressKey('C', mbuttonRipCD, [this] { BtnRipCD_Click(); })});
}

// ---- close ----------------------------------------------------------------------------

void FormEncoderDecoder::UnloadOwn() {
    // The CD Ripper goes with this window.
    ResumeNext([&] {
        // Every loaded window whose name matches the CD Ripper, ignoring case, is unloaded.
        for (IToolWindow* window : WindowRegistry::Loaded())
            if (window->Name().compare(WindowNames::CDRipper, Qt::CaseInsensitive) == 0) window->UnloadWindow();
    });
}

// ---- settings --------------------------------------------------------------------------

void FormEncoderDecoder::ReadSettings() {
    EncoderDecoderSettings settings;
    // The stored sort order of the list is read first and then applied to ListViewFiles.
    ReadThenShow([&] { settings.Read(); }, [&] { ShowListSort(ListViewFiles, settings.ListViewFiles); });
}

void FormEncoderDecoder::WriteSettings() {
    EncoderDecoderSettings settings;
    // The list's current sort order is what gets stored, ready for ReadSettings to apply next
    // time.
    settings.ListViewFiles = TakeListSort(ListViewFiles);
    settings.Write();
}

void RegisterEncoderDecoderWindow() {
    // Each call of the factory builds a new window.
    WindowRegistry::SetFactory(WindowNames::EncoderDecoder, [] { return new FormEncoderDecoder; });
}
