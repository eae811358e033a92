#include "foundation/Help.h"

#include "foundation/AppPaths.h"
#include "foundation/DesktopServices.h"
#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageUi.h"
#include "foundation/OptionRecords.h"
#include "foundation/ResourceStrings.h"

#include <QFileInfo>

namespace {

const char* const kPages[HelpTopicCount] = {
    "Sonivard.htm",
    "MP3_Scanning_Centre/MP3_Scanning_Centre.htm",
    "File_Name_and_Tag_Coordinator/File_Name_and_Tag_Coordinator.htm",
    "Music_Cataloguer/Music_Cataloguer.htm",
    "Duplicate_Finder/Duplicate_Finder.htm",
    "Playlist_Manager/Playlist_Manager.htm",
    "Encoder_Decoder/Encoder_Decoder.htm",
    "Customising_Options/Preferences.htm",
    "Customising_Options/MP3_Scanning_Centre_Options.htm",
    "Customising_Options/File_Name_and_Tag_Coordinator_Options.htm",
    "Customising_Options/Music_Cataloguer_(HTML)_Options.htm",
    "Customising_Options/Music_Cataloguer_(Text)_Options.htm",
    "Customising_Options/Encoder_Decoder_Options.htm",
    "Customising_Options/File_Name_and_Tag_Coordinator_Advanced_Options.htm",
    "Customising_Options/HTML_Cataloguer_Page_Properties.htm",
    "Customising_Options/HTML_Cataloguer_Header_Options.htm",
    "Customising_Options/Text_Cataloguer_Header_Options.htm",
    "Actions_Topics/Music_Player.htm",
    "Encoder_Decoder/CD_Ripper.htm",
    "Customising_Options/HTML_Colours.htm",
    "Customising_Options/HTML_Fonts.htm",
};

}  // namespace

QString HelpTopicPage(int topicIndex) {
    if (topicIndex < 0 || topicIndex >= HelpTopicCount) return QString();
    return QString::fromLatin1(kPages[topicIndex]);
}

QUrl WebHelpUrl(int topicIndex) {
    const QString page = HelpTopicPage(topicIndex);
    return page.isEmpty() ? QUrl() : QUrl(WebHelpBase + page);
}

QString LocalHelpPath(int topicIndex) {
    const QString page = HelpTopicPage(topicIndex);
    return page.isEmpty() ? QString() : JoinPath(JoinPath(AppPath(), QStringLiteral("WebHelp")), page);
}

namespace {

void ShowHelpUnavailable(int16_t topicIndex) {
    // The page's place, so the user can open it by hand: the copy beside the
    // program when it is there, else the one on the web.
    const QString local = LocalHelpPath(topicIndex);
    const QString where = QFileInfo::exists(local) ? local : WebHelpUrl(topicIndex).toString();
    WarnAbout(where, TextId::Common::OnlineHelpUnavailableText, TextId::Common::OnlineHelpUnavailable);
}

// The copy beside the program, else the box that says where the page is; an
// opener that fails after its time shows the box when it does.
void OpenLocalHelp(int16_t topicIndex) {
    bool localOpen = false;
    ResumeNext([&] {
        localOpen = DesktopServices().openUrlWatching(QUrl::fromLocalFile(LocalHelpPath(topicIndex)), [topicIndex] {
            ResumeNext([&] { ShowHelpUnavailable(topicIndex); });
        });
    });
    if (localOpen) return;
    ResumeNext([&] { ShowHelpUnavailable(topicIndex); });
}

}  // namespace

void DisplayHelpTopic(int16_t topicIndex, int16_t keyCode) {
    if (keyCode != HelpKeyF1) return;
    if (HelpTopicPage(topicIndex).isEmpty()) return;

    // Each step runs on when the one before failed, as an event handler does.
    bool online = false;
    ResumeNext([&] { online = Preferences().blnWebHelp && DesktopServices().isOnline(); });
    bool webOpen = false;
    if (online) {
        ResumeNext([&] {
            Preferences().blnWebHelp = false;  // stays off unless the web page opens
            // A browser that fails after the opener's time is a failed web
            // attempt all the same: the local copy then.
            Preferences().blnWebHelp = DesktopServices().openUrlWatching(WebHelpUrl(topicIndex), [topicIndex] {
                Preferences().blnWebHelp = false;
                OpenLocalHelp(topicIndex);
            });
            webOpen = Preferences().blnWebHelp;
        });
    }
    if (webOpen) return;
    OpenLocalHelp(topicIndex);
}
