/*
 * One modeless Find dialog searches the plain text of the music cataloguer's rich viewer: the
 * shown page, every tab page, or the current selection. Instance creates it on demand behind a
 * QPointer, which reads null once it is deleted, and Unload deletes it when the application quits.
 * Find Next adds the search text to the history, then SearchDown runs one step of a search. Its
 * start page and position are fixed on the first step and kept in member flags until ShowEnd or
 * ResetDialog clears m_inProgress. Running off the end wraps to the top (after a question for
 * Down), and the wrapped pass stops at the start point. BtnFindNext_Click then shows an end
 * message unless the wrap was declined.
 */
#include "cataloguer/ui/FindDialog.h"

#include "cataloguer/ui/MusicCataloguer.h"
#include "foundation/Errors.h"
#include "foundation/Help.h"
#include "foundation/MessageUi.h"
#include "foundation/ResourceStrings.h"
#include "foundation/WindowProtocol.h"
#include "shell/ui/ControlSettingsUi.h"
#include "shell/start/VersionInfo.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/PlainControls.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

QPointer<DialogFind>& TheDialog() {
    static QPointer<DialogFind> dialog;
    return dialog;
}

// Bit values that GetFindOptions adds together and Find tests with &.
constexpr int kWholeWord = 2, kMatchCase = 4;

// Word characters for the whole-word test: letters, digits and underscore.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

}  // namespace

DialogFind& DialogFind::Instance() {
    if (!TheDialog()) {
        TheDialog() = new DialogFind;
        // The dialog has no parent, so nothing else deletes it; this deletes it when the
        // application is about to quit.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { DialogFind::Unload(); });
    }
    return *TheDialog();
}

DialogFind* DialogFind::IfLoaded() { return TheDialog().data(); }

// Deletes through the QPointer; with no dialog loaded this deletes null, which does nothing, and
// afterwards the pointer reads null.
void DialogFind::Unload() { delete TheDialog().data(); }

// Parentless, so it floats over whichever window is active; built only through Instance.
DialogFind::DialogFind() : QDialog(nullptr) {
    setObjectName(QStringLiteral("DialogFind"));
    LabelFindWhat = new QLabel(this);
    ComboFind = NewHistoryComboBox(this, QStringLiteral("ComboFind"));
    ComboFind->setMinimumWidth(220);
    LabelFindWhat->setBuddy(ComboFind);
    FrameSearch = new QGroupBox(this);
    OptionDisplayedOutput = new QRadioButton(FrameSearch);
    OptionAllOutputs = new QRadioButton(FrameSearch);
    OptionSelectedText = new QRadioButton(FrameSearch);
    // The displayed output is the default scope.
    OptionDisplayedOutput->setChecked(true);
    auto* scope = new QVBoxLayout(FrameSearch);
    for (QRadioButton* option : {OptionDisplayedOutput, OptionAllOutputs, OptionSelectedText}) scope->addWidget(option);
    LabelDirection = new QLabel(this);
    ComboDirection = Named(new QComboBox(this), QStringLiteral("ComboDirection"));
    ComboDirection->addItems({QStringLiteral("All"), QStringLiteral("Down")});
    LabelDirection->setBuddy(ComboDirection);
    CheckWholeWord = new QCheckBox(this);
    CheckMatchCase = new QCheckBox(this);
    BtnFindNext = Named(new QPushButton(this), QStringLiteral("BtnFindNext"));
    // Starts disabled; UpdateFindControls enables it once there is search text and the viewer
    // holds the focus.
    BtnFindNext->setEnabled(false);
    CancelButton = Named(new QPushButton(this), QStringLiteral("CancelButton"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelFindWhat, 0, 0);
    grid->addWidget(ComboFind, 0, 1, 1, 2);
    grid->addWidget(BtnFindNext, 0, 3);
    grid->addWidget(FrameSearch, 1, 0, 3, 2);
    grid->addWidget(CancelButton, 1, 3);
    auto* direction = new QHBoxLayout;
    direction->addWidget(LabelDirection);
    direction->addWidget(ComboDirection, 1);
    grid->addLayout(direction, 1, 2);
    grid->addWidget(CheckWholeWord, 2, 2, 1, 2);
    grid->addWidget(CheckMatchCase, 3, 2, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnFindNext, &QPushButton::clicked, this, [this] { BtnFindNext_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        SearchChanged();
        hide();
    });
    connect(ComboFind, &QComboBox::editTextChanged, this, [this] {
        SearchChanged();
        ResumeNext([&] { UpdateFindControls(); });
    });
    connect(ComboFind, &QComboBox::activated, this, [this] {
        SearchChanged();
        ResumeNext([&] { UpdateFindControls(); });
    });
    // Selected text is left out of this list, so clicking it does not call SearchChanged.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{CheckMatchCase, CheckWholeWord,
                                                                      OptionDisplayedOutput, OptionAllOutputs})
        connect(b, &QAbstractButton::clicked, this, [this] { SearchChanged(); });
    connect(ComboDirection, &QComboBox::activated, this, [this] { SearchChanged(); });
    ComboFind->lineEdit()->installEventFilter(this);
    // Every child and the dialog itself pass through eventFilter, so F1 opens help from any
    // control.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    installEventFilter(this);

    ResumeNext([&] { InitialiseDialogText(); });
    ResumeNext([&] { SetOnTop(this, true); });
    // Direction starts at All, for which QueryScope wraps without asking.
    ComboDirection->setCurrentIndex(0);
}

void DialogFind::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        using namespace TextId::Cataloguer;
        setWindowTitle(GetResourceString(FindCaption));
        LabelFindWhat->setText(GetResourceString(FindWhat));
        FrameSearch->setTitle(GetResourceString(FindSearch));
        OptionDisplayedOutput->setText(GetResourceString(DisplayedOutput));
        OptionAllOutputs->setText(GetResourceString(AllOutputs));
        OptionSelectedText->setText(GetResourceString(SelectedText));
        LabelDirection->setText(GetResourceString(FindDirection));
        CheckWholeWord->setText(GetResourceString(FindWholeWordOnly));
        CheckMatchCase->setText(GetResourceString(MatchCase));
        BtnFindNext->setText(GetResourceString(FindNext));
        CancelButton->setText(GetResourceString(TextId::Common::Cancel));
    });
}

FormMusicCataloguer* DialogFind::Window() const {
    // Only the music cataloguer is searched: any other form name gives null, and so no search.
    if (mstrForm != WindowNames::MusicCataloguer) return nullptr;
    return WindowRegistry::FindAs<FormMusicCataloguer>(mstrForm);
}

bool DialogFind::CheckEditBoxActive() const {
    const FormMusicCataloguer* window = Window();
    // Find Next is managed only while the rich viewer holds the window's focus.
    return window && window->focusWidget() == window->RichViewer;
}

int DialogFind::GetFindOptions() const {
    int options = 0;
    // With both boxes checked, for example, options is 2 + 4 = 6.
    if (CheckWholeWord->isChecked()) options += kWholeWord;
    if (CheckMatchCase->isChecked()) options += kMatchCase;
    return options;
}

void DialogFind::UpdateFindControls() {
    // While the viewer is not focused, the button keeps whatever state it has.
    if (!CheckEditBoxActive()) return;
    const bool any = !ComboFind->currentText().isEmpty();
    BtnFindNext->setEnabled(any);
    BtnFindNext->setDefault(any);
}

void DialogFind::ResetDialog() {
    m_inProgress = false;
    m_endShown = false;
}

// Finds the first occurrence that starts at or after start and ends at or before end, where a
// negative end means the end of the text. It selects the occurrence in the viewer, scrolls it into
// view and returns where it starts, or -1 when none is found or the search text is empty.
int DialogFind::Find(FormMusicCataloguer& window, int start, int end) const {
    const QString needle = ComboFind->currentText();
    if (needle.isEmpty()) return -1;
    const QString text = window.RichViewer->toPlainText();
    // For a 100-character text and an end of 40, the limit is 40; a 5-character needle found at 36
    // ends at 41 and is rejected.
    const int limit = end < 0 ? static_cast<int>(text.size()) : std::min<int>(end, static_cast<int>(text.size()));
    const int options = GetFindOptions();
    const Qt::CaseSensitivity cs = (options & kMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int length = static_cast<int>(needle.size());
    // A negative start is treated as 0.
    qsizetype at = text.indexOf(needle, std::max(0, start), cs);
    // The loop stops at the first occurrence past the limit, because every later one starts
    // further on.
    while (at >= 0 && at + length <= limit) {
        // Take "cat" in "concat": it is found at 3 and text[2] is 'n', a word character, so it is
        // not whole. In "a cat." both borders pass.
        const bool whole = !(options & kWholeWord) || ((at == 0 || !IsWordChar(text[at - 1])) &&
                                                       (at + length >= text.size() || !IsWordChar(text[at + length])));
        if (whole) {
            QTextCursor cursor(window.RichViewer->document());
            cursor.setPosition(static_cast<int>(at));
            cursor.setPosition(static_cast<int>(at) + length, QTextCursor::KeepAnchor);
            window.RichViewer->setTextCursor(cursor);
            window.RichViewer->ensureCursorVisible();
            return static_cast<int>(at);
        }
        // Moving on one character, rather than the needle's length, also finds overlapping
        // occurrences.
        at = text.indexOf(needle, at + 1, cs);
    }
    return -1;
}

bool DialogFind::QueryScope() {
    // Once wrapped, running out again ends the search without asking.
    if (m_wrapped) return false;
    // All wraps at once. Down asks first, and No marks the search cancelled so that no end message
    // follows.
    if (ComboDirection->currentText() == QLatin1String("Down")) {
        const int answer = MsgBox(GetResourceString(TextId::Cataloguer::ContinueFromBeginning),
                                  Mb::YesNo | Mb::Information, VersionInfo::Title());
        if (answer != Mb::Yes) {
            m_cancelled = true;
            return false;
        }
    }
    return true;
}

// Returns true when the page holds no match, with position reset to 0 so the next page starts at
// its top, and false once a match is selected. Pages count from 1 while tab indexes count from 0.
bool DialogFind::FindTextInTab(FormMusicCataloguer& window, int page, int& position, bool toStart) {
    return WithTrail(CallSite(QStringLiteral("FindTextInTab"), page, position, toStart), [&] {
        if (window.ShownPage() != page) window.TabStripViewer->setCurrentIndex(page - 1);
        // On a wrapped pass, the start page is searched only up to where the search began.
        const int end = (toStart && page == m_startPage) ? m_startPosition : -1;
        if (Find(window, position, end) >= 0) return false;
        position = 0;
        return true;
    });
}

void DialogFind::SearchDown() {
    FormMusicCataloguer* window = Window();
    // Nothing to search: no window, no page, or a job busy with the pages.
    if (!window || window->TabStripViewer->count() == 0 || window->ShownPage() == 0 || window->mblnProcessRunning) {
        m_cancelled = true;
        m_inProgress = false;
        return;
    }
    WithTrail(QStringLiteral("SearchDown"), [&] {
        QTextCursor caret = window->RichViewer->textCursor();
        // First step of a search: records where it began, so that the wrapped pass can stop there.
        if (!m_inProgress) {
            m_inProgress = true;
            m_matchFound = m_endOfScope = m_wrapped = false;
            m_startPosition = caret.selectionStart();
            m_startPage = window->ShownPage();
        }
        m_cancelled = false;
        m_endOfScope = false;
        // Searching resumes after the current selection, that is after the last match, so the same
        // match is not found twice.
        int position = caret.selectionEnd();
        bool found = false;
        if (OptionSelectedText->isChecked()) {
            // Within the selection; neither a match nor the end is recorded.
            Find(*window, caret.selectionStart(), caret.selectionEnd());
            return;
        }
        if (OptionDisplayedOutput->isChecked()) {
            // Before wrapping, the page is searched to its end; after wrapping, only up to the
            // start position.
            found = Find(*window, position, m_wrapped ? m_startPosition : -1) >= 0;
            if (!found && QueryScope()) {
                // The wrapped pass runs from the top to the start position; m_wrapped makes the
                // next miss end the search.
                found = Find(*window, 0, m_startPosition) >= 0;
                m_wrapped = true;
            }
        } else {
            const int last = window->TabStripViewer->count();
            const int shown = window->ShownPage();
            if (!m_wrapped) {
                // Only the first page starts at the caret; later pages start at 0 because
                // FindTextInTab resets position on a miss.
                for (int page = shown; page <= last && !found; ++page)
                    found = !FindTextInTab(*window, page, position, false);
            } else {
                for (int page = shown; page <= m_startPage && !found; ++page)
                    found = !FindTextInTab(*window, page, position, true);
            }
            // On running out, it wraps to page 1 and goes through the start page, stopping in that
            // page at the start position.
            if (!found && QueryScope()) {
                position = 0;
                for (int page = 1; page <= m_startPage && !found; ++page)
                    found = !FindTextInTab(*window, page, position, true);
                m_wrapped = true;
            }
        }
        // m_matchFound lasts over the whole search, while m_endOfScope marks this step;
        // BtnFindNext_Click picks the end message from the two.
        if (found) m_matchFound = true;
        else m_endOfScope = true;
    });
}

// Showing the end message finishes the search, so the next Find Next starts afresh from the caret.
void DialogFind::ShowEnd(const QString& text) {
    MsgBox(text, Mb::Exclamation | Mb::OKOnly, VersionInfo::Title());
    m_endShown = true;
    m_inProgress = false;
}

// Order of steps: add the text to the history, disable the button during the search, search, show
// any end message, then enable the button again as the default.
void DialogFind::BtnFindNext_Click() {
    ResumeNext([&] {
        if (m_inProgress) return;
        const QString text = ComboFind->currentText();
        if (text.isEmpty()) return;
        // Text already in the history is not added again.
        for (int i = 0; i < ComboFind->count(); ++i)
            if (ComboFind->itemText(i) == text) return;
        // Inserting an item would change the edit text: keep it as typed.
        ComboFind->insertItem(0, text);
        ComboFind->setEditText(text);
    });
    BtnFindNext->setEnabled(false);
    ResumeNext([&] { SearchDown(); });
    ResumeNext([&] {
        // If the search ends after an earlier match, the message is RegionSearched; if it ends
        // with no match at all, it is SearchTextNotFound. A declined wrap sets m_cancelled, so no
        // message is shown.
        if (!m_cancelled && m_endOfScope) {
            m_endOfScope = false;
            ShowEnd(GetResourceString(m_matchFound ? TextId::Cataloguer::RegionSearched
                                                   : TextId::Cataloguer::SearchTextNotFound));
        }
    });
    BtnFindNext->setEnabled(true);
    BtnFindNext->setDefault(true);
}

bool DialogFind::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // Each time the dialog is activated while no search runs and no end message is up, the scope
    // is fitted to the viewer's current selection.
    if (event->type() == QEvent::WindowActivate && !m_inProgress && !m_endShown) {
        ResumeNext([&] {
            FormMusicCataloguer* window = Window();
            // With the cataloguer gone there is nothing to search, so the dialog hides.
            if (!window) {
                hide();
                return;
            }
            const bool selection = window->RichViewer->textCursor().hasSelection();
            OptionSelectedText->setEnabled(selection);
            // A selection makes Selected text the scope; when the selection is gone, a Selected
            // text scope falls back to All outputs.
            if (selection) {
                OptionSelectedText->setChecked(true);
            } else if (OptionSelectedText->isChecked()) {
                OptionAllOutputs->setChecked(true);
            }
        });
    }
    return handled;
}

void DialogFind::closeEvent(QCloseEvent* event) {
    // The close box hides the dialog; it stays loaded with its state.
    event->ignore();
    SearchChanged();
    hide();
}

// The select-all is a queued call, so it runs after the focus event has been handled.
bool DialogFind::eventFilter(QObject* watched, QEvent* event) {
    // Coming back to the search text selects all of it, ready to be typed over.
    if (event->type() == QEvent::FocusIn && (watched == ComboFind || watched == ComboFind->lineEdit()))
        QMetaObject::invokeMethod(ComboFind->lineEdit(), &QLineEdit::selectAll, Qt::QueuedConnection);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a plain F1 opens the find help topic and is consumed; every other key goes on to
        // the base filter.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            ResumeNext([&] { DisplayHelpTopic(0, 112); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
