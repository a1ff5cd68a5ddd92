#!/usr/bin/env python3
"""Checks every #include "app/..." under app/ against the allowed edges of docs/architecture.md.

Usage: check_includes.py <repository root>
Exit status 1 with one line per offending include when an edge is not allowed, or when a pending
edge listed in the document no longer occurs (so the list only shrinks)."""

import os
import re
import sys

FEATURES = {"account", "legal", "catalog", "manga", "playback", "presence", "community", "social",
            "profile",
            "library", "settings", "update"}
CORE = ["core/common", "core/config", "core/records", "core/net", "core/cache", "core/auth"]


def block(text, name):
    match = re.search(r"<!-- %s:begin -->(.*?)<!-- %s:end -->" % (name, name), text, re.S)
    if not match:
        sys.exit("docs/architecture.md: the %s table is missing" % name)
    return [line.strip() for line in match.group(1).splitlines()
            if line.strip() and not line.strip().startswith("```")]


def folder_of(path):
    """The app/ folder a repository path belongs to ("top" for app/ itself)."""
    parts = path.split("/")
    if len(parts) < 2 or parts[0] != "app":
        return None
    if len(parts) == 2:
        return "top"
    if parts[1] == "core" and len(parts) > 3:
        return "core/" + parts[2]
    if parts[1] == "platform" and len(parts) > 3 and parts[2] == "qt":
        return "platform/qt"
    return parts[1]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    text = open(os.path.join(root, "docs", "architecture.md"), encoding="utf-8").read()

    allowed = {"platform/qt": {"platform", "core/common"}}
    for line in block(text, "edges"):
        source, _, targets = line.partition(":")
        names = set()
        for target in targets.split():
            names.update(CORE if target == "core/*" else [target])
        allowed[source.strip()] = names

    interfaces = {}
    for line in block(text, "interfaces"):
        feature, _, headers = line.partition(":")
        interfaces[feature.strip()] = set(headers.split())

    pending = set()
    for line in block(text, "pending"):
        edge = re.match(r"(\S+)\s*->\s*(\S+)", line)
        if edge:
            pending.add((edge.group(1), edge.group(2)))

    include = re.compile(r'^\s*#\s*include\s+"(app/[^"]+)"')
    failures = []
    seen_pending = set()
    for directory, _, files in os.walk(os.path.join(root, "app")):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".in")):
                continue
            path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
            source = folder_of(path)
            with open(os.path.join(root, path), encoding="utf-8") as handle:
                for number, line in enumerate(handle, 1):
                    match = include.match(line)
                    if not match:
                        continue
                    header = match.group(1)
                    target = folder_of(header)
                    if target == source:
                        continue
                    if source not in allowed:
                        failures.append("%s:%d: folder %s is not in the table" % (path, number, source))
                        continue
                    targets = allowed[source]
                    if "*" in targets or target in targets:
                        continue
                    if source in FEATURES and header in interfaces.get(target, set()):
                        continue
                    if (source, target) in pending:
                        seen_pending.add((source, target))
                        continue
                    failures.append("%s:%d: %s may not include %s (%s -> %s)"
                                    % (path, number, source, header, source, target))
    for edge in sorted(pending - seen_pending):
        failures.append("docs/architecture.md: pending edge %s -> %s no longer occurs; remove it"
                        % edge)
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print("include check: every include follows docs/architecture.md")
    return 0


if __name__ == "__main__":
    sys.exit(main())
