#pragma once
// The Encoder Decoder: a checked list of WAV and MP3 files and the LAME runs
// over it.  Files come in from the open dialog, from drops, from the Scanning
// Centre's checked rows (Read Scan Results) and from the CD Ripper
// (IEncoderFileList); folders never become rows.  Encode All and Decode All
// convert every checked row not already of the target type, with one LAME
// per core at work and everything shown in list order
// (encoder/ConversionBatch.h); the Actions menu converts the selected row
// (encoder/Conversion.h).
//
// Every job of the window runs through RunLongJob: the list is hidden and its
// drawing held, the buttons and the File, Edit and Actions labels are off,
// Stop is on.  Stop starts no further file and lets the files at work
// finish; a second Stop while LAME works ends every LAME at once and removes
// their partial outputs (a check that ended the batch, such as Cancel in one
// of its boxes, counts as no press of Stop).  A batch's end text counts every
// file that was not converted (refused by a check, silently too, kept by the
// user's No, failed, or LAME not run) and never says "complete" when there
// was one.
//
// Keys: F1 opens the window's help page; Alt+R, S, D and C press Read Scan
// Results, Stop, Decode All and Rip CD while they are enabled.  Alt+E opens
// the Edit menu (the menu bar's key) and so never also starts Encode All,
// which stays on its button and the Actions menu.

#include "encoder/Conversion.h"
#include "foundation/Dialogs.h"
#include "foundation/EncoderFileList.h"
#include "foundation/ui/ResultsListView.h"
#include "foundation/WindowProtocol.h"
#include "shell/ui/SkinnedControls.h"
#include "shell/ui/SkinnedToolWindow.h"

#include <QScopeGuard>
#include <QStringList>
#include <functional>

class JobHost;
class QAction;
class QMenu;
class QPushButton;
class EncoderFileListModel;

// The file list as a control: checked rows, sortable, takes dropped files.
class EncoderFileListView : public ResultsListView {
    Q_OBJECT
public:
    explicit EncoderFileListView(QWidget* parent = nullptr);
};

class FormEncoderDecoder : public SkinnedMenuToolWindow, public IFileOpenHost, public IEncoderFileList {
    Q_OBJECT
public:
    explicit FormEncoderDecoder(QWidget* parent = nullptr);
    ~FormEncoderDecoder() override;

    // ---- public members ----
    clsButton mbuttonRead;
    clsButton mbuttonEncodeAll;
    clsButton mbuttonDecodeAll;
    clsButton mbuttonRipCD;

    // ---- controls ----
    EncoderFileListView* ListViewFiles = nullptr;
    QPushButton* BtnRead = nullptr;
    QPushButton* BtnEncodeAll = nullptr;
    QPushButton* BtnDecodeAll = nullptr;
    QPushButton* BtnRipCD = nullptr;
    CommonDialog CommonDialogFile;

    QAction* mnuFileOpen = nullptr;
    QAction* mnuActionsEncode = nullptr;
    QAction* mnuActionsDecode = nullptr;
    QAction* mnuActionsEncodeAll = nullptr;
    QAction* mnuActionsDecodeAll = nullptr;
    QAction* mnuActionsRipCD = nullptr;
    QAction* mnuActionsCheckAll = nullptr;
    QAction* mnuActionsUncheckAll = nullptr;

    EncoderFileListModel* Files() const { return m_files; }
    // The converter of the window's runs (tests point it at a LAME of their own).
    LameConverter& Converter() { return m_converter; }

    // ---- the tool-window protocol ----
    void InitialiseDialogText() override;
    void EnableControls(bool blnEnable) override;
    void mnuEdit_Click(int Index) override;
    void mnuFileOpen_Click() override;
    // Ripped (or otherwise handed over) files: one checked row per file.
    void AddFilesToEncoderList(const QStringList& paths) override;

    // ---- commands ----
    void BtnRead_Click();
    void BtnStop_Click() override;
    void BtnEncodeAll_Click() { RunBatch(ConversionMode::Encode); }
    void BtnDecodeAll_Click() { RunBatch(ConversionMode::Decode); }
    void BtnRipCD_Click();
    void mnuActionsEncode_Click() { RunSelected(ConversionMode::Encode); }
    void mnuActionsDecode_Click() { RunSelected(ConversionMode::Decode); }
    void mnuActionsFileInfo_Click() override;
    void mnuActionsPlay_Click() override;
    void mnuActionsCheckAll_Click();
    void mnuActionsUncheckAll_Click();
    void ActionsMenuRootSelect() override;
    // Files dropped on the list (folders are passed over).
    void ListViewFiles_OLEDragDrop(const QStringList& paths);

    // ---- keys ----
    void ProcessShortcutKeys(int KeyCode, int Shift) override;

    // The list's sort (section "ListViewFiles").
    void ReadSettings() override;
    void WriteSettings() override;

protected:
    void LayoutOwnControls() override;
    void UnloadOwn() override;

private:
    void BuildControls() override;
    void BuildMenus() override;
    void ResizeColumns();
    void RunBatch(ConversionMode mode);
    void RunSelected(ConversionMode mode);
    // Adds a row for each path that is not a folder; yields and stops as a job.
    void AddPaths(const QStringList& paths, JobHost* job);
    int SelectedRow() const;
    void UpdateBatchButtons();
    // Marks a conversion job (batch or single file) until the guard goes:
    // Stop presses are counted afresh.
    QScopeGuard<std::function<void()>> Converting();

    EncoderFileListModel* m_files = nullptr;
    LameConverter m_converter{mblnStopAll};
    bool m_converting = false;
    bool m_stopPressed = false;  // the user pressed Stop during this conversion job
};

// Registers the window's factory (launcher bar, Tools menu, "WindowStates").
// The program (app/ui/ProgramWindows.cpp) makes the Encoder Decoder Options
// dialog the options dialog of page 6.
void RegisterEncoderDecoderWindow();
