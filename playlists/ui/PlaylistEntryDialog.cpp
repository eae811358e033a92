/*
 * A modal dialog that takes one playlist entry's title and file path and, on OK, edits, inserts or
 * appends that entry in gPlaylistEntries as mplaylistEntry selects. The constructor builds the
 * fields and buttons and routes each button's click through ResumeNext to its handler. SetEntry
 * fills both fields and keeps the exact strings, and FieldText returns those strings when a field
 * still shows them unchanged. ShowModal runs exec; when a test driver is registered, it is queued
 * to act on the shown dialog, and the dialog is rejected if the driver leaves it open.
 */
#include "playlists/ui/PlaylistEntryDialog.h"

#include "foundation/Errors.h"
#include "foundation/Help.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SharedServices.h"
#include "foundation/Twips.h"
#include "playlists/PlaylistEntries.h"
#include "playlists/ui/PlaylistManager.h"
#include "shell/ui/PlainControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
// A function-local static, so the driver exists on first use whatever the order of static
// initialisation; an empty function means no driver.
std::function<void(DialogPlaylistEntry&)>& Driver() {
    static std::function<void(DialogPlaylistEntry&)> driver;
    return driver;
}
}  // namespace

// Storing an empty function makes Driver() test false in ShowModal, so later dialogs wait for the
// user again.
void SetPlaylistEntryDialogDriver(std::function<void(DialogPlaylistEntry&)> driver) { Driver() = std::move(driver); }

QString PlaylistEntryFileFilter() {
    // Each row pairs a description with its semicolon-separated patterns; the first row joins the
    // patterns of all the type-specific rows.
    static const char* const pairs[][2] = {
        {"All Supported Types",
         "*.mp3;*.mp2;*.mp1;*.wma;*.MJF;*.as;*.VOC;*.wav;*.CDA;*.nst;*.mod;*.stm;*.s3m;*.it;*.xm;*.mtm;*.ult;*.MID;"
         "*.RMI;*.HMP;*.HMI;*.XMI;*.MIZ"},
        {"MPEG Audio Files (*.mp3,*.mp2,*.mp1)", "*.mp3;*.mp2;*.mp1"},
        {"Windows Media Audio Files (*.wma)", "*.wma"},
        {"Mjuice Secure Music Files (*.MJF)", "*.MJF"},
        {"AudioSoft Files (*.as)", "*.as"},
        {"Creative Labs Voice Files (*.VOC)", "*.VOC"},
        {"Microsoft Waveform Audio Files (*.wav)", "*.wav"},
        {"CDDA Audio Tracks (*.CDA)", "*.CDA"},
        {"Protracker (*.mod,*.nst)", "*.mod;*.nst"},
        {"Soundtracker (15-inst) (*.mod)", "*.mod"},
        {"Screamtracker 2 (*.stm)", "*.stm"},
        {"Screamtracker 3 (*.s3m)", "*.s3m"},
        {"Impulsetracker (*.it)", "*.it"},
        {"Fasttracker 2 (*.xm)", "*.xm"},
        {"Multitracker (*.mtm)", "*.mtm"},
        {"Ultratracker (*.ult)", "*.ult"},
        {"MIDI Files (*.MID,*.RMI,*.HMP,*.HMI,*.XMI,*.MIZ)", "*.MID;*.RMI;*.HMP;*.HMI;*.XMI;*.MIZ"},
        {"All Files (*.*)", "*.*"},
    };
    QStringList parts;
    // The rows are flattened into alternating description and pattern items, so the joined result
    // reads "All Supported Types|*.mp3;...|MPEG Audio Files
    // (*.mp3,*.mp2,*.mp1)|*.mp3;*.mp2;*.mp1|...".
    for (const auto& pair : pairs) parts << QString::fromLatin1(pair[0]) << QString::fromLatin1(pair[1]);
    return parts.join(QLatin1Char('|'));
}

// selectedRow is stored without a check here; OKButton_Click tests it against gPlaylistEntries
// before an edit or insert uses it.
DialogPlaylistEntry::DialogPlaylistEntry(FormPlaylistManager& owner, int selectedRow)
    : QDialog(&owner),
      CommonDialogFile(this, QStringLiteral("CommonDialogFile")),
      m_owner(owner),
      m_selectedRow(selectedRow) {
    setObjectName(QStringLiteral("DialogPlaylistEntry"));
    setModal(true);
    LabelTitle = MakeLabel(this, "LabelTitle");
    TextTitle = MakeLineEdit(this, "TextTitle");
    LabelFile = MakeLabel(this, "LabelFile");
    TextFile = MakeLineEdit(this, "TextFile");
    LabelTitle->setBuddy(TextTitle);
    LabelFile->setBuddy(TextFile);
    BtnBrowse = Named(new QPushButton(QStringLiteral("&Browse..."), this), QStringLiteral("BtnBrowse"));
    // Only OK is a default button, so Enter in either text field presses OK rather than Browse or
    // Cancel.
    BtnBrowse->setAutoDefault(false);
    OKButton = Named(new QPushButton(this), QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = Named(new QPushButton(this), QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelTitle, 0, 0);
    // The title field spans columns 1 and 2, reaching under the Browse button's column, while the
    // file field stops at column 1.
    grid->addWidget(TextTitle, 0, 1, 1, 2);
    grid->addWidget(LabelFile, 1, 0);
    grid->addWidget(TextFile, 1, 1);
    grid->addWidget(BtnBrowse, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 2, 0, 1, 3);
    // Only column 1 stretches, so a wider dialog widens the two text fields and leaves the labels
    // and Browse button at their own widths.
    grid->setColumnStretch(1, 1);

    // Each click runs its handler through ResumeNext, the same way InitialiseDialogText is run
    // below.
    connect(BtnBrowse, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnBrowse_Click(); }); });
    connect(OKButton, &QPushButton::clicked, this, [this] { ResumeNext([&] { OKButton_Click(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { ResumeNext([&] { CancelButton_Click(); }); });

    // Load.
    ResumeNext([&] { InitialiseDialogText(); });
    // Wide enough for a full path.
    resize(std::max(sizeHint().width(), TwipsToPixelsX(9600)), sizeHint().height());
    // Centred on the Playlist Manager.
    const QRect o = owner.frameGeometry();
    // Centres the dialog on the owner's frame: an owner at left 100 and 800 wide with a 400-wide
    // dialog gives x = 100 + 400 - 200 = 300.
    move(o.left() + o.width() / 2 - width() / 2, o.top() + o.height() / 2 - height() / 2);
    CommonDialogFile.Flags = Cdl::OFNFileMustExist | Cdl::OFNHideReadOnly | Cdl::OFNOverwritePrompt;  // 4102
    // Cleared on every open, so only an OK in this dialog can report a change.
    m_owner.mblnPlaylistChanged = false;
}

void DialogPlaylistEntry::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        using namespace TextId::Playlist;
        setWindowTitle(GetResourceString(EntryCaption));
        LabelTitle->setText(GetResourceString(EntryTitle));
        LabelTitle->setToolTip(GetResourceString(EntryTitleTip));
        TextTitle->setToolTip(GetResourceString(EntryTitleTip));
        LabelFile->setText(GetResourceString(EntryFile));
        LabelFile->setToolTip(GetResourceString(EntryFileTip));
        TextFile->setToolTip(GetResourceString(EntryFileTip));
        OKButton->setText(GetResourceString(OK));
        CancelButton->setText(GetResourceString(Cancel));
    });
}

// The raw strings are kept alongside the shown text so that FieldText can recover them when the
// user leaves a field untouched.
void DialogPlaylistEntry::SetEntry(const QString& title, const QString& file) {
    m_title = title;
    m_file = file;
    TextTitle->setText(PathForDisplay(title));
    TextFile->setText(PathForDisplay(file));
}

QString DialogPlaylistEntry::FieldText(const QLineEdit* field, const QString& shown) {
    // Compares the field with the display form of the stored string: if they match, the stored
    // string comes back unchanged, even when display altered it; any edit returns the field's own
    // text.
    return field->text() == PathForDisplay(shown) ? shown : field->text();
}

void DialogPlaylistEntry::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Activate: the whole file path is selected.
    TextFile->setSelection(0, int(TextFile->text().size()));
}

void DialogPlaylistEntry::keyPressEvent(QKeyEvent* event) {
    // After F1 opens help, every key, F1 included, still goes on to QDialog so its Escape and
    // default-button handling apply.
    if (event->key() == Qt::Key_F1) ResumeNext([&] { DisplayHelpTopic(5, 112); });
    QDialog::keyPressEvent(event);
}

void DialogPlaylistEntry::BtnBrowse_Click() {
    QString fileName;
    // A false return, such as a cancelled open dialog, leaves both fields as they were.
    if (!DisplayCommonDialogOpen(CommonDialogFile, GetResourceString(TextId::Playlist::FindEntryFile),
                                 PlaylistEntryFileFilter(), fileName, QString()))
        return;
    QString title;
    // The title is read from the chosen file's tag, then SetEntry replaces both fields and their
    // stored strings, so an untouched path is returned exactly as chosen.
    GetTitleFromID3(fileName, title, true);
    SetEntry(title, fileName);
}

void DialogPlaylistEntry::OKButton_Click() {
    // Tests the shown text, so an empty field keeps the dialog open after the message; neither
    // mode nor row is looked at.
    if (TextFile->text().isEmpty() || TextTitle->text().isEmpty()) {
        MsgBox(GetResourceString(TextId::Playlist::FieldsIncompleteText), Mb::OKOnly | Mb::Exclamation,
               GetResourceString(TextId::Playlist::FieldsIncomplete));
        m_owner.mblnPlaylistChanged = false;
        return;
    }
    const QString file = FieldText(TextFile, m_file);
    const QString title = FieldText(TextTitle, m_title);
    // A row below 0, e.g. -1, or at or past the entry count, e.g. row 5 of 5 entries, makes modes
    // 0 and 1 skip their change; mode 2 ignores the row.
    const bool rowValid = m_selectedRow >= 0 && size_t(m_selectedRow) < gPlaylistEntries.size();
    // Any mode other than 0, 1 or 2 changes no entry.
    switch (mplaylistEntry) {
    case 0:
        if (rowValid) EditPlaylistEntry(gPlaylistEntries, size_t(m_selectedRow), file, title);
        break;
    case 1:
        if (rowValid) InsertPlaylistEntry(gPlaylistEntries, size_t(m_selectedRow), file, title);
        break;
    case 2: AddPlaylistEntry(gPlaylistEntries, file, title); break;
    default: break;
    }
    m_owner.mblnPlaylistChanged = true;
    accept();
}

// Rejecting leaves mblnPlaylistChanged as the constructor set it, false.
void DialogPlaylistEntry::CancelButton_Click() { reject(); }

void DialogPlaylistEntry::ShowModal() {
    if (Driver()) {
        // A zero-delay timer queues the driver so it runs after exec has started its event loop
        // and shown the dialog; called directly, it would run before exec.
        QTimer::singleShot(0, this, [this] {
            Driver()(*this);
            // A driver that leaves the dialog open closes it as Cancel would.
            if (isVisible()) reject();
        });
    }
    // Blocks until accept or reject closes the dialog.
    exec();
}
