"""Builds the extension module dravic._ufuncs from the library's sources.

The sources are the ones the library's CMake build compiles, read from its
one source list (cmake/sources.txt and cmake/interface_sources.txt). In a
clone they are found in the repository around this directory; an sdist
carries a copy of them in dravic_src/, written when the sdist is made, so it
builds with no repository around it.
"""
import glob
import os
import shutil
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.sdist import sdist

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_LISTS = ("cmake/sources.txt", "cmake/interface_sources.txt")
VENDORED = "dravic_src"


def library_root():
    """The directory holding cmake/, include/ and src/ of the library."""
    for root in (os.path.join(HERE, VENDORED), os.path.dirname(HERE)):
        if all(os.path.isfile(os.path.join(root, name)) for name in SOURCE_LISTS):
            return root
    sys.exit(
        "dravic: the library's sources are missing: build from a clone of the "
        "repository (python/ inside it) or from the sdist, which carries them."
    )


def listed_sources(root):
    """The library's sources in the order the source lists give them."""
    sources = []
    for name in SOURCE_LISTS:
        with open(os.path.join(root, name), encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line and not line.startswith("#"):
                    sources.append(line)
    return sources


def x87_intermediates(compiler):
    """Whether the compiler targets 32-bit x86 with wider-than-double
    intermediates (the x87 unit), where GCC needs -ffloat-store."""
    import platform
    import struct

    machine = platform.machine().lower()
    x86 = machine in ("i386", "i486", "i586", "i686", "x86") or (
        machine in ("x86_64", "amd64") and struct.calcsize("P") == 4)
    cflags = " ".join(getattr(compiler, "compiler_so", []))
    return x86 and "-mfpmath=sse" not in cflags


def stop(message):
    sys.exit("dravic: " + message)


class BuildExt(build_ext):
    """Adds the library's sources and include paths, after checking that a
    C++ compiler, Python's headers and NumPy's headers are there."""

    def build_extensions(self):
        compiler = self.compiler.compiler_so[0] if hasattr(self.compiler, "compiler_so") else None
        if compiler is not None and shutil.which(compiler) is None:
            stop(
                f"no C++ compiler found (looked for '{compiler}'). Install one: "
                "on Debian or Ubuntu `apt-get install g++`, on Fedora `dnf install gcc-c++`; "
                "or set CC to a C++17 compiler."
            )
        python_include = sysconfig.get_paths()["include"]
        if not os.path.isfile(os.path.join(python_include, "Python.h")):
            stop(
                f"Python's headers are missing (no Python.h in {python_include}). Install "
                "them: on Debian or Ubuntu `apt-get install python3-dev`."
            )
        try:
            import numpy
        except ImportError:
            stop(
                "NumPy is needed to build (its C headers). Install it: on Debian or Ubuntu "
                "`apt-get install python3-numpy` (then use a venv made with "
                "--system-site-packages), or `pip install numpy`."
            )
        numpy_include = numpy.get_include()
        if not os.path.isfile(os.path.join(numpy_include, "numpy", "ufuncobject.h")):
            stop(f"NumPy's C headers are missing from {numpy_include}: reinstall NumPy.")

        root = library_root()
        for ext in self.extensions:
            ext.sources += [os.path.join(root, s) for s in listed_sources(root)]
            ext.include_dirs += [os.path.join(root, "include"), os.path.join(root, "src"),
                                 numpy_include]
        if self.compiler.compiler_type == "unix":
            # As the library's own build: C++17, hidden symbols, and every
            # operation rounded as written (no contraction, no value-changing
            # optimisation), so each result is the bit pattern the C++
            # interface gives. Only the module's init function is exported.
            flags = ["-std=c++17", "-O3", "-DNDEBUG", "-fvisibility=hidden",
                     "-ffp-contract=off", "-fno-fast-math"]
            if x87_intermediates(self.compiler):
                # 32-bit x86 without SSE2 doubles: every named double rounded
                # to a double, as the library's CMake build does there.
                flags.append("-ffloat-store")
            for ext in self.extensions:
                ext.extra_compile_args += flags
                if sys.platform.startswith("linux"):
                    ext.extra_link_args += [
                        "-Wl,--version-script=" + os.path.join(HERE, "src", "module.map")]
        elif self.compiler.compiler_type == "msvc":
            for ext in self.extensions:
                ext.extra_compile_args += ["/std:c++17", "/fp:precise", "/O2"]
        super().build_extensions()


class Sdist(sdist):
    """Writes the library's sources into the sdist (dravic_src/): the two
    source lists, every listed source, the headers under include/ and src/,
    and the license."""

    def make_release_tree(self, base_dir, files):
        super().make_release_tree(base_dir, files)
        root = library_root()
        wanted = list(SOURCE_LISTS) + listed_sources(root) + ["LICENSE"]
        for pattern in ("include/**/*.h", "include/**/*.hpp", "src/**/*.h"):
            wanted += [os.path.relpath(p, root)
                       for p in glob.glob(os.path.join(root, pattern), recursive=True)]
        for rel in sorted(set(wanted)):
            target = os.path.join(base_dir, VENDORED, rel)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(os.path.join(root, rel), target)


def wheel_support():
    """Whether setuptools can make a wheel: its own bdist_wheel command
    (setuptools 70.1 on) or the one of the wheel package (before)."""
    import importlib.util

    return any(importlib.util.find_spec(name) is not None
               for name in ("setuptools.command.bdist_wheel", "wheel"))


def check_wheel_support():
    """A wheel build (pip wheel, pip install, python -m build) needs
    setuptools' wheel support, which setuptools would otherwise report as
    an "invalid command 'bdist_wheel'"; NumPy is named beside it when it is
    missing too, so one message lists everything to install."""
    wheel_commands = {"bdist_wheel", "dist_info", "editable_wheel"}  # dist_info: a wheel's metadata
    if not wheel_commands.intersection(sys.argv[1:]) or wheel_support():
        return
    import importlib.util

    missing = ["setuptools' wheel support (the wheel package)"]
    if importlib.util.find_spec("numpy") is None:
        missing.append("NumPy")
    stop(
        f"{' and '.join(missing)} missing for {sys.executable}: this Python cannot build a "
        "wheel. Install what is missing: on Debian or Ubuntu `apt-get install python3-wheel "
        "python3-numpy` and use /usr/bin/python3 or a venv made from it with "
        "--system-site-packages; elsewhere `python -m pip install wheel numpy`."
    )


check_wheel_support()

setup(
    ext_modules=[
        Extension("dravic._ufuncs", sources=["src/ufuncs.cpp"], language="c++",
                  depends=["src/docstrings.h", "src/module.map"]),
    ],
    cmdclass={"build_ext": BuildExt, "sdist": Sdist},
)
