#!/usr/bin/env python3
"""Every test that CTest skipped says why.

Usage: skip-reasons.py CONSOLE_LOG LAST_TEST_LOG

CONSOLE_LOG is what `ctest` printed (its list of tests that did not run); LAST_TEST_LOG is
the build's Testing/Temporary/LastTest.log, which holds each test's whole output. A skipped
GoogleTest gives its reason on the line after "Skipped"; a script prints "SKIP: reason" or
"skipped: reason". Lists every skip with its reason; exits 1 if one has none.
"""

import re
import sys

console = open(sys.argv[1], encoding="utf-8", errors="replace").read()
last = open(sys.argv[2], encoding="utf-8", errors="replace").read()
console = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\r", "", console)

skipped = re.findall(r"^\s*\d+ - (\S+) \(Skipped\)\s*$", console, re.MULTILINE)
outputs = {}
for block in re.finditer(
        r'^\d+/\d+ Test: (\S+)\n.*?^Output:\n-+\n(.*?)^<end of output>', last,
        re.MULTILINE | re.DOTALL):
    outputs[block.group(1)] = block.group(2)


def reason(output):
    lines = output.splitlines()
    for i, line in enumerate(lines):
        # GoogleTest: "file.cpp:12: Skipped", then the message.
        if re.search(r": Skipped$", line):
            following = lines[i + 1].strip() if i + 1 < len(lines) else ""
            if following and not following.startswith("["):
                return following
        match = re.match(r"^(?:SKIP|skipped)\b:?\s*(\S.*)$", line, re.IGNORECASE)
        if match:
            return match.group(1)
    return None


silent = []
for name in skipped:
    why = reason(outputs.get(name, ""))
    print(f"skipped: {name}: {why or 'NO REASON GIVEN'}")
    if not why:
        silent.append(name)
if silent:
    print("skipped without a reason: " + ", ".join(silent))
    sys.exit(1)
