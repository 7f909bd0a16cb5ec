#!/usr/bin/env python3
"""Fails when a file in src/ includes from a layer above its own.

The layers, lowest first: the framework (fw), the platform services (platform), the model
(core, system, engine, services) and the UI (ui, windows, app). A file may include from its
own layer and the ones below it. Every top folder of src/ must belong to a layer, so that a
new folder is placed on purpose. Tests and benchmarks may include anything.

Usage: check-layers.py [repository root]   (default: the repository this script is in)
"""

import pathlib
import re
import sys

LAYERS = {
    "fw": (0, "framework"),
    "platform": (1, "platform"),
    "core": (2, "model"),
    "system": (2, "model"),
    "engine": (2, "model"),
    "services": (2, "model"),
    "ui": (3, "UI"),
    "windows": (3, "UI"),
    "app": (3, "UI"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def top_folder(relative_path):
    parts = pathlib.PurePosixPath(relative_path).parts
    return parts[0] if len(parts) > 1 else None


def check_file(src, path):
    """The problems of one source file, as printable lines."""
    relative = path.relative_to(src).as_posix()
    folder = top_folder(relative)
    if folder not in LAYERS:
        return [f"src/{relative}: folder src/{folder or '.'} belongs to no layer"]
    rank, name = LAYERS[folder]
    problems = []
    with open(path, encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            target_folder = top_folder(target)
            if target_folder not in LAYERS:
                continue  # a system, Qt-generated or same-folder header
            target_rank, target_name = LAYERS[target_folder]
            if target_rank > rank:
                problems.append(
                    f"src/{relative}:{number}: {folder} ({name}) includes {target} "
                    f"({target_name}), a layer above it")
    return problems


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    src = root / "src"
    if not src.is_dir():
        print(f"check-layers: no src folder in {root}", file=sys.stderr)
        return 2
    problems = []
    for path in sorted(src.rglob("*")):
        if path.is_file() and path.suffix in SOURCE_SUFFIXES:
            problems.extend(check_file(src, path))
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check-layers: {len(problems)} problem(s); the layers are in docs/ARCHITECTURE.md",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
