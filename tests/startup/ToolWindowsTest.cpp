// The table of tool windows: the facts the start procedure, the window
// positions and the help keys read from it.

#include "foundation/Help.h"
#include "foundation/ResourceStrings.h"
#include "foundation/ToolWindows.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The reopen list is compared whole, so both its order and its members are fixed; the core tools
// are checked as a set, since the order of ToolWindows() is not what this test pins down for them.
TEST(ToolWindowsTest, ReopenWalkAndCoreToolsKeepTheirStoredOrderAndMembers) {
    // The order windows reopen in at start (the last one opened is in front).
    EXPECT_EQ(ReopenableWindows(), (QStringList{"FormFileNameTagCoordinator", "FormMusicCataloguer",
                                                "FormDuplicateFinder", "FormPlaylistManager", "FormEncoderDecoder",
                                                "FormCDRipper", "DialogMassTaggingOverrideTool"}));
    // Collects the core tools by walking the whole table, so a seventh row marked core breaks the
    // count of 6 even though every expected name is present.
    QStringList core;
    for (const ToolWindowInfo& window : ToolWindows())
        if (IsCoreTool(window.name)) core << window.name;
    EXPECT_EQ(core.size(), 6);
    for (const char* name : {"FormMP3ScanningCentre", "FormFileNameTagCoordinator", "FormMusicCataloguer",
                             "FormDuplicateFinder", "FormPlaylistManager", "FormEncoderDecoder"})
        EXPECT_TRUE(core.contains(QString::fromLatin1(name))) << name;
    // Exact names only.
    EXPECT_FALSE(IsCoreTool(QStringLiteral("formmp3scanningcentre")));
    // An empty name must not match any row.
    EXPECT_FALSE(IsCoreTool(QString()));
}

TEST(ToolWindowsTest, EveryRowNamesOneWindowWithACaptionAndAHelpPage) {
    QSet<QString> names;
    QSet<int> reopenPlaces;
    for (const ToolWindowInfo& window : ToolWindows()) {
        EXPECT_FALSE(names.contains(window.name)) << window.name.toStdString();
        names.insert(window.name);
        // A negative reopenOrder marks a window that is not reopened; only the places of reopened
        // windows must be distinct.
        if (window.reopenOrder >= 0) {
            EXPECT_FALSE(reopenPlaces.contains(window.reopenOrder)) << window.name.toStdString();
            reopenPlaces.insert(window.reopenOrder);
        }
        // The Integrator row is the one row spared the caption check; it still needs a help page.
        if (window.name != WindowNames::Integrator) {
            EXPECT_FALSE(GetResourceString(window.captionId).isEmpty()) << window.name.toStdString();
        }
        EXPECT_FALSE(HelpTopicPage(window.helpTopic).isEmpty()) << window.name.toStdString();
        // The lookup must return the address of the table row itself, so FindToolWindow and
        // ToolWindows() share one storage.
        EXPECT_EQ(FindToolWindow(window.name), &window);
    }
    EXPECT_EQ(FindToolWindow(QStringLiteral("FormNoSuchWindow")), nullptr);
    // Unlike FindToolWindow, which gives nullptr for an unknown name, ToolWindow still yields a
    // row carrying the asked name, not marked as a core tool.
    EXPECT_EQ(ToolWindow(QStringLiteral("FormNoSuchWindow")).name, QStringLiteral("FormNoSuchWindow"));
    EXPECT_FALSE(ToolWindow(QStringLiteral("FormNoSuchWindow")).coreTool);
}

}  // namespace
