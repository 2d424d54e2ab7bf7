#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it may not use.

The layers, bottom first, are the table below: a folder may include its own headers and
those of the folders listed for it, nothing above it and nothing beside it. Core folders
(everything between platform/ and cli/) may not include POSIX, terminal or clock headers
either: the machine is their only way out. Tests, fuzz targets and benchmarks may use
everything and are not checked.

Usage: scripts/check-layers.py [source root]   (prints each fault, exit 1 when any)
"""
import pathlib
import re
import sys

# The one table of what each folder may use. dos/ is the assembled 8086 viewer as data,
# which the legacy layout embeds.
CORE = ["platform", "image", "state", "screen", "drawing", "markup"]
ALLOWED = {
    "platform": [],
    "platform/host": ["platform"],
    "platform/emulated": ["platform"],
    "platform/terminal": ["platform", "platform/host"],
    "platform/browser": ["platform"],
    "platform/windows": ["platform"],
    "platform/console": ["platform", "platform/windows"],
    "dos": [],
    "image": ["platform", "dos"],
    "state": ["image", "dos", "platform"],
    "screen": ["state", "image", "dos", "platform"],
    "drawing": ["screen", "state", "image", "dos", "platform"],
    "markup": ["drawing", "screen", "state", "image", "dos", "platform"],
    "prompts": ["markup", "drawing", "screen", "state", "image", "dos", "platform"],
    "output": ["markup", "drawing", "screen", "state", "image", "dos", "platform"],
    "viewer": ["prompts", "output", "dos"] + CORE[::-1],
    # The author's checks run the viewer on the emulated machine.
    "check": ["viewer", "prompts", "output", "dos", "platform/emulated"] + CORE[::-1],
    "cli": ["check", "viewer", "prompts", "output", "dos", "platform/terminal",
            "platform/host", "platform/browser"] + CORE[::-1],
    # The program a packed document carries: selfdoc's own way to show a document, alone.
    "runtime": ["cli", "viewer", "prompts", "output", "dos", "platform/terminal",
                "platform/host", "platform/console", "platform/windows"] + CORE[::-1],
}
# Above platform/, nothing reaches the system but through the machine.
SYSTEM_FREE = [
    "dos", "image", "state", "screen", "drawing", "markup", "prompts", "output", "viewer", "check"
]
SYSTEM_HEADERS = re.compile(
    r"^(unistd|fcntl|poll|signal|spawn|termios|pty|dirent|pthread|curses|ncurses\w*|term|"
    r"emscripten\w*|sys/.*|chrono|thread|fstream|filesystem|iostream)(\.h)?$")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(relative: pathlib.PurePosixPath) -> str:
    """The most specific folder of the table that holds the file."""
    parts = relative.parts[:-1]
    for length in range(len(parts), 0, -1):
        name = "/".join(parts[:length])
        if name in ALLOWED:
            return name
    return ""


def check(root: pathlib.Path) -> list[str]:
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or "build" in path.relative_to(root).parts[0]:
            continue
        relative = pathlib.PurePosixPath(path.relative_to(root).as_posix())
        own = folder_of(relative)
        if not own:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, header = match.groups()
            where = f"{relative}:{number}"
            if bracket == "<":
                if own in SYSTEM_FREE and SYSTEM_HEADERS.match(header):
                    faults.append(f"{where}: {own}/ may not include the system header <{header}>")
                continue
            used = folder_of(pathlib.PurePosixPath(header))
            if used and used != own and used not in ALLOWED[own]:
                faults.append(f"{where}: {own}/ may not include {header} ({used}/)")
    return faults


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[1])
    faults = check(root)
    for fault in faults:
        print(fault)
    print(f"check-layers: {len(faults)} include(s) against the layers", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
