#!/usr/bin/env python3
"""Checks the project's own includes under src/ against src/include-rules.txt.

Prints every include that crosses a line the rules do not allow, and every
folder the rules do not name; exits 1 when there is any."""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')


def folder_of(path):
    parts = path.split('/')
    if len(parts) == 1:
        return '(root)'
    if parts[0] == 'platform' and len(parts) > 2:
        return '/'.join(parts[:2])
    return parts[0]


def read_rules(path):
    rules = {}
    for number, line in enumerate(open(path, encoding='utf-8'), 1):
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        if ':' not in line:
            sys.exit(f'{path}:{number}: expected "folder: folders it may include"')
        name, allowed = line.split(':', 1)
        rules[name.strip()] = allowed.split()
    return rules


def allows(allowed, own, target):
    if target == own:
        return True
    for a in allowed:
        if a == target or (a.endswith('/*') and (target == a[:-2] or target.startswith(a[:-1]))):
            return True
    return False


def main():
    rules = read_rules(os.path.join(ROOT, 'include-rules.txt'))
    problems = []
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    for base, _, files in os.walk(ROOT):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            rel = os.path.relpath(os.path.join(base, name), ROOT).replace(os.sep, '/')
            own = folder_of(rel)
            if own not in rules:
                problems.append(f'src/{rel}: the folder "{own}" has no line in src/include-rules.txt')
                continue
            text = open(os.path.join(base, name), encoding='utf-8').read()
            for target_file in include.findall(text):
                if not os.path.exists(os.path.join(ROOT, target_file)):
                    continue  # a header beside a tool or a generated one: not ours to rule
                target = folder_of(target_file)
                if not allows(rules[own], own, target):
                    problems.append(f'src/{rel}: includes {target_file}, but {own} may not include {target}')
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
