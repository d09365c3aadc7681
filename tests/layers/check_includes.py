#!/usr/bin/env python3
"""Each layer includes only its own headers and those of the layers below it.

The libraries' link order already refuses a call upwards; this also catches a
header-only use (an inline function, a type) that would link all the same.
Usage: check_includes.py SOURCE_DIR, or --self-test.
"""
import re
import sys
import tempfile
from pathlib import Path

RUNTIME = ("platform/runtime", "platform/services")
ENGINE = RUNTIME + ("engine",)
LEVELS = ENGINE + ("levels",)
APP = LEVELS + ("app",)

# Folder -> the folders its files may include from. Front ends, tools and
# tests sit on top and may include anything.
ALLOWED = {
    "platform/runtime": RUNTIME,
    "platform/services": RUNTIME,
    "engine": ENGINE,
    "levels": LEVELS,
    "app": APP,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(rel):
    for folder in ALLOWED:
        if rel == folder or rel.startswith(folder + "/"):
            return folder
    return None


def faults(root):
    found = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(root).as_posix()
        layer = layer_of(rel)
        if not layer:
            continue
        for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if "/" not in name:
                continue  # a file beside it
            if not any(name.startswith(folder + "/") for folder in ALLOWED[layer]):
                found.append(f"{rel}: includes {name}, above its layer ({layer})")
    return found


def self_test():
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        files = {
            "engine/good.cpp": '#include "engine/good.h"\n#include "platform/runtime/clip.h"\n',
            "engine/bad.cpp": '#include "app/main_class.h"\n',
            "levels/l.cpp": '#include "engine/level_base.h"\n',
            "levels/bad.h": '  #  include "frontends/web/web_host.h"\n',
            "platform/runtime/bad.cpp": '#include "engine/shell_port.h"\n',
            "app/ok.cpp": '#include "levels/level1/level1.h"\n#include <vector>\n',
            "frontends/any.cpp": '#include "app/game.h"\n',
        }
        for rel, text in files.items():
            (root / rel).parent.mkdir(parents=True, exist_ok=True)
            (root / rel).write_text(text)
        got = sorted(f.split(":")[0] for f in faults(root))
        want = ["engine/bad.cpp", "levels/bad.h", "platform/runtime/bad.cpp"]
        if got != want:
            print(f"self-test: expected faults in {want}, got {got}")
            return 1
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found = faults(Path(sys.argv[1]))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
