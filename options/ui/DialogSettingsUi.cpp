/*
 * Moves dialog records to and from their Qt controls. Each record field is bound to a control
 * field by a pair of member pointers in a constant table, and small generic loops show or take a
 * whole table at once. Each Show function sets the controls in an order chosen so that change
 * handlers, which tick checks, run before the stored checks are applied. Each Take function fills
 * a freshly default-built record from the controls. Every control is reached through Required, so
 * a control left null raises ErrNo::ObjectNotSet. The HTML font editor's combo is read and written
 * through ReadThenShow.
 */
#include "options/ui/DialogSettingsUi.h"

#include "foundation/Errors.h"
#include "shell/ui/ControlSettingsUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Every control access in this file passes through here. A null control raises
// ErrNo::ObjectNotSet; otherwise the pointer is returned unchanged.
template <typename T>
T* Required(T* control) {
    if (!control) RaiseError(ErrNo::ObjectNotSet);
    return control;
}

// Pairs a bool field of the record with the QCheckBox pointer field of the controls struct.
// Because both are member pointers, one loop serves any record and control set.
template <typename Settings, typename Controls>
struct CheckBinding {
    bool Settings::*setting;
    QCheckBox* Controls::*control;
};
template <typename Settings, typename Controls>
struct TextBinding {
    QString Settings::*setting;
    QLineEdit* Controls::*control;
};

// N is deduced from the table, so the tables carry no count. Controls are set in table order, and
// a null control stops the loop with the earlier ones already set.
template <typename Settings, typename Controls, size_t N>
void ShowChecks(const Settings& s, const Controls& c, const CheckBinding<Settings, Controls> (&bindings)[N]) {
    for (const auto& b : bindings) Required(c.*b.control)->setChecked(s.*b.setting);
}
// Fills only the fields named in the table; fields outside it keep whatever the caller's record
// already held.
template <typename Settings, typename Controls, size_t N>
void TakeChecks(Settings& s, const Controls& c, const CheckBinding<Settings, Controls> (&bindings)[N]) {
    for (const auto& b : bindings) s.*b.setting = Required(c.*b.control)->isChecked();
}
// Calling setText on a QLineEdit emits textChanged, so any handler connected to that signal runs
// for each field, in table order.
template <typename Settings, typename Controls, size_t N>
void ShowTexts(const Settings& s, const Controls& c, const TextBinding<Settings, Controls> (&bindings)[N]) {
    for (const auto& b : bindings) Required(c.*b.control)->setText(s.*b.setting);
}
template <typename Settings, typename Controls, size_t N>
void TakeTexts(Settings& s, const Controls& c, const TextBinding<Settings, Controls> (&bindings)[N]) {
    for (const auto& b : bindings) s.*b.setting = Required(c.*b.control)->text();
}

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

void ShowHeaderChecks(const Checks& s, const HeaderControls& c) {
    // Changing the title's text ticks its check; the stored check comes after.
    Required(c.TextTitle)->setText(s.TextTitle);
    Required(c.CheckTitle)->setChecked(s.CheckTitle);
    // The other nine header checks follow the title in table order. Their handlers do not tick the
    // title check again, so the stored CheckTitle set above stays.
    ShowChecks(s, c, kHeaderChecks);
}

void TakeHeaderChecks(Checks& s, const HeaderControls& c) {
    // Taking only reads the controls, so the order here does not change the result; it simply
    // mirrors the show order.
    s.CheckTitle = Required(c.CheckTitle)->isChecked();
    s.TextTitle = Required(c.TextTitle)->text();
    TakeChecks(s, c, kHeaderChecks);
}

// ---- override tool --------------------------------------------------------------------

using Mass = MassTaggingOverrideToolSettings;
using MassControls = MassTaggingOverrideToolControls;

// Only five ID3v1 texts are listed because the genre is a combo and is handled on its own. The
// check table below has six entries because it includes the genre.
const TextBinding<Mass, MassControls> kID3v1Texts[] = {
    {&Mass::TextID3v1Artist, &MassControls::TextID3v1Artist},
    {&Mass::TextID3v1Title, &MassControls::TextID3v1Title},
    {&Mass::TextID3v1Album, &MassControls::TextID3v1Album},
    {&Mass::TextID3v1Year, &MassControls::TextID3v1Year},
    {&Mass::TextID3v1Comment, &MassControls::TextID3v1Comment},
};
const CheckBinding<Mass, MassControls> kID3v1Checks[] = {
    {&Mass::CheckID3v1Artist, &MassControls::CheckID3v1Artist},
    {&Mass::CheckID3v1Title, &MassControls::CheckID3v1Title},
    {&Mass::CheckID3v1Album, &MassControls::CheckID3v1Album},
    {&Mass::CheckID3v1Year, &MassControls::CheckID3v1Year},
    {&Mass::CheckID3v1Genre, &MassControls::CheckID3v1Genre},
    {&Mass::CheckID3v1Comment, &MassControls::CheckID3v1Comment},
};
// There are eleven ID3v2 texts and twelve ID3v2 checks; the extra check is again the genre.
const TextBinding<Mass, MassControls> kID3v2Texts[] = {
    {&Mass::TextID3v2Track, &MassControls::TextID3v2Track},
    {&Mass::TextID3v2Artist, &MassControls::TextID3v2Artist},
    {&Mass::TextID3v2Title, &MassControls::TextID3v2Title},
    {&Mass::TextID3v2Album, &MassControls::TextID3v2Album},
    {&Mass::TextID3v2Year, &MassControls::TextID3v2Year},
    {&Mass::TextID3v2Comment, &MassControls::TextID3v2Comment},
    {&Mass::TextID3v2Composer, &MassControls::TextID3v2Composer},
    {&Mass::TextID3v2OrigArtist, &MassControls::TextID3v2OrigArtist},
    {&Mass::TextID3v2Copyright, &MassControls::TextID3v2Copyright},
    {&Mass::TextID3v2URL, &MassControls::TextID3v2URL},
    {&Mass::TextID3v2Encodedby, &MassControls::TextID3v2Encodedby},
};
const CheckBinding<Mass, MassControls> kID3v2Checks[] = {
    {&Mass::CheckID3v2Track, &MassControls::CheckID3v2Track},
    {&Mass::CheckID3v2Artist, &MassControls::CheckID3v2Artist},
    {&Mass::CheckID3v2Title, &MassControls::CheckID3v2Title},
    {&Mass::CheckID3v2Album, &MassControls::CheckID3v2Album},
    {&Mass::CheckID3v2Year, &MassControls::CheckID3v2Year},
    {&Mass::CheckID3v2Genre, &MassControls::CheckID3v2Genre},
    {&Mass::CheckID3v2Comment, &MassControls::CheckID3v2Comment},
    {&Mass::CheckID3v2Composer, &MassControls::CheckID3v2Composer},
    {&Mass::CheckID3v2OrigArtist, &MassControls::CheckID3v2OrigArtist},
    {&Mass::CheckID3v2Copyright, &MassControls::CheckID3v2Copyright},
    {&Mass::CheckID3v2URL, &MassControls::CheckID3v2URL},
    {&Mass::CheckID3v2Encodedby, &MassControls::CheckID3v2Encodedby},
};

}  // namespace

// ---- headers ------------------------------------------------------------------------

void ShowTextHeaderSettings(const TextCataloguerHeaderSettings& settings, const CataloguerHeaderControls& controls) {
    // The text page's header is only the shared header group, so it is shown directly through the
    // shared routine.
    ShowHeaderChecks(settings, controls);
}

// Starts from defaults so that every field comes from the controls rather than from earlier
// settings.
TextCataloguerHeaderSettings TakeTextHeaderSettings(const CataloguerHeaderControls& controls) {
    TextCataloguerHeaderSettings settings;
    TakeHeaderChecks(settings, controls);
    return settings;
}

void ShowHTMLHeaderSettings(const HTMLCataloguerHeaderSettings& settings, const HTMLCataloguerHeaderControls& controls) {
    // ComboPageLinks is stored as a list index. The header checks follow it, then the five font
    // labels and fill combos, indices 0 to 4.
    Required(controls.ComboPageLinks)->setCurrentIndex(settings.ComboPageLinks);
    ShowHeaderChecks(settings, controls);
    for (int n = 0; n < 5; ++n) {
        Required(controls.LabelFont[n])->setText(settings.LabelFont[n]);
        Required(controls.ComboFill[n])->setCurrentText(settings.ComboFill[n]);
        // setCurrentText raises no focus event, so the focus-out callback, when one is set, is run
        // by hand for each fill combo n after its text is placed.
        if (controls.ComboFill_LostFocus) controls.ComboFill_LostFocus(n);
    }
}

HTMLCataloguerHeaderSettings TakeHTMLHeaderSettings(const HTMLCataloguerHeaderControls& controls) {
    HTMLCataloguerHeaderSettings settings;
    // currentIndex returns -1 when nothing is selected, and that -1 is what gets stored.
    settings.ComboPageLinks = Required(controls.ComboPageLinks)->currentIndex();
    TakeHeaderChecks(settings, controls);
    for (int n = 0; n < 5; ++n) {
        settings.LabelFont[n] = Required(controls.LabelFont[n])->text();
        settings.ComboFill[n] = Required(controls.ComboFill[n])->currentText();
    }
    return settings;
}

// ---- override tool --------------------------------------------------------------------

void ShowMassTaggingSettings(const MassTaggingOverrideToolSettings& settings,
                             const MassTaggingOverrideToolControls& controls) {
    // A value's change handler ticks its field check: values first, then the
    // checks as stored.
    Required(controls.CheckID3v1Tag)->setChecked(settings.CheckID3v1Tag);
    ShowTexts(settings, controls, kID3v1Texts);
    // The ID3v1 genre is shown as a list index, while the ID3v2 genre below is matched by its
    // text.
    Required(controls.ComboID3v1Genre)->setCurrentIndex(settings.ComboID3v1Genre);
    ShowChecks(settings, controls, kID3v1Checks);
    ShowTexts(settings, controls, kID3v2Texts);
    Required(controls.ComboID3v2Genre)->setCurrentText(settings.ComboID3v2Genre);
    // Unlike the ID3v1 tag check, which is set before its fields, the ID3v2 tag check is set after
    // its texts and genre.
    Required(controls.CheckID3v2Tag)->setChecked(settings.CheckID3v2Tag);
    ShowChecks(settings, controls, kID3v2Checks);
}

MassTaggingOverrideToolSettings TakeMassTaggingSettings(const MassTaggingOverrideToolControls& controls) {
    MassTaggingOverrideToolSettings settings;
    // The take follows the show's grouping; since it only reads controls, the order leaves the
    // record the same.
    settings.CheckID3v1Tag = Required(controls.CheckID3v1Tag)->isChecked();
    TakeTexts(settings, controls, kID3v1Texts);
    settings.ComboID3v1Genre = Required(controls.ComboID3v1Genre)->currentIndex();
    TakeChecks(settings, controls, kID3v1Checks);
    settings.CheckID3v2Tag = Required(controls.CheckID3v2Tag)->isChecked();
    TakeTexts(settings, controls, kID3v2Texts);
    settings.ComboID3v2Genre = Required(controls.ComboID3v2Genre)->currentText();
    TakeChecks(settings, controls, kID3v2Checks);
    return settings;
}

// ---- HTML font editor -----------------------------------------------------------------

void ReadHTMLFontSettings(QComboBox* ComboFontCombination) {
    HTMLFontSettings settings;
    // Seeding the record from the combo's current state means whatever Read leaves untouched is
    // shown back unchanged.
    settings.ComboFontCombination = TakeComboBox(Required(ComboFontCombination));
    ReadThenShow([&] { settings.Read(); }, [&] { ShowComboBox(ComboFontCombination, settings.ComboFontCombination); });
}

void WriteHTMLFontSettings(QComboBox* ComboFontCombination) {
    HTMLFontSettings settings;
    settings.ComboFontCombination = TakeComboBox(Required(ComboFontCombination));
    // Whether the text was typed is taken from the control before writing, and it tells Write
    // whether to remember that text.
    const bool typed = ComboBoxTextTyped(ComboFontCombination);
    // Running Write under ReadThenShow refreshes the combo from the record afterwards, even when
    // writing stopped on an error.
    ReadThenShow([&] { settings.Write(typed); },
                 [&] { ShowComboBox(ComboFontCombination, settings.ComboFontCombination); });
}
