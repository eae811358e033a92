/*
 * A modal dialog lists, as ticked check boxes, the changes the coordinator is about to apply.
 * Unticking a row writes straight back to where that choice lives: the mass-tagging overrides, one
 * of the coordinator's three change boxes, or the dialog's own delete flag. ConfirmApplyChanges
 * builds the dialog and warns and returns false when no row applies. Otherwise it runs the dialog,
 * or an installed test answer, and reports the coordinator's mblnApplyChanges along with the
 * delete choice. The constructor's order matters: texts first, then the rows, then sizes measured
 * from the captions just set.
 */
#include "coordinator/ui/ApplyChangesDialog.h"

#include "coordinator/ui/FileNameTagCoordinator.h"
#include "foundation/Errors.h"
#include "foundation/Help.h"
#include "foundation/MessageUi.h"
#include "foundation/OptionRecords.h"
#include "foundation/ResourceStrings.h"
#include "foundation/Twips.h"
#include "shell/menus/ui/KeyRouter.h"
#include "shell/ui/PlainControls.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr int16_t kHelpTopic = 2;
// Design sizes in twips; they become pixels only where a geometry is set, through Twips() or
// TwipsToPixelsX/Y.
constexpr double kLeft = 120, kRowWidth = 5772, kButtonWidth = 1215, kButtonHeight = 375;
constexpr double kWidth = 6252;  // the label's right edge and its margin

// Function-local static, so it exists before any test sets it; while it tests true,
// ConfirmApplyChanges hands it the dialog in place of exec().
ApplyChangesAnswer& TestAnswer() {
    static ApplyChangesAnswer answer;
    return answer;
}

// Each axis goes through its own conversion, so left and width use the X scale and top and height
// the Y scale.
QRect Twips(double left, double top, double width, double height) {
    return {TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height)};
}

}  // namespace

DialogApplyChanges::DialogApplyChanges(FormFileNameTagCoordinator& coordinator, int deleteRows, QWidget* parent)
    : QDialog(parent), m_coordinator(coordinator) {
    setObjectName(QStringLiteral("DialogApplyChanges"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    LabelInfo = MakeLabel(this, "LabelInfo");
    LabelInfo->setWordWrap(true);
    LabelInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelInfo->setGeometry(Twips(120, 120, 5892, 612));
    for (int i = 0; i < ConfirmRow::Count; ++i) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("CheckChange%1").arg(i));
        box->setChecked(true);
        box->hide();
        // The index travels with the click so CheckChange_Click can map the box back to the
        // setting it stands for.
        connect(box, &QCheckBox::clicked, this, [this, i] { ResumeNext([&] { CheckChange_Click(i); }); });
        CheckChange[size_t(i)] = box;
    }
    OKButton = Named(new QPushButton(this), QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = Named(new QPushButton(this), QStringLiteral("CancelButton"));
    connect(OKButton, &QPushButton::clicked, this, [this] { ResumeNext([&] { OKButton_Click(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { ResumeNext([&] { CancelButton_Click(); }); });

    // Texts, then the rows that apply, then the height they need.
    ResumeNext([&] {
        setWindowTitle(GetResourceString(TextId::ApplyChanges::Caption));
        LabelInfo->setText(GetResourceString(TextId::ApplyChanges::AboutToApply));
        OKButton->setText(GetResourceString(TextId::Common::OK));
        CancelButton->setText(GetResourceString(TextId::Common::Cancel));
        for (QCheckBox* box : CheckChange) box->setToolTip(GetResourceString(TextId::ApplyChanges::UncheckChangeTip));
    });
    // Only the rows ApplyConfirmationRows returns are captioned, placed and shown; every other box
    // stays hidden and ticked. row.index picks the box, so it must be below ConfirmRow::Count.
    ResumeNext([&] {
        ApplyConfirmationInput input;
        input.overrides = MassTagging().values();
        input.changeFileName = m_coordinator.mcheckChangeFileName.Value() == 1;
        input.changeID3v1Tag = m_coordinator.mcheckChangeID3v1Tag.Value() == 1;
        input.changeID3v2Tag = m_coordinator.mcheckChangeID3v2Tag.Value() == 1;
        input.deleteRows = deleteRows;
        input.useRecycleBin = Preferences().blnUseRecycleBin;
        m_rows = ApplyConfirmationRows(input);
        for (const ConfirmationRow& row : m_rows) {
            QCheckBox* box = CheckChange[size_t(row.index)];
            box->setText(row.caption);
            box->setGeometry(Twips(kLeft, row.top, kRowWidth, row.height));
            box->show();
        }
    });
    // For example, if the built width is 400 px, left is 8 px and the longest caption hints 500
    // px, the dialog becomes 516 px wide and each box 500 px.
    ResumeNext([&] {
        // The rows keep their places; the dialog is as wide as its longest
        // caption needs in the font in use (never narrower than designed).
        int width = TwipsToPixelsX(kWidth);
        const int left = TwipsToPixelsX(kLeft);
        for (const ConfirmationRow& row : m_rows)
            width = std::max(width, left * 2 + CheckChange[size_t(row.index)]->sizeHint().width());
        for (const ConfirmationRow& row : m_rows) {
            QCheckBox* box = CheckChange[size_t(row.index)];
            box->resize(width - 2 * left, box->height());
        }
        // The label keeps at least its built 612 twips; only text that wraps to more lines makes
        // shift positive.
        const int labelHeight = std::max(TwipsToPixelsY(612), LabelInfo->heightForWidth(width - 2 * left));
        LabelInfo->resize(width - 2 * left, labelHeight);
        // Rows move down as far as the instruction grew.
        const int shift = labelHeight - TwipsToPixelsY(612);
        for (const ConfirmationRow& row : m_rows)
            CheckChange[size_t(row.index)]->move(left, TwipsToPixelsY(row.top) + shift);
        // The height from ApplyConfirmationHeight is in design twips, so the label's growth is
        // added afterwards in pixels.
        const double height = m_rows.empty() ? 1800 : ApplyConfirmationHeight(m_rows);
        const int pixelHeight = TwipsToPixelsY(height) + shift;
        setFixedSize(width, pixelHeight);
        // Cancel is right-aligned at the margin and OK sits 105 twips to its left, both 792 twips
        // above the bottom edge.
        const int buttonTop = pixelHeight - TwipsToPixelsY(792);
        const int buttonWidth = TwipsToPixelsX(kButtonWidth);
        CancelButton->setGeometry(width - left - buttonWidth, buttonTop, buttonWidth, TwipsToPixelsY(kButtonHeight));
        OKButton->setGeometry(CancelButton->x() - TwipsToPixelsX(105) - buttonWidth, buttonTop, buttonWidth,
                              TwipsToPixelsY(kButtonHeight));
    });
    // The filter is installed on the dialog and on every child, so eventFilter sees each key press
    // whichever control holds the focus.
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
    installEventFilter(this);
}

void DialogApplyChanges::CheckChange_Click(int index) {
    const bool ticked = CheckChange[size_t(index)]->isChecked();
    MassTaggingModel& overrides = MassTagging();
    // Relies on ConfirmRow's order: ID3v1 field rows from FirstID3v1, ID3v2 field rows from
    // FirstID3v2, then FileName up to ID3v2Table, then the remove and delete rows.
    if (index < ConfirmRow::FirstID3v2) {
        overrides.setID3v1Checked(index - ConfirmRow::FirstID3v1, ticked);
    } else if (index < ConfirmRow::FileName) {
        overrides.setID3v2Checked(index - ConfirmRow::FirstID3v2, ticked);
    } else if (index <= ConfirmRow::ID3v2Table) {
        clsCheckBox& target = index == ConfirmRow::FileName     ? m_coordinator.mcheckChangeFileName
                              : index == ConfirmRow::ID3v1Table ? m_coordinator.mcheckChangeID3v1Tag
                                                                : m_coordinator.mcheckChangeID3v2Tag;
        target.SetValue(ticked ? 1 : 0);
        // Redraws the coordinator's skinned boxes so they show the value just set.
        m_coordinator.UpdateSkinControls();
    } else if (index == ConfirmRow::RemoveID3v1) {
        overrides.setID3v1Remove(ticked);
    } else if (index == ConfirmRow::RemoveID3v2) {
        overrides.setID3v2Remove(ticked);
    } else if (index == ConfirmRow::DeleteFiles) {
        m_deleteFiles = ticked;
    }
    // OK stays enabled only while at least one shown row is ticked; hidden boxes are not counted.
    bool any = false;
    for (const ConfirmationRow& row : m_rows) any = any || CheckChange[size_t(row.index)]->isChecked();
    OKButton->setEnabled(any);
}

void DialogApplyChanges::OKButton_Click() {
    m_coordinator.mblnApplyChanges = true;
    accept();
}

void DialogApplyChanges::CancelButton_Click() {
    m_coordinator.mblnApplyChanges = false;
    reject();
}

bool DialogApplyChanges::eventFilter(QObject* watched, QEvent* event) {
    // A key counts once, where it arrived.
    QWidget* first = focusWidget() ? focusWidget() : this;
    // Each key press reaching the focused widget, or the dialog when nothing has focus, is passed
    // with this dialog's topic to DisplayHelpTopic. The event still goes on to QDialog afterwards.
    if (event->type() == QEvent::KeyPress && watched == first) {
        auto* key = static_cast<QKeyEvent*>(event);
        ResumeNext([&] { DisplayHelpTopic(kHelpTopic, static_cast<int16_t>(PlatformKeyCode(key->key()))); });
    }
    return QDialog::eventFilter(watched, event);
}

bool ConfirmApplyChanges(FormFileNameTagCoordinator& coordinator, int deleteRows, bool& deleteFiles) {
    // Cleared first, so a dialog closed any way other than OK reports false.
    coordinator.mblnApplyChanges = false;
    DialogApplyChanges dialog(coordinator, deleteRows, &coordinator);
    if (!dialog.HasRows()) {
        MsgBox(GetResourceString(TextId::ApplyChanges::NoChangesSpecifiedText), Mb::OKOnly | Mb::Exclamation,
               GetResourceString(TextId::ApplyChanges::NoChangesSpecified));
        return false;
    }
    // A test answer takes the place of exec(); OK and Cancel keep their effect on mblnApplyChanges
    // only if the answer clicks them.
    if (TestAnswer()) TestAnswer()(dialog);
    else dialog.exec();
    // deleteFiles is written whether or not OK was pressed; callers should heed it only when this
    // returns true.
    deleteFiles = dialog.DeleteFiles();
    return coordinator.mblnApplyChanges;
}

// Installing an answer that tests false brings back the real exec().
void SetApplyChangesAnswerForTesting(ApplyChangesAnswer answer) { TestAnswer() = std::move(answer); }
