/*
 * Parents a page to the Options dialog; by default, a page uses up no control event.
 */
#include "options/ui/OptionsPage.h"

#include "shell/ui/OptionDialogBase.h"

OptionsPage::OptionsPage(OptionDialogBase& dialog) : QWidget(&dialog), m_dialog(dialog) {}

bool OptionsPage::ControlEvent(QObject*, QEvent*) { return false; }
