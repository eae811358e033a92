#include "foundation/StepHooks.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int RealRename(const char* from, const char* to, unsigned flags) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags) == 0 ? 0 : errno;
}
RenameFunction g_rename = &RealRename;

int RealMakeFolder(const char* path, unsigned mode) { return ::mkdir(path, mode_t(mode)) == 0 ? 0 : errno; }
MakeFolderFunction g_makeFolder = &RealMakeFolder;

int RealLink(const char* from, const char* to) { return ::link(from, to) == 0 ? 0 : errno; }
LinkFunction g_link = &RealLink;

FileStepHook g_stepHook = nullptr;

}  // namespace

void SetRenameFunctionForTesting(RenameFunction function) { g_rename = function ? function : &RealRename; }
int StepRenameCall(const char* from, const char* to, unsigned flags) { return g_rename(from, to, flags); }

void SetMakeFolderFunctionForTesting(MakeFolderFunction function) {
    g_makeFolder = function ? function : &RealMakeFolder;
}
int StepMakeFolder(const char* path, unsigned mode) { return g_makeFolder(path, mode); }

void SetLinkFunctionForTesting(LinkFunction function) { g_link = function ? function : &RealLink; }
int StepLink(const char* from, const char* to) { return g_link(from, to); }

void SetFileStepHookForTesting(FileStepHook hook) { g_stepHook = hook; }
void BeforeFileStep(const QByteArray& path) {
    if (g_stepHook) g_stepHook(path);
}
