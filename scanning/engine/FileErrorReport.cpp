/*
 * Shows a warning box for a failed file step and tells the caller whether it did. ReportFileError
 * maps the error number to a title and an optional closing sentence, and shows nothing for numbers
 * it does not know. ReportReadFailure adds a fallback "Path/File Access Error" box for any other
 * number except ObjectNotSet. Each box holds the file's last path part, a blank line, the step's
 * text, and the system's reason up to its first "|".
 */
#include "scanning/engine/FileErrorReport.h"

#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"
#include "foundation/StringUtils.h"
#include "quillmark/Quillmark.h"

namespace {
// The tag library's own errors (quillmark/Quillmark.h).
constexpr int32_t kTagLibraryFirst = quillmark::Err::FieldIdInvalid;
constexpr int32_t kTagLibraryLast = quillmark::Err::ArraySize;
constexpr int32_t kTagLibraryReadOnly = quillmark::Err::ReadOnly;

// The file's name as the box shows it.
QString LastPathPart(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/a/b.mp3" gives "b.mp3"; a path with no slash is shown whole.
    return PathForDisplay(slash < 0 ? path : path.mid(slash + 1));
}

// The system's reason alone: an error that travelled up the trail carries
// its call sites after the first "|", which the user has no use for.
QString Reason(const SvError& error) {
    const QString& description = error.description();
    const qsizetype bar = description.indexOf(QLatin1Char('|'));
    // "Access denied|Read|Scan" gives "Access denied".
    return bar < 0 ? description : description.left(bar);
}

QString Message(const QString& path, int32_t actionCode, const SvError& error, const QString& ending = QString()) {
    return LastPathPart(path) + QStringLiteral("\r\n\r\n") + ScanEngineText(actionCode) +
           WithSentenceEnding(Reason(error), ending);
}
}  // namespace

QString ScanEngineText(int32_t code) { return GetResourceString(code); }

bool ReportFileError(const QString& path, int32_t actionCode, const SvError& error) {
    const int32_t number = error.number();
    int32_t titleCode = 0;
    int32_t endingCode = 0;
    // ReadOnly is tested before the tag-library range, so it keeps its own title and ending even
    // when its number falls inside that range.
    if (number == kTagLibraryReadOnly) {
        titleCode = TextId::Common::PathFileAccessError;
        endingCode = TextId::Common::FileMayBeReadOnly;
    } else if (number == ErrNo::PermissionDenied) {
        titleCode = TextId::Common::PermissionDenied;
        endingCode = TextId::Common::FileMayBeLocked;
    } else if (number == ErrNo::PathFileAccess) {
        titleCode = TextId::Common::PathFileAccessError;
        endingCode = TextId::Common::FileMayBeReadOnly;
    } else if (number >= kTagLibraryFirst && number <= kTagLibraryLast) {
        // endingCode stays 0, so the message gets an empty ending.
        titleCode = TextId::Common::ID3v2TagError;
    } else {
        // An unknown number shows nothing; the caller decides what happens to the error.
        return false;
    }
    const QString message = Message(path, actionCode, error, endingCode != 0 ? ScanEngineText(endingCode) : QString());
    MsgBox(message, Mb::OKOnly | Mb::Exclamation, ScanEngineText(titleCode));
    return true;
}

bool ReportReadFailure(const QString& path, int32_t actionCode, const SvError& error) {
    if (ReportFileError(path, actionCode, error)) return true;
    // A missing tag object (error 91) gets no box and returns false, so SettleReading passes it up
    // the error trail.
    if (error.number() == ErrNo::ObjectNotSet) return false;
    MsgBox(Message(path, actionCode, error), Mb::OKOnly | Mb::Exclamation,
           ScanEngineText(TextId::Common::PathFileAccessError));
    return true;
}

bool ReportFileError(const QString& path, int32_t actionCode) {
    return ReportFileError(path, actionCode, CurrentError());
}
