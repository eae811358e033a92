/*
 * Routes each file-system call the steps make through an atomic function pointer that starts at
 * the real system call, so a test can swap in its own while other threads call. Each Set function
 * stores the replacement, and a null restores the real call; each Step function loads the current
 * pointer once and calls it. The step hook starts empty, and storing a null removes it.
 */
#include "foundation/StepHooks.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int RealRename(const char* from, const char* to, unsigned flags) {
    // Returns the errno value itself rather than -1, the same convention a test replacement
    // follows.
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags) == 0 ? 0 : errno;
}
std::atomic<RenameFunction> g_rename{&RealRename};

int RealMakeFolder(const char* path, unsigned mode) { return ::mkdir(path, mode_t(mode)) == 0 ? 0 : errno; }
std::atomic<MakeFolderFunction> g_makeFolder{&RealMakeFolder};

int RealLink(const char* from, const char* to) { return ::link(from, to) == 0 ? 0 : errno; }
std::atomic<LinkFunction> g_link{&RealLink};

int RealOpenUnnamed(const char* folder, int flags, unsigned mode) {
    // Unlike the others, this returns the descriptor, or -1 with errno left set, as open does.
    return ::open(folder, flags | O_TMPFILE, mode_t(mode));
}
std::atomic<UnnamedFileFunction> g_openUnnamed{&RealOpenUnnamed};

std::atomic<FileStepHook> g_stepHook{nullptr};

}  // namespace

void SetRenameFunctionForTesting(RenameFunction function) { g_rename.store(function ? function : &RealRename); }
int StepRenameCall(const char* from, const char* to, unsigned flags) { return g_rename.load()(from, to, flags); }

void SetMakeFolderFunctionForTesting(MakeFolderFunction function) {
    g_makeFolder.store(function ? function : &RealMakeFolder);
}
int StepMakeFolder(const char* path, unsigned mode) { return g_makeFolder.load()(path, mode); }

void SetLinkFunctionForTesting(LinkFunction function) { g_link.store(function ? function : &RealLink); }
int StepLink(const char* from, const char* to) { return g_link.load()(from, to); }

void SetUnnamedFileFunctionForTesting(UnnamedFileFunction function) {
    g_openUnnamed.store(function ? function : &RealOpenUnnamed);
}
int StepOpenUnnamed(const char* folder, int flags, unsigned mode) { return g_openUnnamed.load()(folder, flags, mode); }

void SetFileStepHookForTesting(FileStepHook hook) { g_stepHook.store(hook); }
void BeforeFileStep(const QByteArray& path) {
    // The single load means a hook cleared by another thread between the test and the call cannot
    // become a null call.
    if (const FileStepHook hook = g_stepHook.load()) hook(path);
}
