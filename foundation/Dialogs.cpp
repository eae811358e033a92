#include "foundation/Dialogs.h"

#include "foundation/Errors.h"
#include "foundation/FilePaths.h"
#include "foundation/MessageUi.h"
#include "foundation/ResourceStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <utility>

namespace {
class CancellingDialogUi final : public IDialogUi {
public:
    bool ShowDialog(CommonDialog::Kind, CommonDialog&) override { return false; }
};

CancellingDialogUi g_cancelling;
IDialogUi* g_ui = nullptr;

// The folder of the last file chosen in an open or save dialog of this run.
QString g_lastFileFolder;

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// The folder of a dialog's answer: a multiple choice names its folder first.
QString FolderOfChoice(const QString& fileName) {
    if (fileName.contains(QChar(0))) return fileName.section(QChar(0), 0, 0);
    return QFileInfo(fileName).absolutePath();
}

QString FileDialogStartFolder(const QString& wanted) {
    if (IsFolder(wanted)) return wanted;
    if (IsFolder(g_lastFileFolder)) return g_lastFileFolder;
    return QDir::homePath();
}

// The extensions a save dialog takes as its own: those of its filter's
// patterns ("*.htm;*.html") and the further ones it names ("pls;b4s").  A
// pattern with a wildcard in its extension ("*.*") names none.
QStringList ExtensionsOfDialog(const QString& filter, const QString& further) {
    QStringList own = further.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype at = 1; at < parts.size(); at += 2)
        for (const QString& pattern : parts[at].split(QLatin1Char(';'))) {
            const QString trimmed = pattern.trimmed();
            if (trimmed.startsWith(QLatin1String("*.")) && trimmed.indexOf(QLatin1Char('*'), 1) < 0 &&
                !trimmed.contains(QLatin1Char('?')))
                own << trimmed.mid(2);
        }
    return own;
}

// Whether the name at the end of `path` ends in one of `extensions`, in any
// letter case: a dot that starts the name (a hidden file's) starts none.
bool HasOwnExtension(const QString& path, const QStringList& extensions) {
    const QStringView name = QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    for (const QString& extension : extensions) {
        const qsizetype dot = name.size() - extension.size() - 1;
        if (!extension.isEmpty() && dot > 0 && name[dot] == QLatin1Char('.') &&
            name.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// `path` with `extension` added ("scan1." gets "scn" after its dot).
QString WithExtension(const QString& path, const QString& extension) {
    return path.endsWith(QLatin1Char('.')) ? path + extension : path + QLatin1Char('.') + extension;
}
}  // namespace

QString FilterExtension(const QString& filter, int index) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    const qsizetype at = 2 * qsizetype(index) - 1;
    if (index < 1 || at >= parts.size()) return QString();
    const QString first = parts[at].section(QLatin1Char(';'), 0, 0).trimmed();
    if (!first.startsWith(QLatin1String("*."))) return QString();
    const QString extension = first.mid(2);
    for (const QChar c : extension)
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('.') || c == QLatin1Char('/'))
            return QString();
    return extension;
}

IDialogUi& DialogUi() { return g_ui ? *g_ui : g_cancelling; }

IDialogUi* SetDialogUi(IDialogUi* ui) {
    IDialogUi* old = g_ui;
    g_ui = ui;
    return old;
}

CommonDialog::CommonDialog(QObject* owner, QString name) : m_owner(owner), m_name(std::move(name)) {}

QString CommonDialog::ownerName() const { return m_owner ? m_owner->objectName() : QString(); }

void CommonDialog::ShowOpen() { show(Kind::Open); }
void CommonDialog::ShowSave() { show(Kind::Save); }

ChosenFile CommonDialog::ChooseSavePath() {
    FileName.clear();
    const bool cancelError = CancelError;
    const QString defaultExt = DefaultExt;
    CancelError = false;
    if (DefaultExt.isEmpty()) DefaultExt = FilterExtension(Filter, FilterIndex);
    struct Restore {
        CommonDialog& dialog;
        bool cancelError;
        QString defaultExt;
        ~Restore() {
            dialog.CancelError = cancelError;
            dialog.DefaultExt = defaultExt;
        }
    } restore{*this, cancelError, defaultExt};
    ShowSave();
    return {FileName, FileName.isEmpty() ? FileIdentity{} : replacing};
}
void CommonDialog::ShowColor() { show(Kind::Colour); }
void CommonDialog::ShowFont() { show(Kind::Font); }

void CommonDialog::show(Kind kind) {
    const bool fileDialog = kind == Kind::Open || kind == Kind::Save;
    bool chosen = false;
    if (fileDialog) {
        // The dialog is shown from the folder it can start in; the window's
        // own InitDir stays as the window set it.
        struct Restore {
            QString& initDir;
            QString kept;
            ~Restore() { initDir = kept; }
        } restore{InitDir, InitDir};
        InitDir = FileDialogStartFolder(InitDir);
        // A cancel leaves the name as it was, also after a name was refused.
        const QString fileName = FileName;
        for (;;) {
            chosen = DialogUi().ShowDialog(kind, *this);
            replacing = FileIdentity{};
            if (!chosen) FileName = fileName;
            if (chosen && !FileName.isEmpty()) g_lastFileFolder = FolderOfChoice(FileName);
            if (!chosen || kind != Kind::Save || FileName.isEmpty()) break;
            if (!DefaultExt.isEmpty() && !HasOwnExtension(FileName, ExtensionsOfDialog(Filter, OwnExtensions)))
                FileName = WithExtension(FileName, DefaultExt);
            // The file dialog asks nothing itself: the question is about the
            // name that will be written, and its answer is about the file
            // that stands there as it is asked.  No chooses again.
            replacing = IdentityOf(FileName);
            if (!(Flags & Cdl::OFNOverwritePrompt) || !FileExists(FileName)) break;
            const int answer = MsgBox(FileName + GetResourceString(TextId::Common::AlreadyExistsReplaceIt),
                                      Mb::YesNo | Mb::Exclamation | Mb::DefaultButton2, DialogTitle);
            if (answer == Mb::Yes) break;
        }
    } else {
        chosen = DialogUi().ShowDialog(kind, *this);
    }
    if (!chosen && CancelError) RaiseError(ErrNo::CommonDialogCancel, m_name);
}
