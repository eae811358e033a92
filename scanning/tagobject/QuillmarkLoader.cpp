/*
 * Finds the quillmark shared library under a fixed file name in the search folders and loads it
 * with dlopen. It looks up the library's DllGetClassObject entry, gets a class factory from it and
 * has the factory make one ID3v2 tag object per call. LoadFactoryEntry keeps each path's entry in
 * a table that lasts for the whole run, so later calls reuse it without loading again. Tests may
 * replace the search folders. The path of the last object made is kept for LoadedPath. Every
 * failure on the way becomes an SvError that names the path.
 */
#include "scanning/tagobject/QuillmarkLoader.h"

#include "foundation/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <dlfcn.h>

namespace {

// Source name passed with every SvError thrown in this file.
const QString kSource = QStringLiteral("QuillmarkLoader");

// When not empty, this list replaces the program folder as the only folders searched.
QStringList g_testFolders;
// Set only after an object was made, so a failed attempt leaves the previous path in place.
QString g_loadedPath;

// Libraries stay loaded for the rest of the run: objects made from them may
// live until the program ends.
QHash<QString, QmDllGetClassObjectFn>& Loaded() {
    static QHash<QString, QmDllGetClassObjectFn> loaded;
    return loaded;
}

QmDllGetClassObjectFn LoadFactoryEntry(const QString& path) {
    // A path seen before returns its cached entry without calling dlopen again.
    if (auto it = Loaded().constFind(path); it != Loaded().constEnd()) return *it;
    // RTLD_NOW resolves every symbol while loading, so a missing one fails here rather than on
    // first use; RTLD_LOCAL keeps the library's symbols out of global lookup.
    void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror is read at once, before any other dl call can replace its message; a null
        // message falls back to "unknown reason".
        const char* why = ::dlerror();
        throw SvError(ErrNo::ErrorLoadingLibrary, kSource,
                      QStringLiteral("Error in loading shared library %1 (%2)")
                          .arg(path, QString::fromLocal8Bit(why ? why : "unknown reason")));
    }
    auto entry = reinterpret_cast<QmDllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
    // Nothing from a library without the entry is cached, so its handle is closed before throwing.
    if (!entry) {
        ::dlclose(handle);
        throw SvError(ErrNo::LibraryFunctionNotFound, kSource,
                      QStringLiteral("Specified library function not found (DllGetClassObject in %1)").arg(path));
    }
    // Cached only after both dlopen and dlsym succeeded.
    Loaded().insert(path, entry);
    return entry;
}

}  // namespace

namespace QuillmarkLoader {

QString LibraryFileName() { return QStringLiteral("libquillmark.so"); }

QStringList SearchFolders() {
    if (!g_testFolders.isEmpty()) return g_testFolders;
    return {AppPath()};
}

QString LoadedPath() { return g_loadedPath; }

void SetSearchFoldersForTesting(const QStringList& folders) { g_testFolders = folders; }

}  // namespace QuillmarkLoader

ID3v2TagObject CreateQuillmarkTagObject() {
    QString path;
    QStringList tried;
    // Folders are tried in order and the first one holding a regular file wins: with folders {A,
    // B} and the file only in B, tried holds A's candidate and path is B's.
    for (const QString& folder : QuillmarkLoader::SearchFolders()) {
        const QString candidate = QDir(folder).filePath(QuillmarkLoader::LibraryFileName());
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
        tried << candidate;
    }
    // The message lists every candidate that was tried, joined by ", ".
    if (path.isEmpty())
        throw SvError(ErrNo::FileNotFound, kSource,
                      StandardErrorText(ErrNo::FileNotFound) + QStringLiteral(" (") + tried.join(QStringLiteral(", ")) +
                          QLatin1Char(')'));

    const QmDllGetClassObjectFn getClassObject = LoadFactoryEntry(path);
    void* factoryPointer = nullptr;
    const quillmark::Status got =
        getClassObject(&quillmark::CLSID_clsID3v2, &quillmark::IID_IQmClassFactory, &factoryPointer);
    // A nonzero status is passed on as the error number; a zero status with no factory is reported
    // as InvalidCall.
    if (got != quillmark::S_Ok || !factoryPointer)
        throw SvError(
            got ? got : ErrNo::InvalidCall, kSource,
            StandardErrorText(got ? got : ErrNo::InvalidCall) + QStringLiteral(" (clsID3v2 from %1)").arg(path));
    auto* factory = static_cast<quillmark::IQmClassFactory*>(factoryPointer);
    void* objectPointer = nullptr;
    const quillmark::Status made = factory->CreateInstance(quillmark::IID__clsID3v2, &objectPointer);
    if (made != quillmark::S_Ok || !objectPointer) {
        // The error is built from the factory's LastError before Release, while the factory is
        // still held.
        const SvError error = ID3v2TagObject::ToSvError(factory->LastError());
        factory->Release();
        throw error;
    }
    // The factory is needed only to make the object; the object pointer goes to ID3v2TagObject.
    factory->Release();
    g_loadedPath = path;
    return ID3v2TagObject(static_cast<quillmark::_clsID3v2*>(objectPointer));
}
