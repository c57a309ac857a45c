#!/usr/bin/env python3
"""Checks that #include lines in src/ follow the layers.

Directories are listed lowest first; a file may include its own directory
and any directory listed before it, never one listed after it, so the
directory graph has no cycle and every library links downwards only.
The front ends reach the model through the application core only: they
include base and the application core, nothing between. The consoles
(src/console) run on the front-end thread and hand commands to the model
through the bridge: they include nothing of the kernel or the model. Only
src/gui may include Qt. The document reads and writes files of values: of the
model it includes packet layouts only, never the devices, their services or
the framework they run on.
"""
import pathlib
import re
import sys

LAYERS = [
    ("base", ["base"]),
    ("kernel", ["kernel"]),
    ("model", ["protocols", "net", "services", "devices", "capture", "commands"]),
    ("application core", ["document", "console", "app"]),
    ("front ends", ["cli", "gui"]),
]

ORDER = [d for _, dirs in LAYERS for d in dirs]
FRONT_ENDS = {"cli", "gui"}
FRONT_END_MAY_INCLUDE = {"base", "document", "console", "app"}
LAYER_OF = {d: name for name, dirs in LAYERS for d in dirs}
# Directories that run on the front-end thread only, and the layers they
# must not reach.
FRONT_END_THREAD = {"console"}
SIMULATION_LAYERS = {"kernel", "model"}
# Directories a directory may not include although they sit below it.
KEEPS_OUT = {"document": {"net", "services", "devices", "capture"}}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def main(root):
    src = pathlib.Path(root) / "src"
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        own = path.relative_to(src).parts[0]
        if own not in ORDER:
            problems.append(f"{path.relative_to(root)}: directory src/{own} has no layer")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, target = match.groups()
            where = f"{path.relative_to(root)}:{number}"
            if kind == "<":
                if re.match(r"Q[A-Za-z]", target) and own != "gui":
                    problems.append(f"{where}: includes Qt <{target}> outside src/gui")
                continue
            top = target.split("/")[0]
            if "/" not in target or top == own:
                continue
            if top not in ORDER:
                problems.append(f"{where}: includes \"{target}\" from an unknown directory")
            elif own in FRONT_ENDS and top not in FRONT_END_MAY_INCLUDE:
                problems.append(f"{where}: front end {own} includes \"{target}\" "
                                f"from {top} ({LAYER_OF[top]}) around the application core")
            elif own in FRONT_END_THREAD and LAYER_OF[top] in SIMULATION_LAYERS:
                problems.append(f"{where}: {own} runs on the front-end thread and includes \"{target}\" "
                                f"from {top} ({LAYER_OF[top]})")
            elif top in KEEPS_OUT.get(own, ()):
                problems.append(f"{where}: {own} includes \"{target}\" from {top}, which it keeps out")
            elif ORDER.index(top) > ORDER.index(own):
                problems.append(f"{where}: {own} ({LAYER_OF[own]}) includes \"{target}\" "
                                f"from {top} ({LAYER_OF[top]}), which sits above it")
    for line in problems:
        print(line)
    if problems:
        print(f"{len(problems)} include(s) break the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent))
