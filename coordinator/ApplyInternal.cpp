/*
 * Raises Apply's errno failures under one source name and shows them in the file-error form, so
 * each Apply step reports alike.
 */
#include "coordinator/ApplyInternal.h"

#include "foundation/Errors.h"
#include "foundation/MessageUi.h"
#include "foundation/ResourceStrings.h"
#include "scanning/engine/FileErrorReport.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace ApplyInternal {

namespace {

constexpr const char* kSource = "Sonivard";

}  // namespace

[[noreturn]] void RaiseWrite(int err) { RaiseErrno(err, true, QString::fromLatin1(kSource)); }
[[noreturn]] void RaiseRead(int err, const QString& path) {
    RaiseErrno(err, false, QString::fromLatin1(kSource), path);
}

void ReportFailure(const QString& path, int32_t action) {
    const SvError error = CurrentError();
    // An error the file-error form does not take falls back to the general error box.
    if (!ReportReadFailure(path, action, error)) DisplayErrorMessage(error);
}

}  // namespace ApplyInternal
