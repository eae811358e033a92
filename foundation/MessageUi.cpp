/*
 * Routes every message box to one global IMessageUi: MessageUi() returns the installed one, or
 * else a console fallback that prints the title and prompt to standard error and answers with
 * DefaultAnswer. DefaultAnswer and DecliningAnswer derive an answer from a style's button bits and
 * default-button bits.
 */
#include "foundation/MessageUi.h"

#include "foundation/ResourceStrings.h"

#include <cstdio>

namespace {
class ConsoleMessageUi final : public IMessageUi {
public:
    int MsgBox(const QString& prompt, int style, const QString& title) override {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(prompt));
        return DefaultAnswer(style);
    }
};

ConsoleMessageUi g_console;
IMessageUi* g_ui = nullptr;
}  // namespace

IMessageUi& MessageUi() { return g_ui ? *g_ui : g_console; }

// Returning the replaced pointer lets a caller restore it afterwards; installing nullptr brings
// back the console fallback.
IMessageUi* SetMessageUi(IMessageUi* ui) {
    IMessageUi* old = g_ui;
    g_ui = ui;
    return old;
}

int DefaultAnswer(int style) {
    static const int answers[6][3] = {
        {Mb::OK, Mb::OK, Mb::OK},      {Mb::OK, Mb::Cancel, Mb::Cancel}, {Mb::Abort, Mb::Retry, Mb::Ignore},
        {Mb::Yes, Mb::No, Mb::Cancel}, {Mb::Yes, Mb::No, Mb::No},        {Mb::Retry, Mb::Cancel, Mb::Cancel},
    };
    int buttons = style & Mb::ButtonsMask;
    if (buttons == Mb::YesYesToAllNoCancel) {
        static const int four[4] = {Mb::Yes, Mb::YesToAll, Mb::No, Mb::Cancel};
        const int which = (style & 0xF00) >> 8;
        return four[which < 4 ? which : 0];
    }
    if (buttons > 5) buttons = 0;
    // Bits 8 to 11 pick the default button: style 3 + 256 (YesNoCancel, DefaultButton2) gives row
    // 3, column 1, so No.
    int which = (style & 0xF00) >> 8;
    if (which > 2) which = 0;
    return answers[buttons][which];
}

int DecliningAnswer(int style) {
    switch (style & Mb::ButtonsMask) {
    case Mb::OKCancel:
    case Mb::YesNoCancel:
    case Mb::RetryCancel:
    case Mb::YesYesToAllNoCancel: return Mb::Cancel;
    case Mb::AbortRetryIgnore: return Mb::Abort;
    case Mb::YesNo: return Mb::No;
    default: return Mb::OK;
    }
}

void WarnAbout(const QString& subject, int32_t textId, int32_t titleId) {
    MsgBox(subject + QStringLiteral("\r\n\r\n") + GetResourceString(textId), Mb::OKOnly | Mb::Exclamation,
           GetResourceString(titleId));
}
