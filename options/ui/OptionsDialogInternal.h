#pragma once
// Control helpers that the Options dialog's files share: an arrow button, a
// drop-down list that starts with no entry chosen, choosing an entry by its
// exact text, a check box's stored state, the property that gives a control
// its help topic, and a text of the string table.  The dialog's frame and its
// pages live in files of their own (OptionsDialog.cpp, OptionsScanPage.cpp,
// OptionsCoordinatorPage.cpp, OptionsCataloguePage.cpp, OptionsHtmlPage.cpp,
// OptionsTextPage.cpp, OptionsPreferencesPage.cpp); these helpers are written
// once, here, for all of them.  Only those files include this header.

#include "foundation/ResourceStrings.h"
#include "shell/ui/PlainControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <cstdint>

namespace OptionsDialogControls {

// The property that gives a control its help topic (-1: the selected page's;
// 0: none); F1 goes by the nearest control that has it, the control itself first.
inline const char* const kTopicProperty = "optionsHelpTopic";
constexpr int kSelectedPageTopic = -1;

// A check box's state as stored: 0 unticked, 1 ticked, 2 greyed.
inline void SetCheck(QCheckBox* box, int value) {
    box->setCheckState(value == 0 ? Qt::Unchecked : value == 2 ? Qt::PartiallyChecked : Qt::Checked);
}
inline int CheckValue(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::PartiallyChecked: return 2;
    default: return 1;
    }
}

inline QToolButton* ArrowButton(QWidget* parent, const QString& name, Qt::ArrowType arrow) {
    auto* button = Named(new QToolButton(parent), name);
    button->setArrowType(arrow);
    button->setAutoRaise(false);
    return button;
}

inline QComboBox* DropDown(QWidget* parent, const QString& name, const QStringList& entries = {}) {
    auto* combo = Named(new QComboBox(parent), name);
    combo->addItems(entries);
    combo->setCurrentIndex(-1);
    return combo;
}

// Selects the entry whose text equals `text` exactly; none when there is none.
inline void SelectText(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

inline QString Text(int32_t id) { return GetResourceString(id); }

// A control's caption and (unless `tip` is 0) its tool tip, from the string table.
template <typename Control>
void Caption(Control* control, int32_t text, int32_t tip) {
    control->setText(Text(text));
    if (tip) control->setToolTip(Text(tip));
}
inline void Tip(QWidget* control, int32_t text) { control->setToolTip(Text(text)); }

}  // namespace OptionsDialogControls
