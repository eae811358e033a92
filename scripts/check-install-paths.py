#!/usr/bin/env python3
"""Checks an installed tree for paths that lead back to the build machine's
source or build folder in the forms a search for the folders' names does not
see, so that one build shows what a build of any layout of the two folders
would install.

Why one build is enough.  A path to either folder reaches an installed file
in one of three forms:
- In full.  With the build folder inside the source folder, a full path to
  either holds the source folder's path, and check-install.sh searches every
  installed file for it (real and configured spellings).  Elsewhere, the
  search takes both folders.
- Shortened by a prefix map of CMakeLists.txt: the build folder becomes
  "build" (its maps are tried first) and the rest of the source folder ".".
  The maps are the same options in every layout, so they leave the same
  names; the one map a layout adds (the source folder's spelling from a
  build folder elsewhere, "../../src", to ".") only shortens more.
- Relative, from one folder (or a file in it) to the other.  Only this form
  changes with the layout: with the build folder inside the source folder,
  "build/x/../../encoder/A.h" (a generated file's include going back to the
  source folder) names neither folder, while from a build folder elsewhere
  the same include reads "build/x/../../../../home/me/src/encoder/A.h".
So the relative names are what is looked for here:
- Each file name in the installed ELF files' line tables (the debug
  information's record of every file the compiler read, as it was spelled to
  it; __FILE__ and assertions take the same spelling) is walked from where
  it starts ("build" or the compiler's working folder: the build folder;
  ".": the source folder), and fails when it leaves its folder through ".."
  or goes from the source folder into the build folder.  A name relative to
  the working folder that starts with the source folder's own spelling from
  there passes: CMakeLists.txt maps that spelling to "." whenever it names a
  folder.  A sanitizer build's names of its compiled files, which no map
  reaches, are walked the same way where its data holds them.  A binary
  without line tables fails where the build compiles with debug information
  (a -g in its compile commands), since the names in it cannot be told.  A
  build without it (Release, MinSizeRel) has no line tables to read: its
  binaries' names are left unchecked and said so, and everything else about
  them is checked all the same.
- The other bytes (text files, the binaries' data) are searched for names
  relative from one folder into an existing file or folder of the other
  ("../encoder/A.h", "build/bin/x").  Installed files copied from the source
  tree are the same bytes in every layout.
- Every run path, needed library and link stays inside the install prefix.

    check-install-paths.py SOURCE_DIR BUILD_DIR PREFIX [FOLDER...]

FOLDER: every spelling of the two folders (a run path or link naming one
fails).  Exit 0 when nothing leads back, 1 after listing what does, 77
(UNCHECKED) when nothing leads back in what could be checked but a build
without debug information left the names of its binaries unchecked.
"""
import json
import os
import re
import shlex
import struct
import sys
import zlib

SOURCE_NAME = b"."  # what the prefix maps of CMakeLists.txt make of the folders
BUILD_NAME = b"build"
SHF_COMPRESSED = 0x800
UNCHECKED = 77  # CTest's skip code for check_install


class Elf:
    def __init__(self, data):
        self.data = data
        self.wide = data[4] == 2
        self.order = "<" if data[5] == 1 else ">"
        if self.wide:
            shoff, = self.unpack("Q", 0x28)
            shentsize, shnum, shstrndx = self.unpack("HHH", 0x3A)
            layout = "IIQQQQIIQQ"
        else:
            shoff, = self.unpack("I", 0x20)
            shentsize, shnum, shstrndx = self.unpack("HHH", 0x2E)
            layout = "IIIIIIIIII"
        headers = [self.unpack(layout, shoff + i * shentsize) for i in range(shnum)]
        names = self.raw(headers[shstrndx]) if shnum else b""
        self.sections = {}
        for name, kind, flags, _, offset, size, link, _, _, _ in headers:
            label = names[name:names.index(b"\0", name)].decode("latin-1")
            self.sections[label] = (kind, flags, offset, size, link, len(self.sections))
        self.by_index = {v[5]: k for k, v in self.sections.items()}

    def unpack(self, layout, offset):
        return struct.unpack_from(self.order + layout, self.data, offset)

    def raw(self, header):
        offset, size = header[4], header[5]
        return bytes(self.data[offset:offset + size])

    def section(self, name):
        if name not in self.sections:
            return b""
        kind, flags, offset, size, _, _ = self.sections[name]
        if kind == 8:  # SHT_NOBITS
            return b""
        body = bytes(self.data[offset:offset + size])
        if flags & SHF_COMPRESSED:
            kind, = struct.unpack_from(self.order + "I", body, 0)
            if kind != 1:
                raise ValueError("section %s is compressed in a way this check cannot read" % name)
            body = zlib.decompress(body[24 if self.wide else 12:])
        return body

    def dynamic(self):
        """(tag, string) of the DT_NEEDED, DT_RPATH and DT_RUNPATH entries."""
        if ".dynamic" not in self.sections:
            return []
        body = self.section(".dynamic")
        strings = self.section(self.by_index[self.sections[".dynamic"][4]])
        step = 16 if self.wide else 8
        entries = []
        for at in range(0, len(body) - step + 1, step):
            tag, value = struct.unpack_from(self.order + ("qQ" if self.wide else "iI"), body, at)
            if tag == 0:
                break
            if tag in (1, 15, 29):
                entries.append((tag, strings[value:strings.index(b"\0", value)]))
        return entries


class Reader:
    def __init__(self, data, order):
        self.data, self.order, self.at = data, order, 0

    def fixed(self, layout):
        values = struct.unpack_from(self.order + layout, self.data, self.at)
        self.at += struct.calcsize(self.order + layout)
        return values[0] if len(values) == 1 else values

    def uleb(self):
        value = shift = 0
        while True:
            byte = self.data[self.at]
            self.at += 1
            value |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                return value

    def cstring(self):
        end = self.data.index(b"\0", self.at)
        text, self.at = self.data[self.at:end], end + 1
        return text


def line_tables(elf):
    """Per line table: (directories, files as (name, directory index)).  From
    version 5 on directory 0 is the compiler's working folder; before, it is
    left out, and given as None."""
    data = elf.section(".debug_line")
    line_strings = elf.section(".debug_line_str")
    strings = elf.section(".debug_str")
    reader = Reader(data, elf.order)
    while reader.at < len(data):
        length, offset_size = reader.fixed("I"), 4
        if length == 0xFFFFFFFF:
            length, offset_size = reader.fixed("Q"), 8
        end = reader.at + length
        version = reader.fixed("H")
        if version >= 5:
            reader.fixed("BB")  # address and segment selector sizes
        reader.fixed("I" if offset_size == 4 else "Q")  # header length
        reader.fixed("B")  # minimum instruction length
        if version >= 4:
            reader.fixed("B")  # maximum operations per instruction
        reader.fixed("Bb")  # default is_stmt, line base
        reader.fixed("B")  # line range
        opcode_base = reader.fixed("B")
        reader.at += opcode_base - 1
        if version >= 5:
            directories = [entry.get(1) for entry in entries_v5(reader, offset_size, line_strings, strings)]
            files = [(entry.get(1), entry.get(2, 0)) for entry in entries_v5(reader, offset_size, line_strings, strings)]
        else:
            directories = [None]
            while data[reader.at] != 0:
                directories.append(reader.cstring())
            reader.at += 1
            files = []
            while data[reader.at] != 0:
                name = reader.cstring()
                files.append((name, reader.uleb()))
                reader.uleb(), reader.uleb()
        yield directories, files
        reader.at = end


def entries_v5(reader, offset_size, line_strings, strings):
    formats = [(reader.uleb(), reader.uleb()) for _ in range(reader.fixed("B"))]
    entries = []
    for _ in range(reader.uleb()):
        entry = {}
        for content, form in formats:
            if form == 0x08:  # string
                value = reader.cstring()
            elif form in (0x1F, 0x0E):  # line_strp, strp
                offset = reader.fixed("I" if offset_size == 4 else "Q")
                table = line_strings if form == 0x1F else strings
                value = table[offset:table.index(b"\0", offset)]
            elif form == 0x0F:  # udata
                value = reader.uleb()
            elif form in (0x0B, 0x05, 0x06, 0x07):  # data1, data2, data4, data8
                value = reader.fixed({0x0B: "B", 0x05: "H", 0x06: "I", 0x07: "Q"}[form])
            elif form == 0x1E:  # data16
                reader.at += 16
                value = None
            elif form == 0x09:  # block
                reader.at += reader.uleb()
                value = None
            else:
                raise ValueError("a line table entry has the form 0x%x, which this check cannot read" % form)
            entry[content] = value
        entries.append(entry)
    return entries


def parts(path):
    return [part for part in path.split(b"/") if part not in (b"", b".")]


def within(position, folder):
    return position[:len(folder)] == folder


class Trees:
    def __init__(self, source, build):
        self.source = parts(os.path.realpath(source))
        self.build = parts(os.path.realpath(build))
        # Each folder as spelled from the other: ".." and "build" in the usual
        # layout, "../../src" and "../build" from folders side by side.
        self.source_from_build = parts(os.path.relpath(os.path.realpath(source), os.path.realpath(build)))
        self.build_from_source = parts(os.path.relpath(os.path.realpath(build), os.path.realpath(source)))

    def start(self, name):
        """Where a name the compiler wrote starts, and its steps from there: a
        mapped folder, else the working folder, the build folder."""
        steps = name.split(b"/")
        if steps[0] == SOURCE_NAME:
            return self.source, parts(name)
        if steps[0] == BUILD_NAME:
            return self.build, parts(b"/".join(steps[1:]))
        steps = parts(name)
        lead = self.source_from_build
        if lead and lead.count(b"..") == len(lead) and steps[:len(lead)] == lead:
            # The source folder's own spelling from the build folder, which
            # CMakeLists.txt maps to "." whenever it names a folder; and through
            # it the build folder's own name (a launcher that spells the source
            # tree's names relative to the working folder spells so).
            steps = steps[len(lead):]
            if steps[:len(self.build_from_source)] == self.build_from_source:
                return self.build, steps[len(self.build_from_source):]
            return self.source, steps
        return self.build, steps

    def fault(self, name):
        """Why a name the compiler wrote leaves the folder it starts in through
        "..", or goes from the source folder into the build folder, or None."""
        position, steps = self.start(name)
        position = list(position)
        for step in steps:
            was_build, was_source = within(position, self.build), within(position, self.source)
            if step == b"..":
                position = position[:-1]
                if was_build and not within(position, self.build):
                    return "leaves the build folder through \"..\""
                if was_source and not within(position, self.source):
                    return "leaves the source folder through \"..\""
            else:
                position.append(step)
                if not was_build and within(position, self.build):
                    return "goes from the source folder into the build folder"
        return None


def mapped(name):
    return name.split(b"/")[0] in (SOURCE_NAME, BUILD_NAME)


def debug_faults(elf, trees):
    """The names of the line tables of what this build compiled (a mapped
    working folder) that lead out of their folder."""
    faults = set()
    for directories, files in line_tables(elf):
        working = directories[0] if directories[0] is not None else BUILD_NAME
        if not mapped(working):
            continue  # compiled elsewhere, or named in full (the search finds those)
        # A folder is named on its own only where no file in it is.
        names = []
        full_directories = [working]
        for directory in directories[1:]:
            full = directory if directory is not None and not directory.startswith(b"/") else None
            full_directories.append(full)
        used = {index for _, index in files}
        names += [full for index, full in enumerate(full_directories) if full is not None and index not in used]
        for name, index in files:
            if name is None or name.startswith(b"/"):
                continue
            if mapped(name) or index == 0:
                names.append(name)
            elif index < len(full_directories) and full_directories[index] is not None:
                directory = full_directories[index]
                names.append(directory + b"/" + name)
        for name in names:
            why = trees.fault(name)
            if why:
                faults.add("%s: %s" % (name.decode(errors="replace"), why))
    return faults


# A run of the bytes a path is made of, holding a "/" (from the run's start,
# so the search stays linear).
TOKEN = re.compile(rb"(?<![A-Za-z0-9_.+@~%/\x80-\xff-])[A-Za-z0-9_.+@~%/\x80-\xff-]*/[A-Za-z0-9_.+@~%/\x80-\xff-]*")


def data_faults(blob, trees, compiled_names):
    """Names in plain data (a binary's other sections, a text file) spelled
    from one folder into the other.  compiled_names: the data may hold names
    the compiler wrote (a binary's __FILE__; a sanitizer build's names of the
    compiled files), walked as the line tables' names are."""
    faults = set()
    for match in TOKEN.finditer(blob):
        token = match.group().rstrip(b".")
        if token.startswith(b"/"):
            continue  # named in full: the search finds it
        steps = parts(token)
        if compiled_names and (mapped(token) or compiled_names == "all"):
            why = trees.fault(token)
        elif steps[:1] == [b".."]:
            # From a generated file in the build folder back into the source
            # folder: a path that exists there.
            rest = steps
            while rest[:1] == [b".."]:
                rest = rest[1:]
            target = os.path.join(os.path.realpath(b"/" + b"/".join(trees.source)), *rest) if rest else None
            why = None
            if target and b".." not in rest and os.path.lexists(target):
                why = "leads from somewhere in the build folder into the source folder through \"..\""
        elif not compiled_names and b".." not in trees.build_from_source and b".." not in steps:
            lead = trees.build_from_source
            inside = steps[len(lead):]
            why = None
            if steps[:len(lead)] == lead and inside and os.path.lexists(b"/" + b"/".join(trees.build + inside)):
                why = "leads from the source folder into the build folder"
        else:
            why = None
        if why:
            faults.add("%s: %s" % (token.decode(errors="replace"), why))
    return faults


def compiles_with_debug_information(build):
    """Whether any of the build's compile commands (compile_commands.json)
    asks for debug information: a -g option that no later -g0 takes back.
    Commands that cannot be read count as asking, so that a binary without
    line tables fails rather than going unchecked."""
    try:
        with open(os.path.join(build, b"compile_commands.json"), "rb") as f:
            commands = json.load(f)
    except (OSError, ValueError):
        return True
    for command in commands:
        arguments = command.get("arguments") or shlex.split(command.get("command", ""))
        asks = False
        for argument in arguments:
            if re.fullmatch(r"-g(gdb)?0", argument):
                asks = False
            elif re.fullmatch(r"-g(gdb)?[1-3]?|-gdwarf(-[0-9]+)?", argument):
                asks = True
        if asks:
            return True
    return False


def inside(path, folder):
    return path == folder or path.startswith(folder.rstrip(b"/") + b"/")


def leaves(prefix, folder, relative):
    return not inside(os.path.normpath(os.path.join(folder, relative)), prefix)


def main():
    source, build, prefix = (os.fsencode(arg) for arg in sys.argv[1:4])
    folders = [os.fsencode(arg) for arg in sys.argv[4:]] + [os.path.realpath(source), os.path.realpath(build)]
    folders = [f for f in folders if f.startswith(b"/")]
    trees = Trees(source, build)
    prefix = os.path.normpath(os.path.abspath(prefix))
    debug_build = compiles_with_debug_information(build)
    failed = False
    unchecked = []

    def report(path, faults):
        nonlocal failed
        if faults:
            failed = True
            print("%s:" % os.fsdecode(os.path.relpath(path, prefix)))
            for line in sorted(faults)[:20]:
                print("  " + line)
            if len(faults) > 20:
                print("  ... and %d more" % (len(faults) - 20))

    for folder, subfolders, names in os.walk(prefix):
        for name in names + [sub for sub in subfolders if os.path.islink(os.path.join(folder, sub))]:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                target = os.readlink(path)
                if target.startswith(b"/"):
                    named = [f for f in folders if inside(target, f)]
                    report(path, {"a link to %s" % os.fsdecode(target)} if named else set())
                elif leaves(prefix, folder, target):
                    report(path, {"a link out of the install prefix: %s" % os.fsdecode(target)})
                continue
            with open(path, "rb") as f:
                blob = f.read()
            if blob[:4] != b"\x7fELF":
                report(path, data_faults(blob, trees, None))
                continue
            elf = Elf(blob)
            if ".debug_line" in elf.sections:
                faults = debug_faults(elf, trees)
            elif debug_build:
                faults = {"no debug information, though the build compiles with it: "
                          "the names compiled into it cannot be checked"}
            else:
                faults = set()
                unchecked.append(os.fsdecode(os.path.relpath(path, prefix)))
            dynamic = elf.dynamic()
            sanitized = any(tag == 1 and re.match(rb"lib(asan|ubsan)\.so", value) for tag, value in dynamic)
            for label, (kind, _, _, _, _, _) in elf.sections.items():
                if not label.startswith((".debug", ".zdebug")) and kind != 8:
                    faults |= data_faults(elf.section(label), trees, "all" if sanitized else "mapped")
            for tag, value in dynamic:
                if tag == 1:
                    if b"/" in value:
                        faults.add("needs a library by a path: %s" % os.fsdecode(value))
                    continue
                for entry in value.split(b":"):
                    origin = re.match(rb"^\$(ORIGIN|\{ORIGIN\})(/|$)", entry)
                    if origin:
                        if leaves(prefix, folder, entry[origin.end():] or b"."):
                            faults.add("a run path out of the install prefix: %s" % os.fsdecode(entry))
                    elif not entry.startswith(b"/"):
                        faults.add("a run path taken from the working folder: '%s'" % os.fsdecode(entry))
                    elif any(inside(os.path.normpath(entry), f) for f in folders):
                        faults.add("a run path into the build machine's folders: %s" % os.fsdecode(entry))
            report(path, faults)
    if failed:
        return 1
    if unchecked:
        print("not checked: the names of the files compiled into %s, which only the line tables of a build "
              "with debug information record: this build compiles without debug information" %
              ", ".join(sorted(unchecked)))
        return UNCHECKED
    return 0


if __name__ == "__main__":
    sys.exit(main())
