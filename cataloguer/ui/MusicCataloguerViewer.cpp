// The Music Cataloguer's page viewer: the page of the selected tab
// rendered by the page writer of the catalogue's output type, its text kept
// with its CR LF line ends beside the plain view, and Preview of that text
// in the desktop's browser.

#include "cataloguer/HtmlCataloguePage.h"
#include "cataloguer/TextCataloguePage.h"
#include "cataloguer/ui/MusicCataloguer.h"
#include "cataloguer/ui/MusicCataloguerShared.h"
#include "foundation/SharedServices.h"
#include "foundation/Errors.h"
#include "cataloguer/CataloguerOptions.h"
#include "foundation/ResourceStrings.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryFile>

using namespace MusicCataloguerShared;

namespace {

// A page made outside a job: shown in one go, without yielding (the window
// stays as it is meanwhile, so nothing can change the catalogue under the
// page writer).
class RenderHost final : public JobHost {
public:
    explicit RenderHost(FormMusicCataloguer* window) : m_window(window) {}
    void ShowStatus(const QString& text) override { m_window->SetStatusBarCaption(text); }
    void Yield() override {}

private:
    FormMusicCataloguer* m_window;
};

}  // namespace

// ---- the viewer ---------------------------------------------------------------------------

int FormMusicCataloguer::ShownPage() const {
    return TabStripViewer->currentIndex() < 0 ? 0 : TabStripViewer->currentIndex() + 1;
}

CataloguePageContext FormMusicCataloguer::PageContext() const {
    CataloguePageContext context;
    context.now = clock();
    context.locale = locale;
    context.outputFileName = TextOutputFileName->text();
    context.preference = moptionID3v1Pref.Value() ? TagPreference::ID3v1 : TagPreference::ID3v2;
    context.program = ThisProgram();
    return context;
}

void FormMusicCataloguer::SetPageText(const QString& text) {
    m_pageText = text;
    // The view shows plain lines; the page keeps its CR LF line ends.
    QString shown = text;
    shown.remove(QLatin1Char('\r'));
    RichViewer->setPlainText(shown);
}

void FormMusicCataloguer::RenderPage(int page, JobHost& job) {
    WithTrail(CallSite(QStringLiteral("RenderPage"), page), [&] {
        m_rendering = true;
        const auto done = qScopeGuard([&] { m_rendering = false; });
        // One writer for the catalogue, made again only when the options,
        // the output name or the tag preference changed; each page is made
        // at the moment it is rendered.
        const CataloguePageContext context = PageContext();
        if (m_catalogue.output() == CatalogueOutput::HTML) {
            const CataloguerHTMLOptions& options = MusicCataloguerHTMLOptions();
            if (!m_htmlWriter || !m_htmlWriter->makes(options, context))
                m_htmlWriter.emplace(m_catalogue, options, context);
            SetPageText(m_htmlWriter->page(page, context.now, job));
            job.ShowStatus(GetResourceString(TextId::Cataloguer::HTMLOutputCreated));
        } else {
            const CataloguerTextOptions& options = MusicCataloguerTextOptions();
            if (!m_textWriter || !m_textWriter->makes(options, context))
                m_textWriter.emplace(m_catalogue, options, context);
            SetPageText(m_textWriter->page(page, context.now, job));
            job.ShowStatus(GetResourceString(TextId::Cataloguer::TextOutputCreated));
        }
    });
}

void FormMusicCataloguer::TabStripViewer_Click() {
    const int page = ShownPage();
    if (page < 1 || page > m_catalogue.pageCount() || m_rendering) return;
    RenderHost host(this);
    ResumeNext([&] { RenderPage(page, host); });
    SetProgBarValue(0);
}

// ---- Preview ------------------------------------------------------------------------------

void FormMusicCataloguer::BtnPreview_Click() {
    QString path;
    ResumeNext([&] {
        // The preview follows the output the shown page was built as.
        const QString suffix =
            m_catalogue.output() == CatalogueOutput::Text ? QStringLiteral(".txt") : QStringLiteral(".html");
        QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("Sonivard-XXXXXX") + suffix));
        file.setAutoRemove(false);
        if (!file.open()) RaiseErrno(EACCES, true, QStringLiteral("Sonivard"), QDir::tempPath());
        const QByteArray bytes = m_pageText.toUtf8();
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        path = file.fileName();
        file.close();
        m_previewFiles << path;
        if (!written) RaiseErrno(EIO, true, QStringLiteral("Sonivard"), path);
    });
    if (!path.isEmpty()) ResumeNext([&] { OpenOrShowWhere(path); });
}
