#pragma once
// What a save under a name typed without its extension must have done when a
// file of that name with the extension already stood there and the user
// answered No to the question: one question box, the save dialog again with
// the name the question was about, the old file as it was, and nothing under
// the name as typed.

#include "support/ScriptedDialogs.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

#include "foundation/MessageUi.h"

#include <QFileInfo>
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
