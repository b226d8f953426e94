#!/usr/bin/env python3
"""Doxygen's input filter for the public headers: turns their plain comments
into documentation comments, so that the headers stay as they are written
(plain C and C++ comments, readable without any tool) and the reference is
rendered from exactly that text.

- C (`/* ... */`): the file's first comment becomes the file's description;
  a comment that starts a line and precedes a declaration documents it;
  section banners (a first line of dashes) stay plain.
- C++ (`//`): the file's first comment block becomes the file's
  description; a block of whole-line comments documents the declaration
  after it; a comment after code on the same line documents that member
  (`///<`), with the whole-line comments aligned under it as its
  continuation; blocks fenced by lines of dashes stay plain.

In either, a run of documentation lines indented by two spaces or more (the
headers' aligned tables of cases) is kept preformatted, as it is laid out.

Usage (Doxygen's INPUT_FILTER): doxygen_filter.py FILE, output on stdout.
"""
import re
import sys

DASHES = re.compile(r"^\s*(/\*|//)\s*-{8,}")


def filter_c(lines):
    out = []
    first = True
    i = 0
    while i < len(lines):
        line = lines[i]
        stripped = line.lstrip()
        if stripped.startswith("/*") and not stripped.startswith("/**"):
            if DASHES.match(line):
                first = False
            elif first:
                line = line.replace("/*", "/** @file\n *", 1)
                first = False
            else:
                line = line.replace("/*", "/**", 1)
        out.append(line)
        i += 1
    return out


def comment_column(line):
    """The column of a comment after code on the line, or None."""
    code, sep, _ = line.partition("//")
    if not sep or not code.strip():
        return None
    return len(code)


def filter_cpp(lines):
    out = []
    i = 0
    n = len(lines)
    # The file's first comment block: its description.
    if n and lines[0].startswith("//"):
        out.append("/// @file\n")
        while i < n and lines[i].startswith("//"):
            out.append("///" + lines[i][2:])
            i += 1
    while i < n:
        line = lines[i]
        stripped = line.lstrip()
        if stripped.startswith("//") and not stripped.startswith("///"):
            # A block of whole-line comments.
            j = i
            while j < n and lines[j].lstrip().startswith("//"):
                j += 1
            block = lines[i:j]
            fenced = any(DASHES.match(b) for b in block)
            follows_code = j < n and lines[j].strip() != ""
            for b in block:
                out.append(b if fenced or not follows_code else b.replace("//", "///", 1))
            i = j
            continue
        column = comment_column(line)
        if column is not None and '"' not in line[:column]:
            text = line[column + 2:].rstrip("\n")
            # Whole-line comments aligned under it continue it.
            j = i + 1
            while j < n:
                nxt = lines[j]
                if nxt.lstrip().startswith("//") and len(nxt) - len(nxt.lstrip()) == column:
                    text += " " + nxt.strip()[2:].strip()
                    j += 1
                else:
                    break
            out.append(line[:column] + "///<" + text + "\n")
            out.extend("\n" for _ in range(i + 1, j))
            i = j
            continue
        out.append(line)
        i += 1
    return out


def verbatim_tables(lines):
    """Wraps runs of indented documentation lines in <pre>."""
    out = []
    in_c_doc = False
    run = []

    def flush():
        if run:
            marker = run[0][0]
            out.append(marker + " <pre>\n")
            out.extend(line for _, line in run)
            out.append(marker + " </pre>\n")
            run.clear()

    for line in lines:
        stripped = line.lstrip()
        marker = None
        if stripped.startswith("///") and not stripped.startswith("///<"):
            marker, text = line[: len(line) - len(stripped)] + "///", stripped[3:]
        elif in_c_doc and stripped.startswith("*") and not stripped.startswith("*/"):
            marker, text = line[: len(line) - len(stripped)] + "*", stripped[1:]
        if marker is not None and text.startswith("   ") and text.strip():
            run.append((marker, line))
        else:
            flush()
            out.append(line)
        if stripped.startswith("/**"):
            in_c_doc = "*/" not in stripped
        elif "*/" in stripped:
            in_c_doc = False
    flush()
    return out


def main():
    path = sys.argv[1]
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    if path.endswith((".hpp", ".hh", ".hxx")):
        lines = verbatim_tables(filter_cpp(lines))
    elif path.endswith(".h"):
        lines = verbatim_tables(filter_c(lines))
    sys.stdout.write("".join(lines))


if __name__ == "__main__":
    main()
