#pragma once
// What a save must have done at its replace question.  ExpectReplaceDeclined:
// under a name typed without its extension, when a file of that name with the
// extension already stood there and the user answered No: one question box,
// the save dialog again with the name the question was about, the old file as
// it was, and nothing under the name as typed.  SaveAnotherWhileAsked and
// ExpectOtherFileKept: when another program saved a file at the name while
// the question was open and the user answered Yes: that file is kept, and a
// box says so.  ExpectReplacedSentToTrash: with the recycle bin in use, the
// replaced file went to the trash, or, where the trash refused it, it stayed
// as it was and the box said the save could not be made.

#include "support/ScriptedDialogs.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

#include "foundation/MessageUi.h"

#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

inline void ExpectReplaceDeclined(const ScriptedUi& ui, const ScriptedDialogs& dialogs, const QString& title,
                                  const QString& typed, const QString& file, const QByteArray& old) {
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, title);
    EXPECT_EQ(ui.shown[0].prompt, file + " already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(ui.shown[0].style, Mb::YesNo | Mb::Exclamation | Mb::DefaultButton2);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].fileName, file);
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_FALSE(QFileInfo::exists(typed));
}

// Has `saveAnother` run while the save's question, its first box, is open,
// and the question answered Yes.
inline void SaveAnotherWhileAsked(ScriptedUi& ui, const std::function<void()>& saveAnother) {
    ui.shown.clear();
    ui.answers = {Mb::Yes};
    ui.whileShown = [&ui, saveAnother](const ShownBox&) {
        if (ui.shown.size() == 1) saveAnother();  // the question alone
    };
}

// The question (titled `title`) was about `file`, the file saved meanwhile
// was kept (it holds `saved`) and the second box said so.
inline void ExpectOtherFileKept(ScriptedUi& ui, const QString& title, const QString& file, const QByteArray& saved) {
    ui.whileShown = nullptr;
    EXPECT_EQ(ReadBytes(file), saved);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].title, title);
    EXPECT_EQ(ui.shown[0].prompt, file + " already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(ui.shown[1].title, "File Already Exists");
    EXPECT_EQ(ui.shown[1].prompt, file +
                                      "\r\n\r\nCannot save file. File already exists. Another file has taken "
                                      "this name since it was chosen, and that file was kept.");
}

// A second save at `file` was answered Yes.  `trashedCopy` is where a working
// trash holds it; `first` is what the file held before; a new file starts
// with `written`.
inline void ExpectReplacedSentToTrash(const ScriptedUi& ui, bool working, const QString& file,
                                      const QString& trashedCopy, const QByteArray& first, const QByteArray& written) {
    const auto shown = [&ui] {
        QStringList texts;
        for (const ShownBox& box : ui.shown) texts << box.title + QStringLiteral(": ") + box.prompt;
        return texts.join(QLatin1Char('\n')).toStdString();
    };
    ASSERT_GE(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, file + " already exists.\r\nDo you want to replace it?");
    if (working) {
        EXPECT_EQ(ui.shown.size(), 1u) << shown();
        EXPECT_TRUE(ReadBytes(file).startsWith(written));
        EXPECT_EQ(ReadBytes(trashedCopy), first);
    } else {
        ASSERT_EQ(ui.shown.size(), 2u) << shown();
        EXPECT_EQ(ui.shown[1].title, "Path/File Access Error");
        EXPECT_EQ(ui.shown[1].prompt, file +
                                          "\r\n\r\nCannot save file. Path/File access error. A file of this "
                                          "name already exists and may be read-only.");
        EXPECT_EQ(ReadBytes(file), first);
    }
}
