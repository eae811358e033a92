// The Playlist Manager's playlist files and views: opening a playlist (File
// Open, the command line), rebuilding the text view from the entries, Save and
// Save As, and files dropped on the list.  Apart from the window's controls
// because these decide what is read and what is written, and so what a
// failed open or save must leave as it was.

#include "playlists/ui/PlaylistManager.h"

#include "foundation/Dialogs.h"
#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/ListFiles.h"
#include "foundation/LongJob.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/OptionRecords.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "foundation/SharedServices.h"
#include "playlists/PlaylistEntries.h"
#include "playlists/PlaylistFiles.h"
#include "playlists/PlaylistModel.h"
#include "playlists/PlaylistSave.h"
#include "shell/menus/ui/Menus.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <optional>

namespace {

const QString kSettingsSection = QStringLiteral("Settings");
const QString kLocationKey = QStringLiteral("PlaylistsLocation");

QString SaveFilter(int format) {
    switch (format) {
    case PlaylistFileFormat::PLS: return QStringLiteral("PLS Playlist|*.pls");
    case PlaylistFileFormat::B4S: return QStringLiteral("B4S Playlist|*.b4s");
    default: return QStringLiteral("M3U Playlist|*.m3u");
    }
}

// The text of a file or a builder as the text view holds it: one LF per
// line end (Save writes each as CR LF again).
QString AsViewText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The entries a box names at most.
constexpr qsizetype kLeftOutNamed = 20;

// A path as a box names it: as every list shows it, and a control
// character (a line break among them) as its picture, so each name stays
// one line.
QString NameForBox(const QString& path) {
    QString shown = PathForDisplay(path);
    for (QChar& c : shown) {
        if (c.unicode() < 0x20) c = QChar(char16_t(0x2400 + c.unicode()));
        else if (c.unicode() == 0x7F) c = QChar(char16_t(0x2421));
    }
    return shown;
}
}  // namespace

// ---- load, build, show ------------------------------------------------------------------

QString FormPlaylistManager::PlaylistText() const { return m_playlistText; }

void FormPlaylistManager::SetPlaylistText(const QString& text, QStringList leftOut) {
    m_settingPlaylistText = true;
    const auto set = qScopeGuard([&] { m_settingPlaylistText = false; });
    m_playlistText = AsViewText(text);
    m_leftOut = std::move(leftOut);
    m_textWhole = true;
    // A byte that is not UTF-8 shows as its Windows-1252 character, one
    // character for one, so the view's positions are the text's.
    RichPlaylist->setPlainText(PathForDisplay(m_playlistText));
}

void FormPlaylistManager::RichPlaylist_Change(int position, int removed, int added) {
    if (m_settingPlaylistText) return;
    QTextDocument* const document = RichPlaylist->document();
    const qsizetype length = document->characterCount() - 1;  // less the last paragraph's end
    // The document may count its last paragraph end into both sides of a
    // change; anything else that does not add up is found by comparing.
    const qsizetype beyond = qsizetype(position) + added - length;
    if (beyond > 0 && beyond <= removed) removed -= int(beyond), added -= int(beyond);
    if (position >= 0 && added >= 0 && removed >= 0 && m_playlistText.size() - removed + added == length) {
        QTextCursor cursor(document);
        cursor.setPosition(position);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        if (ApplyTextViewChange(m_playlistText, position, removed, cursor.selectedText())) return;
    }
    ApplyTextViewChange(m_playlistText, 0, m_playlistText.size(), document->toRawText());
}

void FormPlaylistManager::LoadPlaylist(const QString& strPlaylistFile) {
    try {
        // The file is read beside the open playlist, which stays as it is
        // until the file proved to be a playlist and its text was read.
        PlaylistEntries loaded;
        const int32_t format = LoadPlaylistFile(strPlaylistFile, loaded, true);
        if (format == PlaylistFileFormat::NotAPlaylist) {
            MsgBox(GetResourceString(TextId::Playlist::InvalidPlaylistFileText), Mb::OKOnly | Mb::Exclamation,
                   GetResourceString(TextId::Playlist::InvalidPlaylistFile));
            return;
        }
        // The file's bytes, each kept, so an unedited save writes them all back.
        const QString text = GetTextFromFile(strPlaylistFile, NotUtf8Line::KeptBytes);
        gPlaylistEntries = std::move(loaded);
        SetPlaylistText(text);
        mstrLoadedPlaylistFile = strPlaylistFile;
        mstrPlaylistFile = strPlaylistFile;
        PopulatePlayListView();
        mblnLoadingPlaylist = true;
        const auto loadedFormat = qScopeGuard([&] { mblnLoadingPlaylist = false; });
        ComboPlaylistFormat->setCurrentIndex(format);
        ProgressIndication(this, PathForDisplay(strPlaylistFile), false, QString(), 0);
    } catch (...) {
        DisplayErrorMessage();
    }
}

void FormPlaylistManager::PopulatePlayListView() {
    WithTrail(QStringLiteral("PopulatePlayListView"), [&] {
        m_playlist->Populate(mstrPlaylistFile);
        mbuttonAutoTidy.SetEnabled(m_playlist->rows() > 0);
    });
}

void FormPlaylistManager::CreatePlaylistInJob(JobHost& job) {
    // The playlist of what the job collected is made whatever stop was asked
    // for while it was collected.
    job.RunDespiteStop([&] {
        const int format = ComboPlaylistFormat->currentIndex();
        if (format < PlaylistFileFormat::M3U || format > PlaylistFileFormat::B4S) return;
        job.ShowProgress(0, int64_t(gPlaylistEntries.size()) + 1);
        std::vector<size_t> leftOut;
        const QString text = ConstructPlaylist(format, gPlaylistEntries, &job, &leftOut);
        QStringList leftOutPaths;
        for (const size_t i : leftOut) leftOutPaths << gPlaylistEntries[i].FileName;
        SetPlaylistText(text, std::move(leftOutPaths));
        m_textWhole = !job.mblnStopAll;
        // The text is saved under its format's extension, so the next Save asks
        // for that name instead of writing it over a file of another format.
        mstrPlaylistFile = PlaylistPathForFormat(mstrPlaylistFile, format);
        job.ShowStatus(GetResourceString(job.mblnStopAll ? TextId::Playlist::CreationInterrupted
                                                         : TextId::Playlist::CreationComplete));
    });
}

void FormPlaylistManager::CreatePlaylist() {
    WithTrail(QStringLiteral("CreatePlaylist"),
              [&] { RunLongJob(this, {}, [&](JobHost& job) { CreatePlaylistInJob(job); }); });
}

void FormPlaylistManager::UpdatePlaylistDisplay() {
    try {
        PopulatePlayListView();
        CreatePlaylist();
    } catch (...) {
        DisplayErrorMessage();
    }
}

void FormPlaylistManager::UpdatePlaylistDisplayInJob(JobHost& job) {
    ResumeNext([&] { PopulatePlayListView(); });
    ResumeNext([&] { CreatePlaylistInJob(job); });
}

// ---- files ---------------------------------------------------------------------------

void FormPlaylistManager::mnuFileOpen_Click() {
    const QString folder = GetOptionSetting(kSettingsSection, kLocationKey, QString(), SettingType::String).toString();
    QString fileName;
    if (!DisplayCommonDialogOpen(CommonDialogFile, GetResourceString(TextId::Playlist::OpenPlaylist),
                                 QStringLiteral("Playlist Files (*.m3u,*.pls,*.b4s)|*.m3u;*.pls;*.b4s"), fileName,
                                 folder))
        return;
    ResumeNext([&] { LoadPlaylist(fileName); });
    // The next Open starts there, whether or not the file was taken.
    SaveOptionSetting(kSettingsSection, kLocationKey, ParentFolder(fileName), SettingType::String);
}

void FormPlaylistManager::mnuFileSave_Click() {
    ResumeNext([&] { SavePlaylist(false); });
}

void FormPlaylistManager::mnuFileSaveAs_Click() {
    ResumeNext([&] { SavePlaylist(true); });
}

void FormPlaylistManager::SavePlaylist(bool blnSaveAs) {
    WithTrail(CallSite(QStringLiteral("SavePlaylist"), blnSaveAs), [&] {
        // The file the save may replace: the one the user agreed to replace
        // in the dialog, else the one there now.
        std::optional<FileIdentity> replacing;
        if (blnSaveAs || mstrPlaylistFile.isEmpty() || mstrPlaylistFile != mstrLoadedPlaylistFile) {
            const QString folder =
                GetOptionSetting(kSettingsSection, kLocationKey, QString(), SettingType::String).toString();
            // The name proposed carries the extension of the format the text
            // is in, so accepting it never offers a file of another format.
            const int format = ComboPlaylistFormat->currentIndex();
            QString fileName = PlaylistPathForFormat(mstrPlaylistFile, format);
            // A name typed without a playlist extension gets the format's, so
            // that Open lists the file; the dialog asks before that name
            // replaces a file.  A name with another format's extension keeps
            // it (below, it says the format).
            CommonDialogFile.DefaultExt = FilterExtension(SaveFilter(format), 1);
            CommonDialogFile.OwnExtensions = QStringLiteral("m3u;pls;b4s");
            if (!DisplayCommonDialogSave(CommonDialogFile, GetResourceString(TextId::Playlist::SavePlaylist),
                                         SaveFilter(format), fileName, folder))
                return;
            replacing = CommonDialogFile.replacing;
            SaveOptionSetting(kSettingsSection, kLocationKey, ParentFolder(fileName), SettingType::String);
            // A name with another format's extension ("list.pls" typed with
            // M3U chosen) says the format: the text is built in it, so the
            // file is what its name says.  The rebuild shows as any change
            // of format does; one stopped half-way is not saved.
            const int named = PlaylistFormatOfName(fileName);
            if (named != PlaylistFileFormat::NotAPlaylist && named != format) {
                ComboPlaylistFormat->setCurrentIndex(named);
                mstrPlaylistFile = fileName;
                if (ComboPlaylistFormat->currentIndex() != named || !m_textWhole) return;
            }
            mstrPlaylistFile = fileName;
        }
        if (mstrPlaylistFile.isEmpty()) return;
        const QString path = mstrPlaylistFile;
        const QString lineBreaks = QStringLiteral("\r\n\r\n");
        try {
            const PlaylistSaveResult result = SavePlaylistText(path, PlaylistText(), Preferences().blnUseRecycleBin,
                                                               replacing.value_or(IdentityOf(path)));
            if (result != PlaylistSaveResult::Saved) {
                MsgBox(PathForDisplay(path) + lineBreaks + GetResourceString(TextId::Common::CannotSaveFileAccessError),
                       Mb::OKOnly | Mb::Exclamation, GetResourceString(TextId::Common::PathFileAccessError));
                return;
            }
        } catch (...) {
            const SvError error = CurrentError();
            const QString cannot = PathForDisplay(path) + lineBreaks +
                                   GetResourceString(TextId::Playlist::CannotSaveFile) +
                                   StandardErrorText(error.number());
            if (error.number() == ErrNo::PermissionDenied) {
                MsgBox(cannot + GetResourceString(TextId::Playlist::MayBeLocked), Mb::OKOnly | Mb::Exclamation,
                       GetResourceString(TextId::Common::PermissionDenied));
                return;
            }
            if (error.number() == ErrNo::PathFileAccess) {
                MsgBox(cannot + GetResourceString(TextId::Playlist::MayBeReadOnly), Mb::OKOnly | Mb::Exclamation,
                       GetResourceString(TextId::Common::PathFileAccessError));
                return;
            }
            if (error.number() == ErrNo::FileAlreadyExists) {
                MsgBox(cannot + GetResourceString(TextId::Common::AnotherFileTookTheName), Mb::OKOnly | Mb::Exclamation,
                       GetResourceString(TextId::Common::FileAlreadyExists));
                return;
            }
            throw;
        }
        ProgressIndication(this, PathForDisplay(path), false, QString(), 0);
        if (!m_leftOut.isEmpty()) ShowLeftOut(path);
    });
}

void FormPlaylistManager::ShowLeftOut(const QString& path) {
    namespace P = TextId::Playlist;
    QString text = PathForDisplay(path) + QStringLiteral("\r\n\r\n") + GetResourceString(P::EntriesLeftOutText);
    for (qsizetype i = 0; i < m_leftOut.size() && i < kLeftOutNamed; ++i)
        text += QStringLiteral("\r\n") + NameForBox(m_leftOut[i]);
    if (m_leftOut.size() > kLeftOutNamed)
        text += QStringLiteral("\r\n") + GetResourceString(P::MoreEntriesLeftOut) +
                QString::number(m_leftOut.size() - kLeftOutNamed);
    MsgBox(text, Mb::OKOnly | Mb::Exclamation, GetResourceString(P::EntriesLeftOut));
}

// ---- drops ---------------------------------------------------------------------------------

void FormPlaylistManager::ListViewPlaylist_OLEDragDrop(const QStringList& paths) {
    if (paths.isEmpty()) return;
    RunLongJob(this, {}, [&](JobHost& job) {
        job.ShowProgress(0, paths.size());
        YieldClock clock(job.YieldIntervalMs());
        int64_t done = 0;
        for (const QString& path : paths) {
            if (clock.due()) {
                job.ShowProgress(done, paths.size());
                job.Yield();
            }
            if (job.mblnStopAll) break;
            ++done;
            int32_t format = PlaylistFileFormat::NotAPlaylist;
            ResumeNext([&] { format = LoadPlaylistFile(path, gPlaylistEntries, false); });
            if (format == PlaylistFileFormat::NotAPlaylist)
                ResumeNext([&] { gPlaylistEntries.push_back(PlaylistEntryForFile(path)); });
        }
        UpdatePlaylistDisplayInJob(job);
    });
}
