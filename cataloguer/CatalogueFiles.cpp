/*
 * Names, writes and links the files a catalogue leaves on disk. Page files are written through an
 * atomic writer that checks the existing file's identity. A local background picture is copied
 * into an Images folder beside the pages. RelinkBackgroundImage then points the page's body
 * attribute at that copy, using the link from CopiedBackgroundLink. Failures are raised through
 * the error trail, with the call and its paths recorded.
 */
#include "cataloguer/CatalogueFiles.h"

#include "cataloguer/HtmlCataloguePage.h"
#include "foundation/Errors.h"
#include "foundation/FileUtils.h"

#include <QDir>
#include <QFile>
#include <cerrno>

QString CatalogueFileExtension(CatalogueOutput output, const QString& htmlExtension) {
    return output == CatalogueOutput::Text ? QStringLiteral("txt") : htmlExtension;
}

bool IsLocalBackgroundImage(const QString& image) {
    // A text with "://" is taken as a web address.
    if (image.contains(QLatin1String("://"))) return false;
    const qsizetype slash = image.indexOf(QLatin1Char('/'));
    // Only '/' counts as a folder separator here. For example, "pics/a.jpg" is local, while
    // "pics/" (no file name) and "a.jpg" (no folder) are not.
    return slash >= 0 && !image.endsWith(QLatin1Char('/'));
}

QString CopiedBackgroundLink(const QString& image) {
    return QStringLiteral("Images/") + HtmlLinkTarget(FileNamePart(image));
}

QString RelinkBackgroundImage(const QString& page, const QString& image, const QString& link) {
    // The attribute is searched for in its escaped form, as HtmlText renders it, so it matches the
    // text the page holds. Only the first match is replaced.
    const QString from = QStringLiteral(" background=\"") + HtmlText(image) + QLatin1Char('"');
    const qsizetype at = page.indexOf(from);
    if (at < 0) return page;
    QString relinked = page;
    relinked.replace(at, from.size(), QStringLiteral(" background=\"") + HtmlText(link) + QLatin1Char('"'));
    return relinked;
}

void CopyBackgroundImage(const QString& folder, const QString& image) {
    WithTrail(CallSite(QStringLiteral("CopyBackgroundImage"), folder, image), [&] {
        QFile source(image);
        if (!source.open(QIODevice::ReadOnly))
            RaiseErrno(FileExists(image) ? EACCES : ENOENT, false, QStringLiteral("Sonivard"), image);
        const QByteArray bytes = source.readAll();
        const QString images = JoinPath(folder, QStringLiteral("Images"));
        // mkpath also makes any missing parent folders. The Images folder is made only when it is
        // absent.
        if (!FolderExists(images) && !QDir().mkpath(images))
            RaiseErrno(EACCES, true, QStringLiteral("Sonivard"), images);
        // The whole picture is held in memory and written atomically, so an older copy of the same
        // name is replaced whole.
        WriteFileAtomically(JoinPath(images, FileNamePart(image)), bytes);
    });
}

PageFileResult WriteCataloguePageFile(const QString& folder, const QString& fileName, const QString& text,
                                      bool useRecycleBin) {
    return WithTrail(CallSite(QStringLiteral("WriteCataloguePageFile"), folder, fileName), [&] {
        const QString path = JoinPath(folder, fileName);
        // The page met here is the one the save replaces, and no other.
        const FileIdentity old = IdentityOf(path);
        // With the recycle bin off, a read-only page is refused before anything is written. With
        // it on, this check is not made here. In both cases a false from commitOver also gives
        // ReadOnly.
        if (old.known() && !useRecycleBin && !IsWriteable(path)) return PageFileResult::ReadOnly;
        AtomicFileWriter writer(path);
        writer.write(text.toUtf8());
        // With the recycle bin the old page goes to the trash, once the new
        // one is ready.
        return writer.commitOver(old, useRecycleBin) ? PageFileResult::Written : PageFileResult::ReadOnly;
    });
}
