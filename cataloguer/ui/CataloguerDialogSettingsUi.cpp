/*
 * Moves catalogue header settings and the HTML font combination between stored settings structs
 * and a window's controls. ShowHeaderChecks and TakeHeaderChecks handle the header part that both
 * header dialogs share. They set the title pair by hand and the other nine checks through the
 * kHeaderChecks table. The text and HTML variants wrap these two functions, and the HTML one adds
 * the page-links box and five font labels with their fill boxes. Every control is reached through
 * Required, and the font editor functions hand reading and writing to HTMLFontSettings inside
 * ReadThenShow.
 */
#include "cataloguer/ui/CataloguerDialogSettingsUi.h"

#include "shell/ui/ControlBindings.h"
#include "shell/ui/ControlSettingsUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using namespace ControlBinding;

// ---- headers ------------------------------------------------------------------------

using Checks = CataloguerHeaderChecks;
using HeaderControls = CataloguerHeaderControls;

// The checks after the title's.
const CheckBinding<Checks, HeaderControls> kHeaderChecks[] = {
    {&Checks::CheckCollectionProperties, &HeaderControls::CheckCollectionProperties},
    {&Checks::CheckTotalNumFiles, &HeaderControls::CheckTotalNumFiles},
    {&Checks::CheckTotalSizeFiles, &HeaderControls::CheckTotalSizeFiles},
    {&Checks::CheckTotalLengthFiles, &HeaderControls::CheckTotalLengthFiles},
    {&Checks::CheckListProperties, &HeaderControls::CheckListProperties},
    {&Checks::CheckListCreationDate, &HeaderControls::CheckListCreationDate},
    {&Checks::CheckListCreationTime, &HeaderControls::CheckListCreationTime},
    {&Checks::CheckNumPagesInList, &HeaderControls::CheckNumPagesInList},
    {&Checks::CheckColumnHeadings, &HeaderControls::CheckColumnHeadings},
};

// Shows the title pair first, then the table's checks, which do not depend on the title.
void ShowHeaderChecks(const Checks& s, const HeaderControls& c) {
    // Changing the title's text ticks its check; the stored check comes after.
    Required(c.TextTitle)->setText(s.TextTitle);
    Required(c.CheckTitle)->setChecked(s.CheckTitle);
    ShowChecks(s, c, kHeaderChecks);
}

// Reading controls fires no handlers, so the order here does not matter, unlike in
// ShowHeaderChecks.
void TakeHeaderChecks(Checks& s, const HeaderControls& c) {
    s.CheckTitle = Required(c.CheckTitle)->isChecked();
    s.TextTitle = Required(c.TextTitle)->text();
    TakeChecks(s, c, kHeaderChecks);
}

}  // namespace

// ---- headers ------------------------------------------------------------------------

void ShowTextHeaderSettings(const TextCataloguerHeaderSettings& settings, const CataloguerHeaderControls& controls) {
    ShowHeaderChecks(settings, controls);
}

TextCataloguerHeaderSettings TakeTextHeaderSettings(const CataloguerHeaderControls& controls) {
    TextCataloguerHeaderSettings settings;
    TakeHeaderChecks(settings, controls);
    return settings;
}

void ShowHTMLHeaderSettings(const HTMLCataloguerHeaderSettings& settings,
                            const HTMLCataloguerHeaderControls& controls) {
    // The stored value is used directly as the item index of the three-place box.
    Required(controls.ComboPageLinks)->setCurrentIndex(settings.ComboPageLinks);
    ShowHeaderChecks(settings, controls);
    // The five font labels and fill boxes match the settings arrays index for index, so both
    // arrays must hold at least five entries.
    for (int n = 0; n < 5; ++n) {
        Required(controls.LabelFont[n])->setText(settings.LabelFont[n]);
        Required(controls.ComboFill[n])->setCurrentText(settings.ComboFill[n]);
        // The callback runs only if the window set it, after each fill box has its text, so the
        // window repaints that fill from the text just shown.
        if (controls.ComboFill_LostFocus) controls.ComboFill_LostFocus(n);
    }
}

HTMLCataloguerHeaderSettings TakeHTMLHeaderSettings(const HTMLCataloguerHeaderControls& controls) {
    HTMLCataloguerHeaderSettings settings;
    settings.ComboPageLinks = Required(controls.ComboPageLinks)->currentIndex();
    TakeHeaderChecks(settings, controls);
    for (int n = 0; n < 5; ++n) {
        settings.LabelFont[n] = Required(controls.LabelFont[n])->text();
        settings.ComboFill[n] = Required(controls.ComboFill[n])->currentText();
    }
    return settings;
}

// ---- HTML font editor -----------------------------------------------------------------

void ReadHTMLFontSettings(QComboBox* ComboFontCombination) {
    HTMLFontSettings settings;
    settings.ComboFontCombination = TakeComboBox(Required(ComboFontCombination));
    // The box's current list and text are taken first, Read merges the stored history and text
    // into them, and the result is shown back in the box.
    ReadThenShow([&] { settings.Read(); }, [&] { ShowComboBox(ComboFontCombination, settings.ComboFontCombination); });
}

void WriteHTMLFontSettings(QComboBox* ComboFontCombination) {
    HTMLFontSettings settings;
    settings.ComboFontCombination = TakeComboBox(Required(ComboFontCombination));
    // Whether the text was typed is read before the write, while the box still holds what the user
    // left; Write uses it to decide whether the combination joins the history.
    const bool typed = ComboBoxTextTyped(ComboFontCombination);
    ReadThenShow([&] { settings.Write(typed); },
                 [&] { ShowComboBox(ComboFontCombination, settings.ComboFontCombination); });
}
