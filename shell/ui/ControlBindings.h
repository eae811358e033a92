#pragma once
// Tables that bind a settings record's fields to a window's controls, for
// the windows whose settings reach their controls in a fixed order: a row
// names a member of the record and the member of the controls struct that
// points at its check box.  ShowChecks sets each box from its field through
// the box's normal setter (so its handlers run as for a click), TakeChecks
// reads each field from its box, both in the table's order.  A control
// pointer left unset raises ObjectNotSet.

#include "foundation/Errors.h"

#include <QCheckBox>
#include <cstddef>

namespace ControlBinding {

template <typename T>
T* Required(T* control) {
    if (!control) RaiseError(ErrNo::ObjectNotSet);
    return control;
}

template <typename Settings, typename Controls>
struct CheckBinding {
    bool Settings::*setting;
    QCheckBox* Controls::*control;
};

template <typename Settings, typename Controls, size_t N>
void ShowChecks(const Settings& s, const Controls& c, const CheckBinding<Settings, Controls> (&bindings)[N]) {
    for (const auto& b : bindings) Required(c.*b.control)->setChecked(s.*b.setting);
}
template <typename Settings, typename Controls, size_t N>
void TakeChecks(Settings& s, const Controls& c, const CheckBinding<Settings, Controls> (&bindings)[N]) {
    for (const auto& b : bindings) s.*b.setting = Required(c.*b.control)->isChecked();
}

}  // namespace ControlBinding
