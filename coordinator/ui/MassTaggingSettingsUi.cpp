/*
 * Copies the Mass Tagging Override Tool's stored settings into a window's controls and back,
 * through tables that pair each settings member with its control pointer. ShowMassTaggingSettings
 * sets each tag's Tag check and values before its field checks, so checks that the value handlers
 * tick end up as stored; TakeMassTaggingSettings reads the same members in the same order into a
 * fresh settings object. The ID3v1 genre is kept by combo index, the ID3v2 genre by text.
 */
#include "coordinator/ui/MassTaggingSettingsUi.h"

#include "shell/ui/ControlBindings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using namespace ControlBinding;

// ---- override tool --------------------------------------------------------------------

using Mass = MassTaggingOverrideToolSettings;
using MassControls = MassTaggingOverrideToolControls;

// Each entry pairs a text member of the settings with the matching line-edit pointer in the
// controls struct.
const TextBinding<Mass, MassControls> kID3v1Texts[] = {
    {&Mass::TextID3v1Artist, &MassControls::TextID3v1Artist},   {&Mass::TextID3v1Title, &MassControls::TextID3v1Title},
    {&Mass::TextID3v1Album, &MassControls::TextID3v1Album},     {&Mass::TextID3v1Year, &MassControls::TextID3v1Year},
    {&Mass::TextID3v1Comment, &MassControls::TextID3v1Comment},
};
// Genre has a check pair here, but its value travels separately, through the combo's index.
const CheckBinding<Mass, MassControls> kID3v1Checks[] = {
    {&Mass::CheckID3v1Artist, &MassControls::CheckID3v1Artist},
    {&Mass::CheckID3v1Title, &MassControls::CheckID3v1Title},
    {&Mass::CheckID3v1Album, &MassControls::CheckID3v1Album},
    {&Mass::CheckID3v1Year, &MassControls::CheckID3v1Year},
    {&Mass::CheckID3v1Genre, &MassControls::CheckID3v1Genre},
    {&Mass::CheckID3v1Comment, &MassControls::CheckID3v1Comment},
};
// Here the ID3v2 Track and Comment are line edits in the controls struct, bound like the other
// texts.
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

// ---- override tool --------------------------------------------------------------------

void ShowMassTaggingSettings(const MassTaggingOverrideToolSettings& settings,
                             const MassTaggingOverrideToolControls& controls) {
    // A value's change handler ticks its field check: values first, then the
    // checks as stored.
    Required(controls.CheckID3v1Tag)->setChecked(settings.CheckID3v1Tag);
    // For example, stored Artist text X with its check off: ShowTexts raises the window's handler,
    // which ticks CheckID3v1Artist, and ShowChecks below clears it again.
    ShowTexts(settings, controls, kID3v1Texts);
    // Set by index, so the result depends on the combo holding the same list, in the same order,
    // as when the index was stored.
    Required(controls.ComboID3v1Genre)->setCurrentIndex(settings.ComboID3v1Genre);
    ShowChecks(settings, controls, kID3v1Checks);
    ShowTexts(settings, controls, kID3v2Texts);
    // Set by text, so a genre typed into the editable combo that is absent from the list comes
    // back as typed.
    Required(controls.ComboID3v2Genre)->setCurrentText(settings.ComboID3v2Genre);
    Required(controls.CheckID3v2Tag)->setChecked(settings.CheckID3v2Tag);
    ShowChecks(settings, controls, kID3v2Checks);
}

// Only reads the controls, so no change handler runs.
MassTaggingOverrideToolSettings TakeMassTaggingSettings(const MassTaggingOverrideToolControls& controls) {
    MassTaggingOverrideToolSettings settings;
    settings.CheckID3v1Tag = Required(controls.CheckID3v1Tag)->isChecked();
    TakeTexts(settings, controls, kID3v1Texts);
    // currentIndex is −1 when the combo has no current item, and that −1 is stored as it stands.
    settings.ComboID3v1Genre = Required(controls.ComboID3v1Genre)->currentIndex();
    TakeChecks(settings, controls, kID3v1Checks);
    settings.CheckID3v2Tag = Required(controls.CheckID3v2Tag)->isChecked();
    TakeTexts(settings, controls, kID3v2Texts);
    settings.ComboID3v2Genre = Required(controls.ComboID3v2Genre)->currentText();
    TakeChecks(settings, controls, kID3v2Checks);
    return settings;
}
