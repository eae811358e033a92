#pragma once
// Control bindings of the Mass Tagging Override Tool, whose settings must
// reach the controls in a particular order.  A window fills the controls
// struct with its own controls (every pointer set), then on load
//
//     MassTaggingOverrideToolSettings s = TakeMassTaggingSettings(controls);
//     ResumeNext([&] { ReadThenShow([&] { s.Read(); }, [&] { ShowMassTaggingSettings(s, controls); }); });
//
// and on OK or unload ResumeNext([&] { TakeMassTaggingSettings(controls).Write(); }).
// Show sets controls through their normal setters, so the window's own
// handlers run as they would for an edit (a field's value change ticks its
// field check); Show orders the steps so that every control ends as stored
// all the same.

#include "coordinator/CoordinatorDialogSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// ---- Mass Tagging Override Tool ----

struct MassTaggingOverrideToolControls {
    QCheckBox* CheckID3v1Tag = nullptr;
    QLineEdit *TextID3v1Artist = nullptr, *TextID3v1Title = nullptr, *TextID3v1Album = nullptr,
              *TextID3v1Year = nullptr;
    QComboBox* ComboID3v1Genre = nullptr;  // the empty entry, then the genres
    QLineEdit* TextID3v1Comment = nullptr;
    QCheckBox *CheckID3v1Artist = nullptr, *CheckID3v1Title = nullptr, *CheckID3v1Album = nullptr,
              *CheckID3v1Year = nullptr, *CheckID3v1Genre = nullptr, *CheckID3v1Comment = nullptr;

    QCheckBox* CheckID3v2Tag = nullptr;
    QLineEdit *TextID3v2Track = nullptr, *TextID3v2Artist = nullptr, *TextID3v2Title = nullptr,
              *TextID3v2Album = nullptr, *TextID3v2Year = nullptr;
    QComboBox* ComboID3v2Genre = nullptr;  // editable: its text is stored
    QLineEdit *TextID3v2Comment = nullptr, *TextID3v2Composer = nullptr, *TextID3v2OrigArtist = nullptr,
              *TextID3v2Copyright = nullptr, *TextID3v2URL = nullptr, *TextID3v2Encodedby = nullptr;
    QCheckBox *CheckID3v2Track = nullptr, *CheckID3v2Artist = nullptr, *CheckID3v2Title = nullptr,
              *CheckID3v2Album = nullptr, *CheckID3v2Year = nullptr, *CheckID3v2Genre = nullptr,
              *CheckID3v2Comment = nullptr, *CheckID3v2Composer = nullptr, *CheckID3v2OrigArtist = nullptr,
              *CheckID3v2Copyright = nullptr, *CheckID3v2URL = nullptr, *CheckID3v2Encodedby = nullptr;
};

// Every value of a tag before any of its field checks.
void ShowMassTaggingSettings(const MassTaggingOverrideToolSettings& settings,
                             const MassTaggingOverrideToolControls& controls);
MassTaggingOverrideToolSettings TakeMassTaggingSettings(const MassTaggingOverrideToolControls& controls);
