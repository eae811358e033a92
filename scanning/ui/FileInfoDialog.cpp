/*
 * Shows a modal window for one file with its ID3v1 tag, its ID3v2 tag and its MPEG header details
 * side by side, and on OK writes or removes either tag in one EditFileTags call.
 * DisplayFileInfoDialog checks that the file exists, builds FormFileInfo and runs it; a test
 * driver, when one is set, is queued to act on the window once exec is running. The constructor
 * builds the controls and runs FormLoad, which reads both tags and the MPEG info into the boxes.
 * FormLoad also sets the mblnHad flags only from reads that succeeded, and OK uses those flags to
 * choose between removing a tag and leaving it alone. The ID3v2 year and comment keep their stored
 * text aside, so an untouched box writes back exactly what was read. The window position is
 * written once, either in done or else in the destructor.
 */
#include "scanning/ui/FileInfoDialog.h"

#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/Genres.h"
#include "foundation/Help.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/OptionRecords.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "foundation/ui/WindowPositions.h"
#include "foundation/ui/GenreCombo.h"
#include "scanning/engine/CheckedTagWrite.h"
#include "scanning/engine/ID3v1.h"
#include "scanning/engine/MPEGHeader.h"
#include "scanning/engine/TagRecords.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/PlainControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QApplication>

namespace {
// One slot for the whole process, empty unless a test sets it; the function-local static exists
// from first use.
std::function<void(FormFileInfo&)>& Driver() {
    static std::function<void(FormFileInfo&)> driver;
    return driver;
}

// An exact match selects that entry, an editable combo shows the text as given, and otherwise the
// first entry is chosen: an unknown genre in the fixed ID3v1 list gives index 0.
void SetComboText(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index >= 0) combo->setCurrentIndex(index);
    else if (combo->isEditable()) combo->setEditText(text);
    else combo->setCurrentIndex(0);
}
}  // namespace

// Replaces any earlier driver; an empty function switches the driver off.
void SetFileInfoDialogDriver(std::function<void(FormFileInfo&)> driver) { Driver() = std::move(driver); }

bool DisplayFileInfoDialog(const QString& path) {
    try {
        // A missing file gets a message and a false result, and no window is opened.
        if (!FileExists(path)) {
            MsgBox(GetResourceString(TextId::FileInfo::TheFile) + path +
                       GetResourceString(TextId::FileInfo::NoLongerExists),
                   Mb::OKOnly | Mb::Exclamation, GetResourceString(TextId::FileInfo::FileMissing));
            return false;
        }
        FormFileInfo window(path);
        if (Driver()) {
            // A test stands in for the user.
            QTimer::singleShot(0, &window, [&window] { Driver()(window); });
        }
        window.exec();
        // True whether the user chose OK or Cancel.
        return true;
    } catch (...) {
        // Any exception goes to PropagateError together with a CallSite naming this function and
        // the path.
        PropagateError(CallSite(QStringLiteral("DisplayFileInfoDialog"), path));
    }
}

FormFileInfo::FormFileInfo(const QString& fileName, QWidget* parent) : QDialog(parent), mstrFileName(fileName) {
    setObjectName(QStringLiteral("FormFileInfo"));
    setModal(true);
    BuildControls();
    // Controls must exist before FormLoad fills them.
    ResumeNext([&] { FormLoad(); });
}

FormFileInfo::~FormFileInfo() {
    // Runs only when done never ran, so the position is written once.
    if (!m_unloaded) ResumeNext([&] { WriteWindowPos(this); });
}

void FormFileInfo::BuildControls() {
    TextFileName = MakeLineEdit(this, "TextFileName");
    TextFileName->setReadOnly(true);

    FrameID3v1 = Named(new QGroupBox(QStringLiteral("ID3v1:"), this), QStringLiteral("FrameID3v1"));
    CheckID3v1Tag = Named(new QCheckBox(QStringLiteral("ID3v&1 Tag"), FrameID3v1), QStringLiteral("CheckID3v1Tag"));
    TextID3v1Track = MakeLineEdit(FrameID3v1, "TextID3v1Track", 3);
    TextID3v1Title = MakeLineEdit(FrameID3v1, "TextID3v1Title", 30);
    TextID3v1Artist = MakeLineEdit(FrameID3v1, "TextID3v1Artist", 30);
    TextID3v1Album = MakeLineEdit(FrameID3v1, "TextID3v1Album", 30);
    TextID3v1Year = MakeLineEdit(FrameID3v1, "TextID3v1Year", 4);
    ComboID3v1Genre = Named(new QComboBox(FrameID3v1), QStringLiteral("ComboID3v1Genre"));
    // Not editable: the ID3v1 genre can only be picked from the list.
    ComboID3v1Genre->setEditable(false);
    ComboID3v1Genre->setMaxVisibleItems(20);
    TextID3v1Comment = MakeLineEdit(FrameID3v1, "TextID3v1Comment", 30);
    BtnCopyFromID3v1 = Named(new QPushButton(FrameID3v1), QStringLiteral("BtnCopyFromID3v1"));
    // Without auto-default, focus on the copy button does not make it the button that Enter
    // presses; Enter stays with OK.
    BtnCopyFromID3v1->setAutoDefault(false);
    auto* form1 = new QFormLayout;
    form1->addRow(QStringLiteral("Track #"), TextID3v1Track);
    form1->addRow(QStringLiteral("Title"), TextID3v1Title);
    form1->addRow(QStringLiteral("Artist"), TextID3v1Artist);
    form1->addRow(QStringLiteral("Album"), TextID3v1Album);
    form1->addRow(QStringLiteral("Year"), TextID3v1Year);
    form1->addRow(QStringLiteral("Genre"), ComboID3v1Genre);
    form1->addRow(QStringLiteral("Comment"), TextID3v1Comment);
    auto* box1 = new QVBoxLayout(FrameID3v1);
    box1->addWidget(CheckID3v1Tag);
    box1->addLayout(form1);
    box1->addStretch(1);
    box1->addWidget(BtnCopyFromID3v1);

    FrameID3v2 = Named(new QGroupBox(QStringLiteral("ID3v2:"), this), QStringLiteral("FrameID3v2"));
    CheckID3v2Tag = Named(new QCheckBox(QStringLiteral("ID3v&2 Tag"), FrameID3v2), QStringLiteral("CheckID3v2Tag"));
    TextID3v2Track = MakeLineEdit(FrameID3v2, "TextID3v2Track");
    TextID3v2Title = MakeLineEdit(FrameID3v2, "TextID3v2Title");
    TextID3v2Artist = MakeLineEdit(FrameID3v2, "TextID3v2Artist");
    TextID3v2Album = MakeLineEdit(FrameID3v2, "TextID3v2Album");
    TextID3v2Year = MakeLineEdit(FrameID3v2, "TextID3v2Year", 7);
    // The ID3v2 genre accepts free text as well as the listed names.
    ComboID3v2Genre = NewEditableComboBox(FrameID3v2, QStringLiteral("ComboID3v2Genre"));
    ComboID3v2Genre->setMaxVisibleItems(20);
    TextID3v2Comment = Named(new QPlainTextEdit(FrameID3v2), QStringLiteral("TextID3v2Comment"));
    TextID3v2Comment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus rather than inserting a tab character into the comment.
    TextID3v2Comment->setTabChangesFocus(true);
    // Two line-edit heights plus 6 pixels, so about two lines of comment are visible.
    TextID3v2Comment->setFixedHeight(TextID3v2Title->sizeHint().height() * 2 + 6);
    TextID3v2Composer = MakeLineEdit(FrameID3v2, "TextID3v2Composer");
    TextID3v2OrigArtist = MakeLineEdit(FrameID3v2, "TextID3v2OrigArtist");
    TextID3v2Copyright = MakeLineEdit(FrameID3v2, "TextID3v2Copyright");
    TextID3v2URL = MakeLineEdit(FrameID3v2, "TextID3v2URL");
    TextID3v2Encodedby = MakeLineEdit(FrameID3v2, "TextID3v2Encodedby");
    BtnCopyToID3v1 = Named(new QPushButton(FrameID3v2), QStringLiteral("BtnCopyToID3v1"));
    BtnCopyToID3v1->setAutoDefault(false);
    auto* form2 = new QFormLayout;
    form2->addRow(QStringLiteral("Track #"), TextID3v2Track);
    form2->addRow(QStringLiteral("Title"), TextID3v2Title);
    form2->addRow(QStringLiteral("Artist"), TextID3v2Artist);
    form2->addRow(QStringLiteral("Album"), TextID3v2Album);
    form2->addRow(QStringLiteral("Year"), TextID3v2Year);
    form2->addRow(QStringLiteral("Genre"), ComboID3v2Genre);
    form2->addRow(QStringLiteral("Comment"), TextID3v2Comment);
    form2->addRow(QStringLiteral("Composer"), TextID3v2Composer);
    form2->addRow(QStringLiteral("Orig. Artist"), TextID3v2OrigArtist);
    form2->addRow(QStringLiteral("Copyright"), TextID3v2Copyright);
    form2->addRow(QStringLiteral("URL"), TextID3v2URL);
    form2->addRow(QStringLiteral("Encoded by"), TextID3v2Encodedby);
    auto* box2 = new QVBoxLayout(FrameID3v2);
    box2->addWidget(CheckID3v2Tag);
    box2->addLayout(form2);
    box2->addWidget(BtnCopyToID3v1);

    FrameMPEGInfo = Named(new QGroupBox(QStringLiteral("MPEG Info:"), this), QStringLiteral("FrameMPEGInfo"));
    TextMPEGInfo = Named(new QPlainTextEdit(FrameMPEGInfo), QStringLiteral("TextMPEGInfo"));
    TextMPEGInfo->setReadOnly(true);
    // NoFocus keeps the read-only box out of the tab order.
    TextMPEGInfo->setFocusPolicy(Qt::NoFocus);
    TextMPEGInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Room for the eleven lines of the description.
    TextMPEGInfo->setMinimumHeight(TextMPEGInfo->fontMetrics().lineSpacing() * 11 +
                                   2 * (TextMPEGInfo->frameWidth() + 4));
    auto* boxMpeg = new QVBoxLayout(FrameMPEGInfo);
    boxMpeg->addWidget(TextMPEGInfo);

    LabelInfo = MakeLabel(this, "LabelInfo");
    BtnOK = Named(new QPushButton(this), QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = Named(new QPushButton(this), QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);

    // The name spans the top row, ID3v1 sits at top left above the MPEG info, ID3v2 fills the
    // right column across both rows, and the buttons run along the bottom.
    auto* grid = new QGridLayout(this);
    grid->addWidget(TextFileName, 0, 0, 1, 2);
    grid->addWidget(FrameID3v1, 1, 0);
    grid->addWidget(FrameID3v2, 1, 1, 2, 1);
    grid->addWidget(FrameMPEGInfo, 2, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LabelInfo, 1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // Equal stretch gives both tag frames the same share of any extra width.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    connect(BtnOK, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnOK_Click(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnCancel_Click(); }); });
    connect(CheckID3v1Tag, &QCheckBox::clicked, this, [this] { ResumeNext([&] { CheckID3v1Tag_Click(); }); });
    connect(CheckID3v2Tag, &QCheckBox::clicked, this, [this] { ResumeNext([&] { CheckID3v2Tag_Click(); }); });
    connect(BtnCopyFromID3v1, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnCopyFromID3v1_Click(); }); });
    connect(BtnCopyToID3v1, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnCopyToID3v1_Click(); }); });
    // Digits only, on every change (the program's own changes too).
    for (QLineEdit* box : {TextID3v1Track, TextID3v1Year, TextID3v2Year})
        connect(box, &QLineEdit::textChanged, this,
                [box] { ResumeNext([&] { EnsureNumericTextBox(box, true, false, false); }); });

    // F1 in the window or any of its input controls opens the help's start page.
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
}

void FormFileInfo::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        setWindowTitle(GetResourceString(TextId::FileInfo::Caption));
        BtnCopyFromID3v1->setText(GetResourceString(TextId::FileInfo::CopyFromID3v1));
        BtnCopyToID3v1->setText(GetResourceString(TextId::FileInfo::CopyToID3v1));
        BtnOK->setText(GetResourceString(TextId::Common::OK));
        BtnCancel->setText(GetResourceString(TextId::Common::Cancel));
    });
}

// The title minimums are raised only for the measurement and then restored.
int FormFileInfo::TitlesWholeWidth() const {
    // The layout's own answer with both title boxes held 30 characters wide.
    // A line edit's size hint is 17 "x" wide plus its margins; 30 "x" hold
    // a title of 30 characters as titles run.
    const int thirty = TextID3v1Title->sizeHint().width() +
                       TextID3v1Title->fontMetrics().horizontalAdvance(QString(30 - 17, QLatin1Char('x')));
    const QSize before1 = TextID3v1Title->minimumSize(), before2 = TextID3v2Title->minimumSize();
    TextID3v1Title->setMinimumWidth(thirty);
    TextID3v2Title->setMinimumWidth(thirty);
    // activate is needed so that totalMinimumSize reflects the raised minimums.
    layout()->activate();
    const int width = layout()->totalMinimumSize().width();
    TextID3v1Title->setMinimumSize(before1);
    TextID3v2Title->setMinimumSize(before2);
    // Re-running the layout after restoring keeps the temporary minimums from lingering.
    layout()->activate();
    return width;
}

void FormFileInfo::FormLoad() {
    // The guard runs ShowTextStarts on every way out of FormLoad: the early return after a failed
    // ID3v1 read, an exception, or the normal end.
    const auto starts = qScopeGuard([&] { ShowTextStarts(); });
    InitialiseDialogText();
    ResumeNext([&] { m_workingWidth = TitlesWholeWidth(); });
    ResumeNext([&] { ReadWindowPos(this); });
    ResumeNext([&] {
        GenresIntoComboBox(ComboID3v1Genre, true);
        GenresIntoComboBox(ComboID3v2Genre, true);
    });
    // The box shows the name as well as it can; OK writes to the path itself,
    // and only to the file read here, as it is now: its identity is taken
    // before any of its bytes are read, so whatever changes it later shows.
    TextFileName->setText(PathForDisplay(mstrFileName));
    const QByteArray native = NativePath(mstrFileName);
    // m_file pairs the native path with the identity taken here, before any tag is read.
    m_file = RowFile(native, IdentityOf(native));
    mblnHadID3v1Tag = false;
    mblnHadID3v2Tag = false;
    // Both groups start disabled; a group is enabled only through its checkbox after a successful
    // read of its tag.
    SetGroupEnabled(false, ID3v1Boxes(), BtnCopyFromID3v1);
    SetGroupEnabled(false, ID3v2Boxes(), BtnCopyToID3v1);

    // A tag found but not read (a warning, or an error on the way) is not
    // shown, so OK must never remove it: the window learns that the file had
    // a tag only from a read that succeeded.
    ID3v1Tag v1;
    bool hadV1 = false;
    bool filtered = false;
    // A failed ID3v1 read also skips the ID3v2 and MPEG reads, leaving both groups disabled and
    // both mblnHad flags false.
    if (!ReadID3v1TagInfo(mstrFileName, v1, hadV1, filtered, nullptr)) return;
    mblnHadID3v1Tag = hadV1;
    CheckID3v1Tag->setChecked(mblnHadID3v1Tag);
    // setChecked does not emit clicked, so the handler is called directly to enable or disable the
    // group.
    CheckID3v1Tag_Click();
    if (mblnHadID3v1Tag) {
        TextID3v1Title->setText(v1.Title);
        TextID3v1Artist->setText(v1.Artist);
        TextID3v1Album->setText(v1.Album);
        TextID3v1Year->setText(v1.Year);
        TextID3v1Comment->setText(v1.Comment);
        // Track 0 shows as an empty box.
        TextID3v1Track->setText(v1.Track == 0 ? QString() : QString::number(v1.Track));
        // A genre id of kGenreCount or above is looked up as empty text, which SetComboText
        // resolves to the first entry unless an empty entry exists.
        SetComboText(ComboID3v1Genre, v1.Genre < kGenreCount ? GetGenreFromID(v1.Genre) : QString());
    }

    ID3v2Tag v2;
    bool hadV2 = false;
    bool filtered2 = false;
    // A failed ID3v2 read leaves that group unchecked and disabled, but the MPEG info is still
    // read.
    if (ReadID3v2TagInfo(mstrFileName, v2, hadV2, filtered2, nullptr)) {
        mblnHadID3v2Tag = hadV2;
        CheckID3v2Tag->setChecked(mblnHadID3v2Tag);
        CheckID3v2Tag_Click();
        if (mblnHadID3v2Tag) {
            TextID3v2Track->setText(v2.Track);
            TextID3v2Title->setText(v2.Title);
            TextID3v2Artist->setText(v2.Artist);
            TextID3v2Album->setText(v2.Album);
            SetID3v2YearBox(v2.Year);
            SetID3v2CommentBox(v2.Comment);
            SetComboText(ComboID3v2Genre, v2.Genre);
            TextID3v2Composer->setText(v2.Composer);
            TextID3v2OrigArtist->setText(v2.OrigArtist);
            TextID3v2Copyright->setText(v2.Copyright);
            TextID3v2URL->setText(v2.URL);
            TextID3v2Encodedby->setText(v2.EncodedBy);
        }
    }

    bool found = false;
    const MPEGInfo info = ReadMPEGInfo(mstrFileName, found);
    QString text = found ? MPEGDescription(info) : QStringLiteral("No information available");
    // The box shows the lines one under the other.
    TextMPEGInfo->setPlainText(text.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

QString FormFileInfo::MPEGDescription(const MPEGInfo& info) {
    // Version 25 shows as "2.5"; any other number gets ".0", so 1 shows as "1.0" and 2 as "2.0".
    const QString version =
        info.Version == 25 ? QStringLiteral("2.5") : QString::number(info.Version) + QLatin1String(".0");
    const QStringList lines = {
        QStringLiteral("Size: %1 bytes").arg(info.FileSize),
        QStringLiteral("Header found at: %1 bytes").arg(info.HeaderPosition),
        QStringLiteral("Length: %1 seconds").arg(info.LengthMs / 1000),
        QStringLiteral("MPEG %1 layer %2").arg(version).arg(info.Layer),
        QStringLiteral("%1 kbps, %2 frames").arg(info.Bitrate).arg(info.FrameCount),
        QStringLiteral("%1 Hz %2").arg(info.SampleRate).arg(info.ChannelMode),
        QStringLiteral("Private: ") + info.Private,
        QStringLiteral("CRCs: ") + info.CRCs,
        QStringLiteral("Copyrighted: ") + info.Copyrighted,
        QStringLiteral("Original: ") + info.Original,
        QStringLiteral("Emphasis: ") + info.Emphasis,
    };
    // Joined with CR LF; FormLoad turns these into LF before showing them, one line under another.
    return lines.join(QLatin1String("\r\n"));
}

QList<QWidget*> FormFileInfo::ID3v1Boxes() const {
    return {TextID3v1Track, TextID3v1Title,   TextID3v1Artist, TextID3v1Album,
            TextID3v1Year,  TextID3v1Comment, ComboID3v1Genre};
}

QList<QWidget*> FormFileInfo::ID3v2Boxes() const {
    return {TextID3v2Track,     TextID3v2Title,   TextID3v2Artist,    TextID3v2Album,
            TextID3v2Year,      TextID3v2Comment, TextID3v2Composer,  TextID3v2OrigArtist,
            TextID3v2Copyright, TextID3v2URL,     TextID3v2Encodedby, ComboID3v2Genre};
}

// The qualified call reaches the free function of the same name and applies it to each group's
// boxes.
void FormFileInfo::ShowTextStarts() {
    ::ShowTextStarts(ID3v1Boxes());
    ::ShowTextStarts(ID3v2Boxes());
}

void FormFileInfo::SetGroupEnabled(bool enabled, const QList<QWidget*>& boxes, QPushButton* copyButton) {
    for (QWidget* box : boxes) {
        box->setEnabled(enabled);
        // Window background while usable, button face while not.
        QPalette palette = box->palette();
        // Base comes from the application palette: its Base colour when the box is enabled and its
        // Button colour when disabled.
        palette.setColor(QPalette::Base, QApplication::palette().color(enabled ? QPalette::Base : QPalette::Button));
        box->setPalette(palette);
    }
    // The copy button follows its group, so nothing is copied from or into a disabled tag.
    copyButton->setEnabled(enabled);
}

void FormFileInfo::SetID3v2CommentBox(const QString& text) {
    // The box shows CR LF, a lone CR and no-break spaces its own way and would
    // hand them back changed: the text itself is kept for as long as the
    // user leaves the box alone, so an unchanged comment is written back as
    // it was stored.
    m_id3v2Comment = text;
    TextID3v2Comment->setPlainText(text);
    // Clearing the flag after setPlainText means isModified later reports only the user's own
    // edits.
    TextID3v2Comment->document()->setModified(false);
}

QString FormFileInfo::ID3v2CommentBoxText() const {
    // An untouched box returns the text as stored; any edit returns the box's plain text.
    return TextID3v2Comment->document()->isModified() ? TextID3v2Comment->toPlainText() : m_id3v2Comment;
}

void FormFileInfo::SetID3v2YearBox(const QString& text) {
    m_id3v2Year = text;
    TextID3v2Year->setText(text);  // its digits, as the box keeps them
    // This records what the box made of the stored text, so ID3v2YearBoxText can tell an untouched
    // box from an edited one.
    m_id3v2YearShown = TextID3v2Year->text();
}

QString FormFileInfo::ID3v2YearBoxText() const {
    const QString shown = TextID3v2Year->text();
    // When the box still shows what SetID3v2YearBox left there, the stored year is returned in
    // place of its shown form.
    return shown == m_id3v2YearShown ? m_id3v2Year : shown;
}

void FormFileInfo::CheckID3v1Tag_Click() {
    SetGroupEnabled(CheckID3v1Tag->isChecked(), ID3v1Boxes(), BtnCopyFromID3v1);
}

void FormFileInfo::CheckID3v2Tag_Click() { SetGroupEnabled(CheckID3v2Tag->isChecked(), ID3v2Boxes(), BtnCopyToID3v1); }

void FormFileInfo::BtnCopyFromID3v1_Click() {
    // Copying turns the ID3v2 tag on and enables its boxes before filling them.
    CheckID3v2Tag->setChecked(true);
    CheckID3v2Tag_Click();
    TextID3v2Title->setText(TextID3v1Title->text());
    TextID3v2Artist->setText(TextID3v1Artist->text());
    TextID3v2Album->setText(TextID3v1Album->text());
    // Year and comment go through their setters, so the copied text becomes the new baseline that
    // OK writes back unchanged.
    SetID3v2YearBox(TextID3v1Year->text());
    SetID3v2CommentBox(TextID3v1Comment->text());
    TextID3v2Track->setText(TextID3v1Track->text());
    // setEditText keeps the ID3v1 genre name as text in the editable ID3v2 combo.
    ComboID3v2Genre->setEditText(ComboID3v1Genre->currentText());
    ShowTextStarts();
}

void FormFileInfo::BtnCopyToID3v1_Click() {
    CheckID3v1Tag->setChecked(true);
    CheckID3v1Tag_Click();
    // The boxes cut a text to their length at once.
    TextID3v1Title->setText(TextID3v2Title->text());
    TextID3v1Artist->setText(TextID3v2Artist->text());
    TextID3v1Album->setText(TextID3v2Album->text());
    TextID3v1Year->setText(TextID3v2Year->text());
    TextID3v1Comment->setText(ID3v2CommentBoxText());
    TextID3v1Track->setText(TextID3v2Track->text());
    // Free ID3v2 genre text is turned into an id and back into a name, so the ID3v1 combo is given
    // a name from its own list.
    const uint8_t genre = GetIDFromGenre(ComboID3v2Genre->currentText());
    SetComboText(ComboID3v1Genre, GetGenreFromID(genre));
    ShowTextStarts();
}

void FormFileInfo::BtnOK_Click() {
    const QString path = mstrFileName;
    // The preference is read once, before the write.
    const bool writeReadOnly = Preferences().blnWriteReadOnly;
    ResumeNext([&] {
        FileTagEdit edit;
        // A ticked tag is written; an unticked tag that was read from the file is removed; an
        // unticked tag that was never read, or failed to read, keeps the default in edit and is
        // left alone.
        if (CheckID3v1Tag->isChecked()) {
            edit.v1 = TagAsk::Write;
            edit.id3v1.Title = TextID3v1Title->text();
            edit.id3v1.Artist = TextID3v1Artist->text();
            edit.id3v1.Album = TextID3v1Album->text();
            edit.id3v1.Year = TextID3v1Year->text();
            edit.id3v1.Comment = TextID3v1Comment->text();
            edit.id3v1.Track = GetID3v1Track(TextID3v1Track->text());
            edit.id3v1.Genre = GetIDFromGenre(ComboID3v1Genre->currentText());
        } else if (mblnHadID3v1Tag) {
            edit.v1 = TagAsk::Remove;
        }
        if (CheckID3v2Tag->isChecked()) {
            edit.v2 = TagAsk::Write;
            edit.id3v2.Track = TextID3v2Track->text();
            edit.id3v2.Title = TextID3v2Title->text();
            edit.id3v2.Artist = TextID3v2Artist->text();
            edit.id3v2.Album = TextID3v2Album->text();
            edit.id3v2.Year = ID3v2YearBoxText();
            edit.id3v2.Comment = ID3v2CommentBoxText();
            edit.id3v2.Genre = ComboID3v2Genre->currentText();
            edit.id3v2.Composer = TextID3v2Composer->text();
            edit.id3v2.OrigArtist = TextID3v2OrigArtist->text();
            edit.id3v2.Copyright = TextID3v2Copyright->text();
            edit.id3v2.URL = TextID3v2URL->text();
            edit.id3v2.EncodedBy = TextID3v2Encodedby->text();
            LabelInfo->setText(GetResourceString(TextId::FileInfo::UpdatingFile));
            // repaint draws the label at once, before the write starts.
            LabelInfo->repaint();
        } else if (mblnHadID3v2Tag) {
            edit.v2 = TagAsk::Remove;
        }
        // Both tags in one step on the file the window read: a file changed
        // since, or another file at its name, is left as it is.
        EditFileTags(gobjID3v2Tag, m_file, path, edit, writeReadOnly);
    });
    // The window closes after the write attempt, whatever it did.
    accept();
}

void FormFileInfo::BtnCancel_Click() { reject(); }

// accept and reject both end here; m_unloaded ensures the position is written once and stops the
// destructor from writing it again.
void FormFileInfo::done(int result) {
    if (!m_unloaded) {
        m_unloaded = true;
        ResumeNext([&] { WriteWindowPos(this); });
    }
    QDialog::done(result);
}

bool FormFileInfo::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes F1, so the focused control never sees it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        DisplayHelpTopic(0, HelpKeyF1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FormFileInfo::keyPressEvent(QKeyEvent* event) {
    // F1 that reaches the window itself opens the help too; every key still goes to the base
    // class, so Escape and Enter keep working.
    if (event->key() == Qt::Key_F1) DisplayHelpTopic(0, HelpKeyF1);
    QDialog::keyPressEvent(event);
}
