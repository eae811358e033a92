#pragma once
// Control bindings of the cataloguer's option windows whose settings must
// reach the controls in a particular order: the two catalogue header dialogs
// and the HTML font editor.  A window fills a controls struct with its own
// controls (every pointer set, except the parts a window lacks where noted),
// then on load
//
//     HTMLCataloguerHeaderSettings s = TakeHTMLHeaderSettings(controls);
//     ResumeNext([&] { ReadThenShow([&] { s.Read(); }, [&] { ShowHTMLHeaderSettings(s, controls); }); });
//
// and on OK or unload ResumeNext([&] { TakeHTMLHeaderSettings(controls).Write(); }).
// Show sets controls through their normal setters, so the window's own
// handlers run as they would for a click or an edit (a title's text change
// ticks its check, a check enables what depends on it); Show orders the
// steps so that every control ends as stored all the same.

#include "cataloguer/CataloguerOptionSettings.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// ---- catalogue page headers ----

struct CataloguerHeaderControls {
    QCheckBox* CheckTitle = nullptr;
    QLineEdit* TextTitle = nullptr;
    QCheckBox* CheckCollectionProperties = nullptr;
    QCheckBox* CheckTotalNumFiles = nullptr;
    QCheckBox* CheckTotalSizeFiles = nullptr;
    QCheckBox* CheckTotalLengthFiles = nullptr;
    QCheckBox* CheckListProperties = nullptr;
    QCheckBox* CheckListCreationDate = nullptr;
    QCheckBox* CheckListCreationTime = nullptr;
    QCheckBox* CheckNumPagesInList = nullptr;
    QCheckBox* CheckColumnHeadings = nullptr;
};

struct HTMLCataloguerHeaderControls : CataloguerHeaderControls {
    QComboBox* ComboPageLinks = nullptr;  // three places, index = stored position
    std::array<QLabel*, 5> LabelFont{};   // caption = font description
    std::array<QComboBox*, 5> ComboFill{};
    // Runs after ComboFill(n) got its text (the window repaints PictureFill(n)).
    std::function<void(int)> ComboFill_LostFocus;
};

// The title's text is set before its check.
void ShowTextHeaderSettings(const TextCataloguerHeaderSettings& settings, const CataloguerHeaderControls& controls);
TextCataloguerHeaderSettings TakeTextHeaderSettings(const CataloguerHeaderControls& controls);
void ShowHTMLHeaderSettings(const HTMLCataloguerHeaderSettings& settings, const HTMLCataloguerHeaderControls& controls);
HTMLCataloguerHeaderSettings TakeHTMLHeaderSettings(const HTMLCataloguerHeaderControls& controls);

// ---- HTML font editor ----

// ReadHTMLFontSettings: the stored history joins the box's list and the
// stored text becomes its text (the editor then sets the description's own
// faces).  WriteHTMLFontSettings: a typed combination of several faces joins
// the list and the history is stored; a single face stores nothing.
void ReadHTMLFontSettings(QComboBox* ComboFontCombination);
void WriteHTMLFontSettings(QComboBox* ComboFontCombination);
