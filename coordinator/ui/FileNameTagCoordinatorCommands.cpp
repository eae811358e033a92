// What the File Name and Tag Coordinator's buttons and menus do: Simulate
// over the Scanning Centre's ticked rows or the rows dropped on the table,
// Apply with its confirmation and the Mass Tagging Override Tool's values,
// the edits of the table (ticks, proposed-change boxes, the Actions menu)
// and the ".sim" list files.  The window's controls, menus, layout, keys and
// settings are built in FileNameTagCoordinator.cpp; this file holds the work
// they start.

#include "coordinator/ui/FileNameTagCoordinator.h"
#include "coordinator/ApplyChanges.h"
#include "coordinator/MassTaggingOverrides.h"
#include "coordinator/ui/ApplyChangesDialog.h"
#include "coordinator/ui/MassTaggingOverrideTool.h"

#include "coordinator/SimResultsModel.h"
#include "coordinator/SimulateChange.h"
#include "coordinator/SimulateRun.h"
#include "coordinator/ui/SimResultsView.h"
#include "foundation/AppPaths.h"
#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/ListFiles.h"
#include "foundation/LongJob.h"
#include "coordinator/CoordinatorOptions.h"
#include "foundation/OptionRecords.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SharedServices.h"
#include "foundation/ui/ListColumns.h"
#include "foundation/SettingsStore.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/engine/ScanResultsSource.h"
#include "scanning/ui/FileInfoDialog.h"
#include "shell/menus/ui/Menus.h"
#include "shell/ui/ControlUtils.h"

#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <algorithm>
#include <vector>

namespace {

// The caption and its pattern are joined by "|"; the same filter serves both Open and Save.
QString SimResultsFilter() { return QStringLiteral("Simulate Results (*.sim)|*.sim"); }

// Section and key that hold the folder of the last simulate-results file. Open reads it, and it is
// written after Open picks a file and after a Save succeeds.
const QString kSettingsSection = QStringLiteral("Settings");
const QString kLocationKey = QStringLiteral("SimulateResultsLocation");

// Only the part after the last dot counts, compared without case. "Mix.SIM" matches, "a.sim.bak"
// (suffix "bak") does not, and a name without a dot has an empty suffix and fails.
bool IsSimFile(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---- the override tool --------------------------------------------------------------

void FormFileNameTagCoordinator::LoadMassTaggingTool() {
    // Loaded here, it stays hidden until the user asks for it.
    WindowRegistry::LoadHidden(WindowNames::MassTagging);
}

// Loads the tool before reading, so anyFieldInForce sees the stored overrides. The const_cast lets
// this const query do that load.
bool FormFileNameTagCoordinator::MassTaggingOverridesInEffect() const {
    // The tool restores the stored set as it loads.
    const_cast<FormFileNameTagCoordinator*>(this)->LoadMassTaggingTool();
    return MassTagging().values().anyFieldInForce();
}

// Only a tool already loaded is touched: FindAs gives null otherwise, and nothing here loads it.
void FormFileNameTagCoordinator::EnableMassTaggingTool(bool enable) {
    if (auto* tool = WindowRegistry::FindAs<DialogMassTaggingOverrideTool>(WindowNames::MassTagging))
        tool->EnableControls(enable);
}

void FormFileNameTagCoordinator::ConfirmApplyChanges() {
    // The override set must hold its stored values before it is listed.
    LoadMassTaggingTool();
    // Counts only ticked rows whose Action cell parses as Delete, so the dialog can ask about
    // deletions. An unticked "Delete" row adds nothing.
    int deleteRows = 0;
    for (int row = 0; row < m_results->rows(); ++row)
        if (m_results->isChecked(row) && ParseSimAction(m_results->text(row, SimColumn::Action)) == SimAction::Delete)
            ++deleteRows;
    // Reset before each dialog, so an answer left from an earlier Apply cannot carry over into
    // this one.
    m_applyDeletes = true;
    ::ConfirmApplyChanges(*this, deleteRows, m_applyDeletes);
}

// Builds the Apply settings once from the three switches, the delete answer and the preferences,
// then walks the rows.
void FormFileNameTagCoordinator::ApplyConfirmedChanges(JobHost& job) {
    ApplySettings settings;
    // A switch counts as on only when its Value is exactly 1; any other value reads as off.
    settings.changeFileName = mcheckChangeFileName.Value() == 1;
    settings.changeID3v1Tag = mcheckChangeID3v1Tag.Value() == 1;
    settings.changeID3v2Tag = mcheckChangeID3v2Tag.Value() == 1;
    settings.deleteFiles = m_applyDeletes;
    settings.writeReadOnly = Preferences().blnWriteReadOnly;
    settings.useRecycleBin = Preferences().blnUseRecycleBin;
    // The tool's controls are off for the whole run: one reading serves
    // every row.
    settings.overrides = MassTagging().values();
    const ApplyReport report = ApplyChanges(*m_results, settings, job);
    const QString text = ApplyEndText(report);
    // Stopped wins over failures: a stopped run reports as interrupted even if rows failed.
    // Failures without a stop get a flagged result, and otherwise the run is complete.
    if (report.stopped) job.ReportInterrupted(text);
    else if (report.failed > 0) job.ShowResult(text, true, QString());  // failed work is never reported quietly
    else job.ReportComplete(text);
}

// Load may give null, and then nothing is shown.
void FormFileNameTagCoordinator::BtnMassTagging_Click() {
    // Modeless and without an owner: the coordinator stays usable beside it.
    if (IToolWindow* tool = WindowRegistry::Load(WindowNames::MassTagging)) tool->ShowWindow();
}

// The text and the bold weight follow one flag, so only the "in effect" caption is bold.
void FormFileNameTagCoordinator::UpdateOverrideIndicator() {
    const bool inEffect = MassTaggingOverridesInEffect();
    LabelTagOverrides->setText(GetResourceString(inEffect ? TextId::Coordinator::OverridesInEffect
                                                          : TextId::Coordinator::NoOverridesInEffect));
    QFont font = LabelTagOverrides->font();
    font.setBold(inEffect);
    LabelTagOverrides->setFont(font);
}

// The base class handles every event first, and its answer is returned unchanged. Each activation
// also refreshes the indicator, so edits made in the override tool show when the user returns
// here.
bool FormFileNameTagCoordinator::event(QEvent* event) {
    const bool handled = SkinnedToolWindow::event(event);
    if (event->type() == QEvent::WindowActivate) ResumeNext([&] { UpdateOverrideIndicator(); });
    return handled;
}

// ---- Simulate ---------------------------------------------------------------------

IScanResultsSource* FormFileNameTagCoordinator::ScanningCentre() const { return FindScanResultsSource(); }

// Simulate replaces the table with one row per ticked row of the Scanning Centre's results, then
// sorts the table if it is sorted.
void FormFileNameTagCoordinator::BtnSimulate_Click() {
    RunLongJob(this, {.needsScanResults = true}, [&](JobHost& job) {
        IScanResultsSource* centre = ScanningCentre();
        // Without a Scanning Centre the job raises ObjectNotSet instead of simulating.
        if (!centre) RaiseError(ErrNo::ObjectNotSet);
        const ScanResultsModel& results = *centre->ScanResults();
        // The ticked count is both the progress total and the expected row count passed to the
        // run.
        const int64_t ticked = results.checkedCount();
        ResumeNext([&] { job.ShowProgress(0, ticked); });
        // Cleared first, so Simulate replaces the table, whereas a drop appends to it.
        ResumeNext([&] { m_results->clear(); });
        SimulateRunReport report;
        ResumeNext([&] {
            // The artist override applies only while its box is ticked (Value 1); the text box is
            // read as it stands.
            const DerivationOverrides overrides{mcheckOverrideArtist.Value() == 1, TextOverrideArtist->text()};
            const NameDeriver deriver(FileNameTagCoordinatorOptions(), FileNameTagCoordinatorAdvOptions(), overrides);
            report = SimulateResultsRows(
                results, [&](int row) { return results.isChecked(row); }, ticked, deriver, *m_results,
                FileNameTagCoordinatorAdvOptions(), job);
        });
        ResumeNext([&] { SortListIfSorted(ListViewSimResults); });
        // The report's stopped flag picks between the interrupted and the complete message.
        if (report.stopped) job.ReportInterrupted(GetResourceString(TextId::Coordinator::SimulateInterrupted));
        else job.ReportComplete(GetResourceString(TextId::Coordinator::SimulateComplete));
    });
}

// ---- Apply ---------------------------------------------------------------------------

void FormFileNameTagCoordinator::BtnApply_Click() {
    // The Scanning Centre stays usable: Apply works on this table only.
    RunLongJob(this, {}, [&](JobHost& job) {
        // The progress total is the number of ticked rows when Apply starts.
        ResumeNext([&] { job.ShowProgress(0, m_results->checkedCount()); });
        // Cleared before the dialog, so a dialog closed without confirming leaves it false and the
        // walk never starts.
        mblnApplyChanges = false;
        ResumeNext([&] { ConfirmApplyChanges(); });
        // Cancelled, or nothing to confirm: no file is touched, no end message.
        if (!mblnApplyChanges) return;
        ApplyConfirmedChanges(job);
    });
}

// ---- the table ----------------------------------------------------------------------

void FormFileNameTagCoordinator::UpdateSimResultEntry(int row) {
    // Out-of-range rows are ignored. Any exception is shown, not passed on, so loops over rows
    // keep going.
    try {
        if (row < 0 || row >= m_results->rows()) return;
        m_results->updateSimResultEntry(row, FileNameTagCoordinatorAdvOptions());
    } catch (...) {
        DisplayErrorMessage();
    }
}

void FormFileNameTagCoordinator::ListViewSimResults_ItemCheck(int row, bool checked) {
    // An out-of-range row is ignored. Otherwise the Action cell is rewritten, then the row's tick
    // and colour are redone to match it.
    if (row < 0 || row >= m_results->rows()) return;
    // A user's tick always means "Change", an untick "No Change".
    m_results->setText(row, SimColumn::Action, SimActionText(checked ? SimAction::Change : SimAction::NoChange));
    UpdateSimResultEntry(row);
}

void FormFileNameTagCoordinator::UpdateProposedChangesTextBoxes(bool blnEnable) {
    WithTrail(CallSite(QStringLiteral("UpdateProposedChangesTextBoxes"), blnEnable), [&] {
        // The boxes are enabled only when enabling is asked for and a row is selected. Disabling
        // leaves their text as it was.
        const bool on = blnEnable && ListItemSelected(ListViewSimResults);
        for (QWidget* control :
             std::initializer_list<QWidget*>{LabelTrack, TextTrack, LabelAlbum, TextAlbum, LabelArtist, TextArtist,
                                             LabelMP3Title, TextTitle, LabelNewFileName, TextNewFileName})
            control->setEnabled(on);
        if (!on) return;
        // The flag makes ProposedChange ignore the edits made while filling. The scope guard
        // clears it even if filling throws.
        mblnUpdatingProposedChanges = true;
        const auto done = qScopeGuard([&] { mblnUpdatingProposedChanges = false; });
        const int row = ListViewSimResults->currentIndex().row();
        TextTrack->setText(m_results->text(row, SimColumn::Track));
        TextAlbum->setText(m_results->text(row, SimColumn::Album));
        TextArtist->setText(m_results->text(row, SimColumn::Artist));
        TextTitle->setText(m_results->text(row, SimColumn::Title));
        TextNewFileName->setText(m_results->text(row, SimColumn::NewFileName));
        ShowTextStarts({TextAlbum, TextArtist, TextTitle, TextNewFileName});
    });
}

void FormFileNameTagCoordinator::ProposedChange(QLineEdit* box, int column) {
    // Edits are ignored while the boxes are being filled or when no row is selected. Otherwise the
    // row is scrolled into view and the box's text goes into its cell.
    if (mblnUpdatingProposedChanges || !ListItemSelected(ListViewSimResults)) return;
    const QModelIndex current = ListViewSimResults->currentIndex();
    ListViewSimResults->scrollTo(current);
    if (box == TextNewFileName) {
        // No character a file name cannot hold, no blanks at its ends.
        QString text = box->text();
        int caret = box->cursorPosition();
        // A true result means the text was altered. The caret is then clamped to the new length:
        // for example, caret 10 in text cut to 8 characters ends at 8.
        if (EnsureFileNameCompatibleTextBox(text, caret, QString())) {
            Beep();
            // Setting the text runs this handler again with the clean text.
            box->setText(text);
            box->setCursorPosition(std::min<int>(caret, static_cast<int>(text.size())));
            // Returns without writing the cell; the rerun with the clean text writes it.
            return;
        }
    }
    m_results->setText(current.row(), column, box->text());
}

// ---- drop on the table ----------------------------------------------------------------

bool FormFileNameTagCoordinator::ListViewSimResults_OLEDragOver(const QStringList& files) const {
    // An empty list is refused. During a drag from the Scanning Centre any files are accepted;
    // otherwise only exactly one ".sim" file is, so two ".sim" files are refused.
    if (files.isEmpty()) return false;
    const IScanResultsSource* centre = ScanningCentre();
    if (centre && centre->DragInProcess()) return true;
    return files.size() == 1 && IsSimFile(files.front());
}

void FormFileNameTagCoordinator::ListViewSimResults_OLEDragDrop(const QStringList& paths) {
    if (paths.isEmpty()) return;
    // The table stays visible while the drop is processed.
    mblnDropInProcess = true;
    const auto dropEnded = qScopeGuard([&] { mblnDropInProcess = false; });
    RunLongJob(this, {}, [&](JobHost& job) {
        // A single ".sim" file replaces the table's rows, with no progress or end message.
        if (paths.size() == 1 && IsSimFile(paths.front())) {
            ResumeNext([&] { LoadSimResultsFile(paths.front()); });
            return;
        }
        IScanResultsSource* centre = ScanningCentre();
        // Without a Scanning Centre the drop does nothing.
        if (!centre) return;
        const ScanResultsModel& results = *centre->ScanResults();
        // The rows selected in the results list, walked in list order.
        std::vector<bool> selected(static_cast<size_t>(results.rows()), false);
        int64_t count = 0;
        for (int row : centre->SelectedScanResultsRows()) {
            if (row < 0 || row >= results.rows()) continue;
            selected[size_t(row)] = true;
            ++count;
        }
        ResumeNext([&] { job.ShowProgress(0, count); });
        // Apply stays off while dropped rows are appended and comes back on afterwards. Unlike
        // Simulate, the table is not cleared and no end message is reported.
        ResumeNext([&] { SetApplyEnabled(false); });
        ResumeNext([&] {
            const DerivationOverrides overrides{mcheckOverrideArtist.Value() == 1, TextOverrideArtist->text()};
            const NameDeriver deriver(FileNameTagCoordinatorOptions(), FileNameTagCoordinatorAdvOptions(), overrides);
            SimulateResultsRows(
                results, [&](int row) { return selected[size_t(row)]; }, count, deriver, *m_results,
                FileNameTagCoordinatorAdvOptions(), job);
        });
        ResumeNext([&] { SortListIfSorted(ListViewSimResults); });
        ResumeNext([&] { SetApplyEnabled(true); });
    });
}

// ---- list files ---------------------------------------------------------------------

void FormFileNameTagCoordinator::LoadSimResultsFile(const QString& path) {
    // A file the loader rejects gets the invalid-file message. The table is sorted afterwards, so
    // loaded rows follow the current sort.
    SimResultsListFile list(*m_results);
    LoadTextFileToListView(list, path, GetResourceString(TextId::Common::InvalidSimulateResultsFile));
    SortListIfSorted(ListViewSimResults);
}

void FormFileNameTagCoordinator::mnuFileOpen_Click() {
    RunLongJob(this, {}, [&](JobHost&) {
        // Falls back to the program's folder when no location is stored.
        const QString folder =
            GetOptionSetting(kSettingsSection, kLocationKey, AppPath(), SettingType::String).toString();
        QString fileName;
        // A cancelled dialog returns before anything loads or the location is saved.
        if (!DisplayCommonDialogOpen(CommonDialogFile, GetResourceString(TextId::Coordinator::LoadSimulateResults),
                                     SimResultsFilter(), fileName, folder))
            return;
        ResumeNext([&] { LoadSimResultsFile(fileName); });
        // The next Open starts in that folder, whether or not the file was taken.
        SaveOptionSetting(kSettingsSection, kLocationKey, ParentFolder(fileName), SettingType::String);
    });
}

void FormFileNameTagCoordinator::mnuFileSave_Click() {
    RunLongJob(this, {}, [&](JobHost&) {
        // The Save dialog always starts in the program's "Results" folder.
        CommonDialogFile.InitDir = JoinPath(AppPath(), QStringLiteral("Results"));
        CommonDialogFile.DialogTitle = GetResourceString(TextId::Common::SaveSimulateResults);
        CommonDialogFile.Filter = SimResultsFilter();
        ChosenFile chosen;
        // The chooser lambda keeps the chosen file in `chosen`, so its folder can be stored once
        // the save succeeds. An empty table gets the nothing-to-save message.
        const SimResultsListFile list(*m_results);
        const bool saved = SaveListViewToTextFile(
            list, [&] { return chosen = CommonDialogFile.ChooseSavePath(); },
            GetResourceString(TextId::Common::NoSimulateResultsToSave), Preferences().blnUseRecycleBin);
        if (saved) SaveOptionSetting(kSettingsSection, kLocationKey, ParentFolder(chosen.path), SettingType::String);
    });
}

// ---- actions ----------------------------------------------------------------------------

void FormFileNameTagCoordinator::ActionsMenuRootSelect() {
    // Items for one row need a selected row; items for the whole list need at least one row.
    WithTrail(QStringLiteral("ActionsMenuRootSelect"), [&] {
        const bool selected = ListItemSelected(ListViewSimResults);
        const bool hasRows = m_results->rows() > 0;
        mnuActionsFileInfo->setEnabled(selected);
        mnuActionsPlay->setEnabled(selected);
        mnuActionsAlterActionRoot->setEnabled(selected);
        mnuActionsAlterAllActionsRoot->setEnabled(hasRows);
        mnuActionsCheckAll->setEnabled(hasRows);
        mnuActionsUncheckAll->setEnabled(hasRows);
    });
}

QString FormFileNameTagCoordinator::CurrentRowPath() const {
    // Without a selected row the path is empty. Otherwise it joins the row's Folder and
    // OldFileName cells.
    if (!ListItemSelected(ListViewSimResults)) return QString();
    const int row = ListViewSimResults->currentIndex().row();
    return JoinPath(m_results->text(row, SimColumn::Folder), m_results->text(row, SimColumn::OldFileName));
}

void FormFileNameTagCoordinator::mnuActionsFileInfo_Click() {
    // An empty path, meaning no selected row, does nothing here and in Play.
    const QString path = CurrentRowPath();
    // The row is not read again, whatever the window changed.
    if (!path.isEmpty()) ResumeNext([&] { DisplayFileInfoDialog(path); });
}

void FormFileNameTagCoordinator::mnuActionsPlay_Click() {
    const QString path = CurrentRowPath();
    if (!path.isEmpty()) OpenOrShowWhere(path, this);
}

namespace {
// Maps menu items to actions: 0 is Change, 1 is No Change, 2 is Delete. Callers reject other
// indexes before this.
SimAction ActionOfItem(int index) {
    return index == 1 ? SimAction::NoChange : index == 2 ? SimAction::Delete : SimAction::Change;
}
}  // namespace

void FormFileNameTagCoordinator::mnuActionsAlterAction_Click(int Index) {
    // Only indexes 0 to 2 with a selected row proceed. The cell is then rewritten and the row's
    // tick and colour are redone.
    if (Index < 0 || Index > 2 || !ListItemSelected(ListViewSimResults)) return;
    const int row = ListViewSimResults->currentIndex().row();
    ResumeNext([&] { m_results->setText(row, SimColumn::Action, SimActionText(ActionOfItem(Index))); });
    UpdateSimResultEntry(row);
}

void FormFileNameTagCoordinator::mnuActionsAlterAllActions_Click(int Index) {
    if (Index < 0 || Index > 2) return;
    // The action text is worked out once and written to every row, ticked or not, and each row is
    // then ticked and coloured to match.
    const QString action = SimActionText(ActionOfItem(Index));
    for (int row = 0; row < m_results->rows(); ++row) {
        ResumeNext([&] { m_results->setText(row, SimColumn::Action, action); });
        UpdateSimResultEntry(row);
    }
}

// ActionsMenuRootSelect enables this item and Uncheck All only when the table has rows.
void FormFileNameTagCoordinator::mnuActionsCheckAll_Click() { m_results->setAllChecked(true); }

void FormFileNameTagCoordinator::mnuActionsUncheckAll_Click() { m_results->setAllChecked(false); }
