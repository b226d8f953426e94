#!/usr/bin/env python3
"""Reads a built dravic.dll the way the Windows loader does and checks it.

Usage: /usr/bin/python3 tools/check_pe.py [--machine x86_64] [--exports-only]
           dravic.dll [--objects file.obj ...]

Needs pefile (Debian's python3-pefile, for /usr/bin/python3). Checks:
  - the file: a 32-bit x86 DLL (PE32), or with --machine x86_64 a 64-bit
    x86-64 DLL (PE32+), with base relocations (it can be loaded at any
    address);
  - the export directory: library name "dravic" (no extension), ordinal
    base 1, exactly the twenty routines with ordinals 1 to 20 in ascending
    byte order of their names, every one a routine in an executable section
    (no data, no forwarder), and nothing else;
  - the imports: only KERNEL32.dll and msvcrt.dll;
  - the version resource field by field: the fixed part, the one string
    table "040904E4" with its four entries in order, and the translation
    0x0409, 0x04E4;
  - with --objects, the library's own object files (COFF): none holds a
    constructor or destructor list or a thread-local callback, and none
    defines an entry point or DllMain, so loading runs only the runtime's
    start-up code, whose DllMain reports success.
With --exports-only (a DLL that R's own Windows build links from the
package's dravic-win.def, which has no version resource and whose export
directory ld names after the file) it checks the file and the twenty
routines of the export directory, their ordinals and order, and prints the
directory's name without checking it.
Prints what it read and every finding; exits with status 1 if any check
fails.
"""

import struct
import sys

try:
    import pefile
except ImportError:
    sys.exit("check_pe.py needs pefile (Debian: python3-pefile, run with /usr/bin/python3)")

ROUTINES = [
    "alngam_", "cdfchn_", "cumchi_", "cumchn_", "cumgam_", "erf_", "erfc1_",
    "exparg_", "gam1_", "gamma_", "gratio_", "invr_", "ipmpar_", "revlpl_",
    "rexp_", "rlog_", "spmpar_", "stinvr_", "stzror_", "zror_",
]
ALLOWED_IMPORTS = {"kernel32.dll", "msvcrt.dll"}

FIXED_FILE_INFO = [
    # (field, expected value, how it prints)
    ("FileVersionMS", (2 << 16) | 10, "2.10"),
    ("FileVersionLS", (50409 << 16) | 0, "50409.0"),
    ("ProductVersionMS", (3 << 16) | 0, "3.0"),
    ("ProductVersionLS", 0, "0.0"),
    ("FileFlagsMask", 3, "3"),
    ("FileFlags", 0, "0"),
    ("FileOS", 4, "4 (32-bit Windows)"),
    ("FileType", 1, "1 (application)"),
    ("FileSubtype", 0, "0"),
    ("FileDateMS", 0, "0"),
    ("FileDateLS", 0, "0"),
]
STRING_TABLE_BLOCK = "040904E4"
STRING_TABLE = [
    ("FileDescription", "DLL for R package `dravic'"),
    ("FileVersion", "1.0"),
    ("Compiled under R Version", "2.1.0 (2005-04-09)"),
    ("Project info", "https://www.r-project.org/"),
]
TRANSLATION = (0x0409, 0x04E4)


def text(value):
    return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)


def check_file(pe):
    problems = []
    machine, magic, _, label, kind = target
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE[machine]:
        problems.append("machine is 0x%x, not %s" % (pe.FILE_HEADER.Machine, label))
    if not pe.FILE_HEADER.Characteristics & pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_DLL"]:
        problems.append("the file is not marked as a DLL")
    if pe.OPTIONAL_HEADER.Magic != magic:
        problems.append("not a %s image" % kind)
    relocations = pe.OPTIONAL_HEADER.DATA_DIRECTORY[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
    if relocations.Size == 0:
        problems.append("no base relocations: the DLL could not be moved")
    print("file: %s DLL, %s, %d bytes of base relocations" % (label, kind, relocations.Size))
    return problems


def check_exports(pe, name_checked=True):
    problems = []
    if not hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
        return ["no export directory"]
    exports = pe.DIRECTORY_ENTRY_EXPORT
    name = pe.get_string_at_rva(exports.struct.Name)
    print("export directory: name %r, ordinal base %d, %d functions, %d names" % (
        text(name), exports.struct.Base, exports.struct.NumberOfFunctions,
        exports.struct.NumberOfNames))
    if name_checked and name != b"dravic":
        problems.append("library name is %r, not 'dravic'" % text(name))
    if exports.struct.Base != 1:
        problems.append("ordinal base is %d, not 1" % exports.struct.Base)
    if exports.struct.NumberOfFunctions != len(ROUTINES):
        problems.append("%d functions in the address table" % exports.struct.NumberOfFunctions)
    if exports.struct.NumberOfNames != len(ROUTINES):
        problems.append("%d names in the name table" % exports.struct.NumberOfNames)

    in_byte_order = sorted(ROUTINES, key=lambda r: r.encode("ascii"))
    if in_byte_order != ROUTINES:
        problems.append("the expected table itself is not in byte order")

    # The name pointer table must itself be sorted: the loader's lookup by
    # name is a binary search over it.
    listed = [text(e.name) for e in exports.symbols if e.name is not None]
    if listed != sorted(listed, key=lambda r: r.encode("ascii")):
        problems.append("the name pointer table is not in byte order")

    seen = {}
    for entry in exports.symbols:
        label = text(entry.name) if entry.name is not None else "(no name)"
        section = pe.get_section_by_rva(entry.address) if entry.address else None
        section_name = section.Name.rstrip(b"\0").decode("ascii", "replace") if section else "?"
        print("  %2d  %-8s  rva 0x%06x  %s" % (entry.ordinal, label, entry.address, section_name))
        if entry.name is None:
            problems.append("ordinal %d is exported without a name" % entry.ordinal)
            continue
        seen[label] = entry.ordinal
        if entry.forwarder is not None:
            problems.append("%s is forwarded to %s" % (label, text(entry.forwarder)))
        executable = pefile.SECTION_CHARACTERISTICS["IMAGE_SCN_MEM_EXECUTE"]
        if section is None or not section.Characteristics & executable:
            problems.append("%s does not point into code (data export?)" % label)

    for ordinal, routine in enumerate(ROUTINES, start=1):
        if routine not in seen:
            problems.append("%s is not exported" % routine)
        elif seen[routine] != ordinal:
            problems.append("%s has ordinal %d, not %d" % (routine, seen[routine], ordinal))
    for label in seen:
        if label not in ROUTINES:
            problems.append("unexpected export %s" % label)
    return problems


def check_imports(pe):
    problems = []
    dlls = [text(i.dll) for i in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])]
    print("imports: %s" % ", ".join(dlls))
    for dll in dlls:
        if dll.lower() not in ALLOWED_IMPORTS:
            problems.append("imports from %s" % dll)
    if hasattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT"):
        problems.append("delay-load imports: %s" % ", ".join(
            text(i.dll) for i in pe.DIRECTORY_ENTRY_DELAY_IMPORT))
    return problems


def check_version(pe):
    problems = []
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not fixed or len(fixed) != 1:
        return ["expected one fixed version part, found %d" % (len(fixed) if fixed else 0)]
    fixed = fixed[0]
    print("version resource, fixed part:")
    for field, expected, shown in FIXED_FILE_INFO:
        got = getattr(fixed, field)
        print("  %-16s 0x%08x  (%s)" % (field, got, shown if got == expected else "WRONG"))
        if got != expected:
            problems.append("%s is 0x%08x, not 0x%08x (%s)" % (field, got, expected, shown))

    string_tables = []
    translations = []
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            key = text(getattr(entry, "Key", b""))
            if key == "StringFileInfo":
                string_tables.extend(entry.StringTable)
            elif key == "VarFileInfo":
                for var in entry.Var:
                    for key, value in var.entry.items():
                        words = tuple(int(word, 16) for word in text(value).split())
                        translations.append((text(key), words))
    if len(string_tables) != 1:
        problems.append("%d string tables, not one" % len(string_tables))
    for table in string_tables:
        block = text(table.LangID)
        entries = [(text(k), text(v)) for k, v in table.entries.items()]
        print("  string table %s:" % block)
        for key, value in entries:
            print("    %-26r %r" % (key, value))
        if block != STRING_TABLE_BLOCK:
            problems.append("string table block %r, not %r" % (block, STRING_TABLE_BLOCK))
        if entries != STRING_TABLE:
            problems.append("string table entries %r, not %r" % (entries, STRING_TABLE))

    print("  variable part:")
    for key, words in translations:
        print("    %r %s" % (key, " ".join("0x%04X" % w for w in words)))
    if translations != [("Translation", TRANSLATION)]:
        problems.append("variable part %r, not [('Translation', %r)]" % (translations, TRANSLATION))
    return problems


# The library's own objects. A COFF object: a 20-byte header, then the
# section table (40 bytes a section); names longer than eight bytes are
# "/offset" into the string table that follows the symbol table (18 bytes a
# record).
FORBIDDEN_SECTIONS = (".ctors", ".dtors", ".init_array", ".fini_array", ".tls", ".CRT$X")
FORBIDDEN_SYMBOLS = {"_DllMain@12", "_DllMain", "_DllEntryPoint@12", "_DllMainCRTStartup@12",
                     "__tls_used", "_TlsCallback",
                     # x86-64 names carry no decoration
                     "DllMain", "DllEntryPoint", "DllMainCRTStartup", "_tls_used", "TlsCallback"}

# The two targets: machine field, optional-header magic and COFF machine.
MACHINES = {
    "i686": ("IMAGE_FILE_MACHINE_I386", pefile.OPTIONAL_HEADER_MAGIC_PE, 0x14C, "i386", "PE32"),
    "x86_64": ("IMAGE_FILE_MACHINE_AMD64", pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS, 0x8664,
               "x86-64", "PE32+"),
}
target = MACHINES["i686"]


def coff_names(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 20:
        raise ValueError("too short for a COFF object")
    machine, sections, _, symbol_table, symbols, optional, _ = struct.unpack_from("<HHIIIHH", data)
    if machine != target[2]:
        raise ValueError("not an %s COFF object (machine 0x%x)" % (target[3], machine))
    strings_at = symbol_table + 18 * symbols

    def string_at(offset):
        end = data.index(b"\0", strings_at + offset)
        return data[strings_at + offset:end].decode("ascii", "replace")

    def name_of(raw):
        if raw[:4] == b"\0\0\0\0":
            return string_at(struct.unpack_from("<I", raw, 4)[0])
        return raw.rstrip(b"\0").decode("ascii", "replace")

    section_names = []
    for i in range(sections):
        raw = data[20 + optional + 40 * i:20 + optional + 40 * i + 8]
        if raw[:1] == b"/":
            section_names.append(string_at(int(raw[1:].rstrip(b"\0"))))
        else:
            section_names.append(raw.rstrip(b"\0").decode("ascii", "replace"))

    defined = []
    i = 0
    while i < symbols:
        record = data[symbol_table + 18 * i:symbol_table + 18 * (i + 1)]
        section_number, _, storage_class, aux = struct.unpack_from("<hHBB", record, 12)
        if section_number > 0 and storage_class == 2:  # external, defined here
            defined.append(name_of(record[:8]))
        i += 1 + aux
    return section_names, defined


def check_objects(paths):
    problems = []
    print("library objects: %d" % len(paths))
    for path in paths:
        try:
            sections, defined = coff_names(path)
        except (OSError, ValueError, struct.error) as error:
            problems.append("%s: %s" % (path, error))
            continue
        for name in sections:
            if name.startswith(FORBIDDEN_SECTIONS):
                problems.append("%s has section %s (code run at load or unload)" % (path, name))
        for name in defined:
            if name in FORBIDDEN_SYMBOLS:
                problems.append("%s defines %s" % (path, name))
    return problems


def main(argv):
    global target
    args = argv[1:]
    objects = []
    exports_only = "--exports-only" in args
    args = [a for a in args if a != "--exports-only"]
    if "--machine" in args:
        at = args.index("--machine")
        if at + 1 >= len(args) or args[at + 1] not in MACHINES:
            sys.exit(__doc__)
        target = MACHINES[args[at + 1]]
        del args[at:at + 2]
    if "--objects" in args:
        at = args.index("--objects")
        # CTest hands a CMake list over as one argument separated by ';'.
        objects = [path for arg in args[at + 1:] for path in arg.split(";") if path]
        args = args[:at]
    if len(args) != 1:
        sys.exit(__doc__)
    pe = pefile.PE(args[0])
    if exports_only:
        groups = [("file", lambda: check_file(pe)),
                  ("exports", lambda: check_exports(pe, name_checked=False))]
    else:
        groups = [("file", lambda: check_file(pe)), ("exports", lambda: check_exports(pe)),
                  ("imports", lambda: check_imports(pe)), ("version", lambda: check_version(pe))]
    if objects:
        groups.append(("objects", lambda: check_objects(objects)))
    failed = False
    for group, check in groups:
        problems = check()
        for problem in problems:
            print("FAIL %s: %s" % (group, problem))
        failed = failed or bool(problems)
    print("FAILED" if failed else "all PE checks passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
