/*
 * Fills every member of the hook set with a lambda that opens the matching cataloguer dialog, then
 * installs the set in place of the current one, whose returned copy is dropped.
 */
#include "cataloguer/ui/CataloguerDialogs.h"

#include "cataloguer/ui/HTMLFontDialog.h"
#include "cataloguer/ui/HeaderOptionsDialogs.h"
#include "cataloguer/ui/PagePropertiesDialog.h"
#include "cataloguer/ui/CataloguerDialogHooks.h"

#include <QLabel>
#include <QString>
#include <QVariant>
#include <QWidget>

void RegisterCataloguerDialogs() {
    CataloguerDialogHooks hooks = CataloguerDialogs();
    hooks.htmlFont = [](QWidget* parent, QString& description) {
        // The font dialog edits a label, so a temporary label carries the description in; its text
        // is copied back only after OK, and on cancel the description is untouched.
        QLabel label(description);
        if (!ShowHTMLFontDialog(&label, parent)) return false;
        description = label.text();
        return true;
    };
    hooks.htmlPageProperties = [](QWidget* parent) { ShowHTMLPageProperties(parent); };
    hooks.htmlHeader = [](QWidget* parent) { ShowHTMLCataloguerHeader(parent); };
    hooks.textHeader = [](QWidget* parent) { ShowTextCataloguerHeader(parent); };
    SetCataloguerDialogHooks(std::move(hooks));
}
