// The Music Cataloguer's two jobs: Build (the catalogue from the checked
// results rows, one tab per page, the first page shown) and Save (every page
// rendered and written to its file, the failures counted and named).

#include "cataloguer/CatalogueFiles.h"
#include "cataloguer/ui/MusicCataloguer.h"
#include "cataloguer/ui/MusicCataloguerShared.h"
#include "foundation/Errors.h"
#include "foundation/LongJob.h"
#include "foundation/MessageUi.h"
#include "cataloguer/CataloguerOptions.h"
#include "foundation/OptionRecords.h"
#include "foundation/ResourceStrings.h"
#include "scanning/engine/ScanResultsModel.h"
#include "foundation/SharedServices.h"
#include "scanning/engine/ScanResultsSource.h"
#include "scanning/ui/WindowServices.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>

using namespace MusicCataloguerShared;

namespace {

// The installed answer lives in a function-local static, so it exists on first use and stays empty
// until SetOutputNameAsker installs one.
OutputNameAsker& Asker() {
    static OutputNameAsker asker;
    return asker;
}

// An installed answer takes over completely; otherwise the platform's input box is shown, and a
// cancel gives an empty text even if something was typed, which BtnSave_Click treats as no name
// given.
QString AskOutputName(QWidget* owner, const QString& title, const QString& prompt) {
    if (Asker()) return Asker()(owner, title, prompt);
    bool ok = false;
    const QString text = QInputDialog::getText(owner, title, prompt, QLineEdit::Normal, QString(), &ok);
    return ok ? text : QString();
}

}  // namespace

// Installing an empty function empties the static again, so AskOutputName falls back to
// QInputDialog.
void SetOutputNameAsker(OutputNameAsker asker) { Asker() = std::move(asker); }

// ---- Build ------------------------------------------------------------------------------

IScanResultsSource* FormMusicCataloguer::ScanningCentre() const { return FindScanResultsSource(); }

void FormMusicCataloguer::BtnBuild_Click() {
    RunLongJob(this, {.needsScanResults = true}, [&](JobHost& job) {
        const CatalogueOutput output = moptionHTMLOutput.Value() ? CatalogueOutput::HTML : CatalogueOutput::Text;
        // The column check comes first: with no heading for the chosen output the job returns
        // before the scanning centre or the old catalogue is touched, so the earlier tabs and page
        // stay as they were.
        if (!HasCatalogueColumns(output, MusicCataloguerHTMLOptions(), MusicCataloguerTextOptions())) {
            MsgBox(GetResourceString(TextId::Cataloguer::NoColumnHeadingsText), Mb::Exclamation | Mb::OKOnly,
                   GetResourceString(TextId::Cataloguer::NoColumnHeadings));
            return;
        }
        IScanResultsSource* centre = ScanningCentre();
        if (!centre) RaiseError(ErrNo::ObjectNotSet);
        // The entries-per-page text goes in as typed and BuildCatalogue reads it. The tag
        // preference fixed here is read again from the option by PageContext at every render.
        const CatalogueBuildRequest request{output, TextEntriesPerPage->text(),
                                            moptionID3v1Pref.Value() ? TagPreference::ID3v1 : TagPreference::ID3v2};
        // The new catalogue is held in a local, so the old one and its tabs stay in place until
        // BuildCatalogue returns; the job is passed in so the build can stop early.
        Catalogue built = BuildCatalogue(*centre->ScanResults(), request, MusicCataloguerHTMLOptions(),
                                         MusicCataloguerTextOptions(), job);
        // The old page goes before the catalogue it was made from.
        {
            // With signals blocked, removing the tabs emits no tab change while the old catalogue
            // is still in m_catalogue.
            const QSignalBlocker quiet(TabStripViewer);
            while (TabStripViewer->count() > 0) TabStripViewer->removeTab(TabStripViewer->count() - 1);
        }
        SetPageText(QString());
        // Both writers were made for the old catalogue; RenderPage makes a new one at the first
        // page of the new catalogue.
        m_htmlWriter.reset();
        m_textWriter.reset();
        m_catalogue = std::move(built);

        {
            const QSignalBlocker quiet(TabStripViewer);
            // Tab p is page p (1-based). With no pages no tab is added, nothing is current, and
            // ShownPage gives 0.
            for (int p = 1; p <= m_catalogue.pageCount(); ++p) TabStripViewer->addTab(CataloguePageTabCaption(p));
            if (TabStripViewer->count() > 0) TabStripViewer->setCurrentIndex(0);
        }
        // A stopped Build still shows its first page whole.
        const bool stopped = job.mblnStopAll;
        if (m_catalogue.pageCount() > 0) job.RunDespiteStop([&] { ResumeNext([&] { RenderPage(1, job); }); });
        if (stopped) job.ReportInterrupted(GetResourceString(TextId::Cataloguer::CataloguingInterrupted));
        else job.ReportComplete(GetResourceString(TextId::Cataloguer::CataloguingComplete));
    });
}

// ---- Save ---------------------------------------------------------------------------------

void FormMusicCataloguer::BtnSave_Click() {
    RunLongJob(this, {}, [&](JobHost& job) {
        using namespace TextId::Cataloguer;
        const QString htmlExtension = MusicCataloguerHTMLOptions().strOutputExtension;
        if (TextOutputFileName->text().isEmpty()) {
            const QString answer = AskOutputName(
                this, GetResourceString(SpecifyOutputFileName),
                GetResourceString(EnterOutputFileName) + htmlExtension + GetResourceString(WillBeAppended));
            TextOutputFileName->setText(answer);
        }
        if (TextOutputFileName->text().isEmpty()) return;
        if (TabStripViewer->count() == 0) {
            MsgBox(GetResourceString(NoOutputProducedText), Mb::Exclamation | Mb::OKOnly,
                   GetResourceString(NoOutputProduced));
            return;
        }
        const QString folder = BrowseForFolder(this, GetResourceString(OutputFolderPrompt));
        if (folder.isEmpty()) return;
        const QString extension = CatalogueFileExtension(m_catalogue.output(), htmlExtension);
        // The name may take kNameRoom less the extension's length, never under 1: with a
        // four-character extension a 300-character name is cut to 248.
        const int room = std::max(1, kNameRoom - static_cast<int>(extension.size()));
        if (TextOutputFileName->text().size() > room)
            TextOutputFileName->setText(TextOutputFileName->text().left(room));

        bool failed = false;
        int32_t lastError = 0;
        int handled = 0;
        QStringList notSaved;
        // Reset per Save, so CreateOutputFile copies the background picture once into this Save's
        // folder.
        m_imageCopied = false;
        const int pages = TabStripViewer->count();
        for (int i = 1; i <= pages; ++i) {
            // Yielding before each page lets a stop request end the loop; the pages left are
            // neither saved nor counted as failures.
            job.Yield();
            if (job.mblnStopAll) break;
            const QString fileName = CataloguePageFileName(TextOutputFileName->text(), i, extension);
            try {
                {
                    const QSignalBlocker quiet(TabStripViewer);
                    // The tab follows the page being saved, with signals blocked so
                    // TabStripViewer_Click does not render the page a second time.
                    TabStripViewer->setCurrentIndex(i - 1);
                }
                RenderPage(i, job);
                // A false return means CreateOutputFile has already shown its message and
                // lastError is not changed; only raised failures set lastError, which keeps the
                // last one's number.
                if (!CreateOutputFile(folder, i)) {
                    failed = true;
                    notSaved << fileName;
                }
            } catch (...) {
                failed = true;
                lastError = CurrentError().number();
                notSaved << fileName;
            }
            // Failed pages are counted too; the count is reported only when nothing failed.
            ++handled;
        }
        // Page 1 again, made whole whatever the stop request.
        job.RunDespiteStop([&] {
            ResumeNext([&] {
                {
                    const QSignalBlocker quiet(TabStripViewer);
                    TabStripViewer->setCurrentIndex(0);
                }
                RenderPage(1, job);
            });
        });
        SetProgBarValue(0);
        if (failed) {
            // When only non-raised failures occurred lastError is 0, and the detail shows 0 with
            // no error text.
            QString detail = GetResourceString(LastErrorWas) + kCRLF + kCRLF + QString::number(lastError) +
                             QStringLiteral(" - ") + (lastError ? StandardErrorText(lastError) : QString()) + kCRLF +
                             kCRLF + GetResourceString(FilesMayNotBeCreated) + kCRLF + kCRLF +
                             GetResourceString(FilesNotSaved);
            // At most ten names are listed, then "..." for the rest: twelve failures show ten
            // names and "...".
            constexpr int kNamesShown = 10;
            for (int k = 0; k < std::min<int>(kNamesShown, static_cast<int>(notSaved.size())); ++k)
                detail += kCRLF + notSaved[k];
            if (notSaved.size() > kNamesShown) detail += kCRLF + QStringLiteral("...");
            job.ShowResult(GetResourceString(ErrorsWhilstSaving), true, detail);
        } else {
            job.ReportComplete(QString::number(handled) + GetResourceString(FilesSuccessfullySaved));
        }
    });
}

bool FormMusicCataloguer::CreateOutputFile(const QString& folder, int page) {
    return WithTrail(CallSite(QStringLiteral("CreateOutputFile"), folder, page), [&] {
        const CataloguerHTMLOptions& html = MusicCataloguerHTMLOptions();
        // The name is made the same way as in BtnSave_Click, so the file written matches the name
        // listed on failure.
        const QString fileName = CataloguePageFileName(
            TextOutputFileName->text(), page, CatalogueFileExtension(m_catalogue.output(), html.strOutputExtension));
        // m_pageText is the page RenderPage made just before; only the copy written is relinked,
        // so the viewer keeps the page's own link.
        QString text = m_pageText;
        if (m_catalogue.output() == CatalogueOutput::HTML && IsLocalBackgroundImage(html.strBackgroundImage)) {
            text = RelinkBackgroundImage(text, html.strBackgroundImage, CopiedBackgroundLink(html.strBackgroundImage));
            // One copy per save is enough: every page names the same file.
            if (!m_imageCopied) {
                CopyBackgroundImage(folder, html.strBackgroundImage);
                m_imageCopied = true;
            }
        }
        ProgressIndication(this, GetResourceString(TextId::Cataloguer::Saving) + fileName, false, QString(), 48);
        // Any result other than Written shows the access message and gives false.
        if (WriteCataloguePageFile(folder, fileName, text, Preferences().blnUseRecycleBin) == PageFileResult::Written)
            return true;
        MsgBox(fileName + kCRLF + kCRLF + GetResourceString(TextId::Cataloguer::CannotSaveFileText),
               Mb::Exclamation | Mb::OKOnly, GetResourceString(TextId::Common::PathFileAccessError));
        return false;
    });
}
