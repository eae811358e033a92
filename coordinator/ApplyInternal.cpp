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

bool PreadAll(int fd, char* data, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

int32_t SkipText(const FileIdentity& was, const FileIdentity& now) {
    if (!now.known()) return TextId::Coordinator::FileGoneText;
    if (IsSameFile(was, now)) return TextId::Coordinator::FileChangedText;
    return TextId::Coordinator::FileReplacedText;
}

bool IsFileOf(const struct stat& st, const FileIdentity& identity) {
    return uint64_t(st.st_dev) == identity.device && uint64_t(st.st_ino) == identity.inode;
}

void ReportFailure(const QString& path, int32_t action) {
    const SvError error = CurrentError();
    if (!ReportReadFailure(path, action, error)) DisplayErrorMessage(error);
}

}  // namespace ApplyInternal
