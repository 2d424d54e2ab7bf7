#!/usr/bin/env python3
"""scripts/check-layers.py on a copy of the tree's CMake files and docs/ARCHITECTURE.md, each
case one drift from the layer table, which must fail with the folder and what drifted."""
import importlib.util
import pathlib
import shutil
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
spec = importlib.util.spec_from_file_location("check_layers", SOURCE / "scripts/check-layers.py")
layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(layers)


def copy_of_tree(target: pathlib.Path) -> None:
    """The files the table is checked against, without a single source."""
    for path in SOURCE.rglob("*"):
        relative = path.relative_to(SOURCE)
        if "build" in relative.parts[0] or relative.parts[0] in layers.NOT_LAYERS:
            continue
        if path.name == "CMakeLists.txt" or path.suffix == ".cmake" or relative.as_posix() == layers.DOC:
            (target / relative).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(path, target / relative)


def write(path: pathlib.Path, text: str) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


def replace(path: pathlib.Path, old: str, new: str) -> None:
    text = path.read_text()
    assert old in text, f"{path} no longer holds {old!r}"
    path.write_text(text.replace(old, new, 1))


# Each case: what it changes in the copy, and a text each fault it must give holds.
CASES = {
    "an include that points up": (
        lambda root: write(root / "prompts/search_more.cpp", '#include "markup/draw_line.h"\n'),
        ["prompts/search_more.cpp:1: prompts/ may not include markup/draw_line.h (markup/)"]),
    "an include beside": (
        lambda root: write(root / "output/run_more.cpp", '#include "prompts/search.h"\n'),
        ["output/ may not include prompts/search.h (prompts/)"]),
    "a system header in a core folder": (
        lambda root: write(root / "state/clock.cpp", "#include <chrono>\n"),
        ["state/clock.cpp:1: state/ may not include the system header <chrono>"]),
    "a folder in no row": (
        lambda root: write(root / "widgets/widget.cpp", "\n"),
        ["widgets/widget.cpp: widgets/ is in no row of the layer table"]),
    "a link the table lacks": (
        lambda root: replace(root / "prompts/CMakeLists.txt", "PUBLIC selfdoc_screen",
                             "PUBLIC selfdoc_markup"),
        ["prompts/ (selfdoc_prompts) links selfdoc_markup, but the layer table has prompts/ "
         "build on no markup/",
         "prompts/ (selfdoc_prompts) links no selfdoc_screen"]),
    "a link missing": (
        lambda root: replace(root / "viewer/CMakeLists.txt", " selfdoc_markup)", ")"),
        ["viewer/ (selfdoc_viewer) links no selfdoc_markup, but the layer table has viewer/ "
         "build on markup/"]),
    "a link to no layer": (
        lambda root: replace(root / "export/CMakeLists.txt", "PUBLIC selfdoc_check",
                             "PUBLIC selfdoc_check selfdoc_widgets"),
        ["export/ (selfdoc_export) links selfdoc_widgets, the library of no layer"]),
    "a library the runtime builds from, missing": (
        lambda root: replace(root / "runtime/CMakeLists.txt", " selfdoc_output", ""),
        ["runtime/ builds from the sources of no selfdoc_output"]),
    "the diagram edited by hand": (
        lambda root: replace(root / layers.DOC, "prompts/, output/, markup/", "prompts/, output/"),
        ["the layer diagram is not the table's"]),
    "a row's last cell that reaches less": (
        lambda root: replace(root / layers.DOC, "| `platform/`, `dos/` (", "| `platform/` ("),
        ["image/ may use platform/, dos/ and what these reach"]),
    "a folder without a row": (
        lambda root: replace(root / layers.DOC, "\n| `markdown/` |", "\n| markdown |"),
        ["the folders' table has no row for markdown/"]),
}


class CheckLayersTest(unittest.TestCase):
    def test_the_tree_holds_to_the_table(self):
        self.assertEqual(layers.check(SOURCE), [])

    def test_each_drift_fails_with_its_names(self):
        for name, (change, expected) in CASES.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                copy_of_tree(root)
                self.assertEqual(layers.check(root), [], "the copy holds to the table")
                change(root)
                faults = layers.check(root)
                for text in expected:
                    self.assertTrue(any(text in fault for fault in faults),
                                    f"no fault says {text!r}: {faults}")

    def test_the_table_points_down(self):
        table = [layers.Layer("image", ("selfdoc_image",), ("platform",)),
                 layers.Layer("platform", ("selfdoc_platform",), ()),
                 layers.Layer("image", ("selfdoc_image",), ())]
        self.assertEqual(layers.table_faults(table), [
            "the layer table: image/ builds on platform/, which is no row before it",
            "the layer table: image/ has two rows"])

    def test_write_doc_mends_the_diagram(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            copy_of_tree(root)
            replace(root / layers.DOC, "image/              platform/, dos/", "image/ platform/")
            self.assertEqual(layers.main(["--write-doc", folder]), 0)
            self.assertEqual((root / layers.DOC).read_text(), (SOURCE / layers.DOC).read_text())


if __name__ == "__main__":
    unittest.main()
