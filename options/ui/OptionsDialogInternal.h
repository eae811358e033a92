#pragma once
// Control helpers that the Options dialog's files share: an arrow button, a
// drop-down list that starts with no entry chosen, choosing an entry by its
// exact text, and a text of the string table.  The dialog's frame and its
// pages live in files of their own (OptionsDialog.cpp, OptionsScanPage.cpp,
// OptionsCoordinatorPage.cpp, OptionsCataloguePages.cpp,
// OptionsPreferencesPage.cpp); these helpers are written once, here, for all
// of them.  Only those files include this header.

#include "foundation/ResourceStrings.h"
#include "shell/ui/PlainControls.h"

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <cstdint>

namespace OptionsDialogControls {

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

}  // namespace OptionsDialogControls
