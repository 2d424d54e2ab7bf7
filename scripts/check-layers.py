#!/usr/bin/env python3
"""The layers of selfdoc, written once, and the checks that hold the rest of the tree to them.

LAYERS below is the one table: each folder, the CMake targets built from it, and the layers
it builds on. From it the script checks

- the table itself: each row builds only on rows before it;
- every #include: a folder may include its own headers and those of every layer it reaches
  through the layers it builds on, nothing above it and nothing beside it; and a folder that
  is no machine and no program may include no POSIX, terminal or clock header either: the
  machine is its only way out;
- the CMake links: the selfdoc_* libraries in each target's target_link_libraries are the
  libraries of the layers the table says it builds on, no more and no fewer (a program built
  from the sources of the layers, as runtime/ is, names in its CMake files the libraries of
  every layer it reaches);
- docs/ARCHITECTURE.md: the layer diagram is the one this script writes from the table, and
  the "may use" cell of each folder's row reaches what the table's row reaches.

Tests, fuzz targets and benchmarks may use everything and are not checked.

Usage: scripts/check-layers.py [--write-doc] [source root]
  prints each fault and exits 1 when there is any; --write-doc first writes the diagram.
"""
import dataclasses
import pathlib
import re
import sys


@dataclasses.dataclass(frozen=True)
class Layer:
    folder: str
    targets: tuple[str, ...]  # the CMake libraries or programs built from the folder
    on: tuple[str, ...]  # the layers it builds on: its targets' selfdoc_* links
    system: bool = False  # a machine or a program: it may include system headers
    program: bool = False  # no library: others take its files, not what it builds on
    from_sources: bool = False  # built from the sources of the libraries it reaches


# The one table of the layers, bottom first; a new folder is one more row. dos/ is the
# assembled 8086 viewer as data, which image/'s legacy layout embeds.
LAYERS = [
    Layer("platform", ("selfdoc_platform",), (), system=True),
    Layer("platform/host", ("selfdoc_host",), ("platform",), system=True),
    Layer("platform/emulated", ("selfdoc_emulated",), ("platform",), system=True),
    Layer("platform/terminal", ("selfdoc_terminal",), ("platform", "platform/host"), system=True),
    Layer("platform/browser", ("selfdoc_browser",), ("platform",), system=True),
    # Windows files and commands, and the console machine: the nested mingw-w64 build's
    # (the console's key mapping is built natively too, to be tested).
    Layer("platform/windows", ("selfdoc_windows_host",), ("platform",), system=True),
    Layer("platform/console", ("selfdoc_console", "selfdoc_console_keys"),
          ("platform", "platform/windows"), system=True),
    Layer("dos", ("selfdoc_dos_viewer",), ()),
    Layer("image", ("selfdoc_image",), ("platform", "dos")),
    Layer("state", ("selfdoc_state",), ("image",)),
    Layer("screen", ("selfdoc_screen",), ("state",)),
    Layer("drawing", ("selfdoc_drawing",), ("screen",)),
    Layer("markup", ("selfdoc_markup",), ("drawing",)),
    Layer("prompts", ("selfdoc_prompts",), ("screen",)),
    Layer("output", ("selfdoc_output",), ("screen",)),
    Layer("viewer", ("selfdoc_viewer",), ("prompts", "output", "markup")),
    # The author's checks run the viewer on the emulated machine.
    Layer("check", ("selfdoc_check",), ("viewer", "platform/emulated")),
    # Markdown into markup text: below the command, beside the checks.
    Layer("markdown", ("selfdoc_markdown",), ("image",)),
    # The export runs the document on the emulated machine and paints for a terminal.
    Layer("export", ("selfdoc_export",), ("check", "platform/terminal")),
    # The command, and the web page's program of the nested emscripten build.
    Layer("cli", ("selfdoc", "selfdoc_page"),
          ("export", "markdown", "check", "viewer", "platform/terminal", "platform/host",
           "platform/browser"), system=True, program=True),
    # The program a packed document carries: cli/'s view code, and the viewer, alone.
    Layer("runtime", ("selfdoc_runtime",), ("cli", "viewer", "platform/terminal", "platform/host"),
          system=True, program=True, from_sources=True),
    # The program a packed Windows document carries, of the nested mingw-w64 build, and the
    # console machine with a window size from a file that the tests under wine start.
    Layer("runtime/windows", ("selfdoc_windows_runtime", "selfdoc_console_resize"),
          ("viewer", "platform/console"), system=True, program=True),
]
BY_FOLDER = {layer.folder: layer for layer in LAYERS}
BY_TARGET = {target: layer for layer in LAYERS for target in layer.targets}
# Folders of sources that are no layer: they may use every layer.
NOT_LAYERS = ("tests", "fuzz", "bench")

SYSTEM_HEADERS = re.compile(
    r"^(unistd|fcntl|poll|signal|spawn|termios|pty|dirent|pthread|curses|ncurses\w*|term|"
    r"emscripten\w*|sys/.*|chrono|thread|fstream|filesystem|iostream)(\.h)?$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LINKS = re.compile(r"target_link_libraries\(\s*([\w-]+)([^)]*)\)", re.S)
LIBRARY = re.compile(r"\bselfdoc_\w+")

DOC = "docs/ARCHITECTURE.md"
DIAGRAM_START = "<!-- The layer diagram: scripts/check-layers.py --write-doc writes it. -->"
DIAGRAM_END = "<!-- End of the layer diagram. -->"
DOC_ROW = re.compile(r"^\| `([\w/]+)/` \|.*\| ([^|]*) \|$")
DOC_FOLDER = re.compile(r"`([\w/]+)/`")


def reach(names) -> set[str]:
    """The layers named and every layer they build on; a program's own are not followed."""
    reached = set()
    waiting = list(names)
    while waiting:
        name = waiting.pop()
        if name in reached:
            continue
        reached.add(name)
        if not BY_FOLDER[name].program:
            waiting.extend(BY_FOLDER[name].on)
    return reached


def allowed(layer: Layer) -> set[str]:
    return reach(layer.on) | {layer.folder}


def folder_of(relative: pathlib.PurePosixPath) -> str:
    """The most specific folder of the table that holds the file."""
    parts = relative.parts[:-1]
    for length in range(len(parts), 0, -1):
        name = "/".join(parts[:length])
        if name in BY_FOLDER:
            return name
    return ""


def in_build(root: pathlib.Path, path: pathlib.Path) -> bool:
    return "build" in path.relative_to(root).parts[0]


def include_faults(root: pathlib.Path) -> list[str]:
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or in_build(root, path):
            continue
        relative = pathlib.PurePosixPath(path.relative_to(root).as_posix())
        own = folder_of(relative)
        if not own:
            if relative.parts[0] not in NOT_LAYERS and len(relative.parts) > 1:
                faults.append(f"{relative}: {relative.parts[0]}/ is in no row of the layer table")
            continue
        layer = BY_FOLDER[own]
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, header = match.groups()
            where = f"{relative}:{number}"
            if bracket == "<":
                if not layer.system and SYSTEM_HEADERS.match(header):
                    faults.append(f"{where}: {own}/ may not include the system header <{header}>")
                continue
            used = folder_of(pathlib.PurePosixPath(header))
            if used and used not in allowed(layer):
                faults.append(f"{where}: {own}/ may not include {header} ({used}/)")
    return faults


def cmake_texts(root: pathlib.Path) -> dict[str, str]:
    """Every CMake file of the layers and the build, comments dropped."""
    texts = {}
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if not (path.name == "CMakeLists.txt" or path.suffix == ".cmake") or in_build(root, path):
            continue
        if relative.parts[0] in NOT_LAYERS:
            continue
        lines = path.read_text(errors="replace").splitlines()
        texts[relative.as_posix()] = "\n".join(line.split("#", 1)[0] for line in lines)
    return texts


def libraries_of(layers) -> set[str]:
    return {layer.targets[0] for layer in layers if not layer.program}


def link_faults(root: pathlib.Path) -> list[str]:
    texts = cmake_texts(root)
    linked: dict[str, set[str]] = {}
    sources: dict[str, set[str]] = {}
    for text in texts.values():
        for target, arguments in LINKS.findall(text):
            linked.setdefault(target, set()).update(LIBRARY.findall(arguments))
    for name, text in texts.items():
        sources.setdefault(folder_of(pathlib.PurePosixPath(name)), set()).update(
            LIBRARY.findall(text))
    faults = []
    for layer in LAYERS:
        if layer.from_sources:
            expected = libraries_of(BY_FOLDER[name] for name in reach(layer.on))
            found = sources.get(layer.folder, set()) - set(layer.targets)
            what = f"{layer.folder}/ builds from the sources of"
        else:
            expected = libraries_of(BY_FOLDER[name] for name in layer.on)
            # A folder's own targets may link each other.
            found = set().union(*(linked.get(target, set())
                                  for target in layer.targets)) - set(layer.targets)
            what = f"{layer.folder}/ ({', '.join(layer.targets)}) links"
        for library in sorted(found - expected):
            owner = BY_TARGET.get(library)
            faults.append(f"CMake: {what} {library}, " +
                          (f"but the layer table has {layer.folder}/ build on no {owner.folder}/"
                           if owner else "the library of no layer in the table"))
        for library in sorted(expected - found):
            faults.append(f"CMake: {what} no {library}, but the layer table has "
                          f"{layer.folder}/ build on {BY_TARGET[library].folder}/")
    return faults


def rank(layer: Layer) -> int:
    """How high the layer stands: one above the highest it builds on."""
    return 1 + max((rank(BY_FOLDER[name]) for name in layer.on), default=-1)


def diagram() -> str:
    """The layers from the top down, each with the layers it builds on."""
    lines = ["```", f"{'layer':<20}builds on (and may use all that these reach)"]
    for layer in sorted(LAYERS, key=lambda layer: -rank(layer)):
        below = ", ".join(f"{name}/" + (" (files only)" if BY_FOLDER[name].program else "")
                          for name in layer.on) or "nothing"
        lines.append(f"{layer.folder + '/':<20}{below}")
    lines.append("```")
    return "\n".join([DIAGRAM_START, *lines, DIAGRAM_END])


def doc_with_diagram(text: str) -> str | None:
    start, end = text.find(DIAGRAM_START), text.find(DIAGRAM_END)
    if start < 0 or end < start:
        return None
    return text[:start] + diagram() + text[end + len(DIAGRAM_END):]


def doc_faults(root: pathlib.Path) -> list[str]:
    text = (root / DOC).read_text()
    written = doc_with_diagram(text)
    if written is None:
        return [f"{DOC}: no layer diagram between '{DIAGRAM_START}' and '{DIAGRAM_END}'"]
    faults = []
    if written != text:
        faults.append(f"{DOC}: the layer diagram is not the table's; "
                      "scripts/check-layers.py --write-doc writes it")
    rows = {}
    for number, line in enumerate(text.splitlines(), 1):
        match = DOC_ROW.match(line)
        if match and match.group(1) not in NOT_LAYERS:
            rows[match.group(1)] = (number, match.group(2))
    for layer in LAYERS:
        if layer.folder not in rows:
            faults.append(f"{DOC}: the folders' table has no row for {layer.folder}/")
            continue
        number, cell = rows.pop(layer.folder)
        named = [name for name in DOC_FOLDER.findall(cell) if name in BY_FOLDER]
        if reach(named) != reach(layer.on):
            faults.append(f"{DOC}:{number}: {layer.folder}/ may use "
                          f"{', '.join(f'{name}/' for name in layer.on) or 'nothing'} and what "
                          "these reach, which the row's last cell does not say")
    for folder, (number, _) in rows.items():
        faults.append(f"{DOC}:{number}: {folder}/ is in no row of the layer table")
    return faults


def table_faults(table: list[Layer]) -> list[str]:
    """The table itself points down: each layer builds on rows before it, once each."""
    faults = []
    seen: set[str] = set()
    for layer in table:
        if layer.folder in seen:
            faults.append(f"the layer table: {layer.folder}/ has two rows")
        for name in layer.on:
            if name not in seen:
                faults.append(f"the layer table: {layer.folder}/ builds on {name}/, "
                              "which is no row before it")
        seen.add(layer.folder)
    return faults


def check(root: pathlib.Path) -> list[str]:
    faults = table_faults(LAYERS)
    if faults:
        return faults
    return include_faults(root) + link_faults(root) + doc_faults(root)


def main(arguments: list[str]) -> int:
    write = "--write-doc" in arguments
    rest = [argument for argument in arguments if argument != "--write-doc"]
    root = pathlib.Path(rest[0] if rest else pathlib.Path(__file__).parents[1])
    if write:
        text = (root / DOC).read_text()
        written = doc_with_diagram(text)
        if written is not None and written != text:
            (root / DOC).write_text(written)
    faults = check(root)
    for fault in faults:
        print(fault)
    print(f"check-layers: {len(faults)} fault(s) against the layer table", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
