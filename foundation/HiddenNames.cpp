#include "foundation/HiddenNames.h"

#include "foundation/NativePath.h"
#include "foundation/RunRecord.h"
#include "foundation/StepHooks.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace HiddenNames {

namespace {

constexpr char kMarker[] = ".sv-";
constexpr qsizetype kMarkerSize = qsizetype(sizeof kMarker - 1);

const char* KindWord(Kind kind) {
    switch (kind) {
    case Kind::New: return "new";
    case Kind::Move: return "move";
    case Kind::Aside: return "aside";
    }
    return "";
}

bool IsBase36(const char* from, const char* to) {
    return to > from && RunRecord::IsBase36(QByteArrayView(from, to - from));
}

// The numbers after the serial, "-" before each: at most `most` of them.
bool ParseNumbers(const char* from, const char* end, std::vector<uint64_t>& numbers, size_t most) {
    while (from < end) {
        if (*from != '-' || numbers.size() == most) return false;
        ++from;
        const char* next = static_cast<const char*>(std::memchr(from, '-', size_t(end - from)));
        if (!next) next = end;
        if (!IsBase36(from, next)) return false;
        numbers.push_back(std::strtoull(QByteArray(from, next - from).constData(), nullptr, 36));
        from = next;
    }
    return true;
}

// "<kind>-<token>-<serial>[-<marks>]", the part after the marker.
bool ParseTail(const char* tail, Parsed& parsed) {
    const char* end = tail + std::strlen(tail);
    const char* dash = static_cast<const char*>(std::memchr(tail, '-', size_t(end - tail)));
    if (!dash) return false;
    const QByteArrayView word(tail, dash - tail);
    if (word == "new") parsed.kind = Kind::New;
    else if (word == "move") parsed.kind = Kind::Move;
    else if (word == "aside") parsed.kind = Kind::Aside;
    else return false;
    const char* token = dash + 1;
    const char* tokenEnd = static_cast<const char*>(std::memchr(token, '-', size_t(end - token)));
    if (!tokenEnd || !IsBase36(token, tokenEnd)) return false;
    const char* serial = tokenEnd + 1;
    const char* serialEnd = static_cast<const char*>(std::memchr(serial, '-', size_t(end - serial)));
    if (!serialEnd) serialEnd = end;
    if (!IsBase36(serial, serialEnd)) return false;
    parsed.token = QByteArray(token, tokenEnd - token);
    std::vector<uint64_t> numbers;
    if (!ParseNumbers(serialEnd, end, numbers, 7)) return false;
    // A file's inode, size, modification time and status-change time, as
    // many of them as `count` says.
    const auto identity = [&](size_t count) {
        parsed.marks.inode = numbers[0];
        if (count < 3) return true;
        if (numbers[1] > uint64_t(INT64_MAX)) return false;
        parsed.marks.size = int64_t(numbers[1]);
        parsed.marks.modifiedNs = int64_t(numbers[2]);
        if (count == 4) parsed.marks.changedNs = int64_t(numbers[3]);
        return true;
    };
    // The new file's own inode, last where it is recorded.
    const auto made = [&] {
        parsed.marks.made = numbers.back();
        return parsed.marks.made != 0;
    };
    // The new file's inode, size and modification time, last.
    const auto madeWhole = [&] {
        const size_t at = numbers.size() - 3;
        if (numbers[at] == 0 || numbers[at + 1] > uint64_t(INT64_MAX)) return false;
        parsed.marks.made = numbers[at];
        parsed.marks.madeSize = int64_t(numbers[at + 1]);
        parsed.marks.madeModifiedNs = int64_t(numbers[at + 2]);
        return true;
    };
    switch (parsed.kind) {
    case Kind::New:
        // Unmarked; the new file's inode (an earlier version's) or its
        // inode, size and modification time; or first the checked file's
        // inode, size and modification time, then (1) whether it goes to
        // the trash.
        switch (numbers.size()) {
        case 0: break;
        case 1: return made();
        case 3: return madeWhole();
        case 4: return identity(3) && made();
        case 5:
            if (numbers[3] != 1) return false;
            parsed.marks.trash = true;
            return identity(3) && made();
        case 6: return identity(3) && madeWhole();
        case 7:
            if (numbers[3] != 1) return false;
            parsed.marks.trash = true;
            return identity(3) && madeWhole();
        default: return false;
        }
        break;
    case Kind::Move:
        // The old file's inode alone or with size and modification time (an
        // earlier version's names), with its status-change time too, and the
        // new file's inode after it where the new file was made before it
        // took the name.
        if (numbers.size() == 5) {
            if (!made()) return false;
            numbers.pop_back();
        }
        if (numbers.size() != 1 && numbers.size() != 3 && numbers.size() != 4) return false;
        if (!identity(numbers.size())) return false;
        break;
    case Kind::Aside:
        // One mark at most, written by an earlier version: not 0.
        if (numbers.size() > 1 || (numbers.size() == 1 && numbers[0] == 0)) return false;
        break;
    }
    return true;
}

// The part of a name after what it keeps: "<marker><kind>-<token>-<serial>"
// and the marks, written straight into one buffer (every step makes one).
QByteArray Tail(Kind kind, const QByteArray& token, uint64_t serial, const Marks& marks) {
    // The marker, the longest kind word, the token, and at most eight
    // numbers of at most kMostBase36Letters letters, each after a "-".
    QByteArray tail(kMarkerSize + 5 + 1 + token.size() + 8 * (1 + RunRecord::kMostBase36Letters), Qt::Uninitialized);
    char* at = tail.data();
    const auto put = [&](const char* text, size_t size) {
        std::memcpy(at, text, size);
        at += size;
    };
    const auto number = [&](uint64_t n) {
        char digits[RunRecord::kMostBase36Letters];
        int count = 0;
        do {
            const int digit = int(n % 36);
            digits[count++] = char(digit < 10 ? '0' + digit : 'a' + digit - 10);
            n /= 36;
        } while (n != 0);
        *at++ = '-';
        while (count > 0) *at++ = digits[--count];
    };
    put(kMarker, size_t(kMarkerSize));
    const char* word = KindWord(kind);
    put(word, std::strlen(word));
    *at++ = '-';
    put(token.constData(), size_t(token.size()));
    number(serial);
    const auto identity = [&] {
        number(marks.inode);
        if (marks.size < 0) return;
        number(uint64_t(marks.size));
        number(uint64_t(marks.modifiedNs));
        if (marks.changedNs >= 0) number(uint64_t(marks.changedNs));
    };
    if (kind == Kind::Move) {
        identity();
        if (marks.made != 0 && marks.changedNs >= 0) number(marks.made);
    } else if (kind == Kind::New && marks.made != 0) {
        if (marks.inode != 0) {
            identity();
            if (marks.trash) number(1);
        }
        number(marks.made);
        if (marks.madeSize >= 0) {
            number(uint64_t(marks.madeSize));
            number(uint64_t(marks.madeModifiedNs));
        }
    }
    tail.truncate(at - tail.constData());
    return tail;
}

// The name of `kind` for `name` with the tail `tail` (file form, or
// hiding-folder form with `inFolder`).
QByteArray NameWithTail(Kind kind, const QByteArray& name, const QByteArray& tail, const Marks& marks, bool inFolder) {
    if (inFolder) return tail + '/' + name;
    if (kind != Kind::New) return '.' + name + tail;
    // A marked name may come to hold a file that goes back under the name it
    // keeps: it keeps as much of it as fits.
    const qsizetype keeps = marks.made != 0 ? kNameMax - 1 - tail.size() : kTemporaryNameKeeps;
    return '.' + CutAtCharacter(name, keeps) + tail;
}

QByteArray WithSlash(const QByteArray& folder) { return folder.endsWith('/') ? folder : folder + '/'; }

}  // namespace

Marks MoveMarks(const FileIdentity& old) {
    Marks marks;
    marks.inode = old.inode;
    marks.size = old.size;
    marks.modifiedNs = old.modifiedNs;
    marks.changedNs = old.changedNs;
    return marks;
}

Marks NewMarks(const FileIdentity& made, const FileIdentity& checked, bool toTrash) {
    Marks marks;
    marks.made = made.inode;
    marks.madeSize = made.size;
    marks.madeModifiedNs = made.modifiedNs;
    if (checked.known()) {
        marks.inode = checked.inode;
        marks.size = checked.size;
        marks.modifiedNs = checked.modifiedNs;
        marks.trash = toTrash;
    }
    return marks;
}

QByteArray NameFor(Kind kind, const QByteArray& name, const QByteArray& token, uint64_t serial, const Marks& marks,
                   bool inFolder) {
    return NameWithTail(kind, name, Tail(kind, token, serial, marks), marks, inFolder);
}

namespace {

// A place of `kind` for `name` in `folder`: in a hiding folder with
// `inFolder`, or where the name is too long to keep whole beside the marks
// and `whole` (a "new" name only where it is marked: an unmarked one never
// holds a file that goes back under the name it keeps).
Place NewPlaceIn(Kind kind, const QByteArray& folder, const QByteArray& name, const Marks& marks, bool inFolder,
                 bool whole) {
    const QByteArray token = RunRecord::Token();
    const uint64_t serial = RunRecord::NextSerial();
    const QByteArray base = WithSlash(folder);
    const QByteArray tail = Tail(kind, token, serial, marks);
    if (kind == Kind::New && marks.made == 0) inFolder = whole = false;
    if (inFolder || (whole && 1 + name.size() + tail.size() > kNameMax)) return {base + tail + '/' + name, base + tail};
    return {base + NameWithTail(kind, name, tail, marks, false), {}};
}

}  // namespace

Place NewPlace(Kind kind, const QByteArray& folder, const QByteArray& name, const Marks& marks) {
    return NewPlaceIn(kind, folder, name, marks, false, kind != Kind::New);
}

int CreateNewFile(const QByteArray& target, QByteArray& temp, unsigned mode) {
    const QByteArray folder = NativeParent(target);
    const QByteArray name = NativeName(target);
    // A name no later start could find is never made: a run killed while it
    // is written would leave it for good.
    if (const int err = RunRecord::NoteFolder(folder.isEmpty() ? QByteArrayLiteral(".") : folder); err != 0) {
        temp.clear();
        errno = err;
        return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = NewPlace(Kind::New, folder, name).path;
        const int fd = ::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

int CreateNewOrUnnamedFile(const QByteArray& target, QByteArray& temp, unsigned mode) {
    const int fd = CreateNewFile(target, temp, mode);
    if (fd >= 0 || errno != RunRecord::kNoRecord) return fd;
    const int unnamed = CreateUnnamedFile(NativeParent(target), mode);
    if (unnamed >= 0) return unnamed;
    errno = RunRecord::kNoRecord;
    return -1;
}

int CreateUnnamedFile(const QByteArray& folder, unsigned mode) {
    return StepOpenUnnamed(folder.isEmpty() ? "." : folder.constData(), O_RDWR | O_CLOEXEC, mode);
}

int NameUnnamedFile(int fd, const QByteArray& path) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int MakePlace(Kind kind, const QByteArray& folder, const QByteArray& name, const Marks& marks, Place& place,
              bool inFolder) {
    // A user's file goes under a hidden name only once the record lists its
    // folder: no later start could find it otherwise.
    if (const int err = RunRecord::NoteFolder(folder.isEmpty() ? QByteArrayLiteral(".") : folder); err != 0) {
        place = {};
        return err;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        place = NewPlaceIn(kind, folder, name, marks, inFolder, true);
        if (place.hidingFolder.isEmpty()) return 0;
        const int err = StepMakeFolder(place.hidingFolder.constData(), 0700);
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

void RemoveHidingFolder(const Place& place) {
    if (!place.hidingFolder.isEmpty()) ::rmdir(place.hidingFolder.constData());
}

std::optional<Parsed> Parse(const char* name) {
    if (name[0] != '.') return std::nullopt;
    Parsed parsed;
    // A hiding folder: the marks alone (of a "new" name, only a marked one).
    if (std::strncmp(name, kMarker, size_t(kMarkerSize)) == 0 && ParseTail(name + kMarkerSize, parsed)) {
        if (parsed.kind == Kind::New && parsed.marks.made == 0) return std::nullopt;
        parsed.hidingFolder = true;
        return parsed;
    }
    // Beside the file: the last marker (a name may hold the same letters).
    const char* marker = nullptr;
    for (const char* at = std::strstr(name + 1, kMarker); at; at = std::strstr(at + 1, kMarker)) marker = at;
    if (!marker || marker == name + 1 || !ParseTail(marker + kMarkerSize, parsed)) return std::nullopt;
    parsed.name = QByteArray(name + 1, marker - (name + 1));
    if (parsed.name == "." || parsed.name == "..") return std::nullopt;
    return parsed;
}

bool HidingFolderEntry(int folderFd, const char* name, QByteArray& entry, bool folderHeld) {
    const int fd = ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ours = true;
    entry.clear();
    while (const dirent* e = ::readdir(dir)) {
        const char* inside = e->d_name;
        if (inside[0] == '.' && (inside[1] == 0 || (inside[1] == '.' && inside[2] == 0))) continue;
        struct stat st;
        if (!entry.isEmpty() || ::fstatat(::dirfd(dir), inside, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) || (folderHeld && S_ISDIR(st.st_mode)))) {
            ours = false;
            break;
        }
        entry = QByteArray(inside);
    }
    ::closedir(dir);
    return ours;
}

}  // namespace HiddenNames
