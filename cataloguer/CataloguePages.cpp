/*
 * Builds the texts and the row loop that both catalogue page writers share. Every value that
 * shapes a page comes from its arguments (locale, moment, program record), so equal inputs give
 * equal text. ForEachPageEntry drives the rows of one page: it reports progress and status to the
 * JobHost, yields, prefetches entries ahead, and stops early when the job is asked to stop.
 */
#include "cataloguer/CataloguePages.h"

#include "cataloguer/Catalogue.h"
#include "foundation/JobHost.h"
#include "foundation/ResourceStrings.h"
#include "shell/start/VersionInfo.h"

bool SamePagesExceptMoment(const CataloguePageContext& a, const CataloguePageContext& b) {
    return a.locale == b.locale && a.outputFileName == b.outputFileName && a.preference == b.preference &&
           a.program == b.program;
}

CatalogueProgram ThisProgram() {
    return {VersionInfo::Title(),    QStringLiteral("Brellick Software"),
            VersionInfo::Major(),    VersionInfo::Minor(),
            VersionInfo::Revision(), QStringLiteral("https://www.brellick.example/")};
}

QString CatalogueMegabytes(int64_t bytes, const QLocale& locale) {
    // Integer division drops the fraction before formatting, so the decimal is always ".0". For
    // example, 1,500,000,000 bytes gives 1430, shown as "1,430.0" in US English.
    const int64_t megabytes = bytes / 1024 / 1024;
    return locale.toString(double(megabytes), 'f', 1);
}

QString CatalogueLongDate(const QDateTime& now, const QLocale& locale) {
    return locale.toString(now.date(), QLocale::LongFormat);
}

QString CatalogueLongTime(const QDateTime& now, const QLocale& locale) {
    // The long time format names the time zone ("t"); a catalogue shows the
    // clock time alone.  Quoted literal text stays as it is.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    // A quote switches quoting on and off, and the quote itself is kept, so a 't' inside quotes
    // survives. For example, "h:mm:ss AP t" becomes "h:mm:ss AP", with the trailing blank trimmed.
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        kept += c;
    }
    return locale.toString(now.time(), kept.trimmed());
}

QString CatalogueGeneratedUsing(const CatalogueProgram& program) {
    return QStringLiteral("Generated using ") + program.title + QLatin1Char(' ') + QString::number(program.major) +
           QLatin1Char('.') + QString::number(program.minor) + QLatin1Char('.') + QString::number(program.revision);
}

QString CataloguePageFileName(const QString& outputFileName, int page, const QString& extension) {
    // For example, ("Music", 2, "html") gives "Music 002.html", with the number's width coming
    // from CataloguePageNumber.
    return outputFileName + QLatin1Char(' ') + CataloguePageNumber(page) + QLatin1Char('.') + extension;
}

// How many entries ahead the texts are asked for.
constexpr int kPrefetchAhead = 6;

void ForEachPageEntry(const Catalogue& catalogue, int page, JobHost& job, const std::function<void(int entry)>& row) {
    const Catalogue::PageRange range = catalogue.pageEntries(page);
    // The range's end is exclusive. A page holding entries 100 to 149 gives 50 rows and a maximum
    // of 51, so the bar reaches its end only at the final call below.
    const int64_t maximum = int64_t(range.end - range.first) + 1;
    const int n = catalogue.entryCount();
    job.ShowProgress(0, maximum);
    StepYieldClock clock(job.YieldIntervalMs());
    for (int i = range.first; i < range.end; ++i) {
        if (clock.due()) {
            job.ShowProgress(int64_t(i - range.first), maximum);
            job.ShowStatus(GetResourceString(TextId::Cataloguer::CreatingListItem) + QString::number(i + 1) +
                           GetResourceString(TextId::Cataloguer::Of) + QString::number(n) +
                           GetResourceString(TextId::Cataloguer::PleaseWait));
            job.Yield();
        }
        // Checked after any yield, so a stop asked for during Yield ends the loop before the next
        // row.
        if (job.mblnStopAll) break;
        // Only entries on this page are prefetched. Near the page's end nothing is asked for.
        if (i + kPrefetchAhead < range.end) catalogue.prefetch(i + kPrefetchAhead);
        row(i);
    }
    // Runs even after a stop, so the bar always ends full.
    job.ShowProgress(maximum, maximum);
}
