#pragma once
// The program's message boxes (foundation/MessageUi.h) as real Qt dialogs:
// the entry installs one with SetMessageUi; tests install scripted ones
// instead.

#include "foundation/MessageUi.h"

class QtMessageUi final : public IMessageUi {
public:
    int MsgBox(const QString& prompt, int style, const QString& title) override;
};
