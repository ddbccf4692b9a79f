#!/bin/bash
# One door for the handlers of clicks: a push, a menu item, a double click, an activation or a
# toggle runs its handler through ui::Enlaza (ui/connect.h), which catches and shows what the handler
# throws. Refused: a bare connect of such a signal to a lambda or to a member of the program's own
# (a Qt class's own slot, such as QWidget::close, is let through), and any connect whose handler
# calls ui::Guarded by hand.
# Usage: conexiones.sh [SOURCE_DIR]. Prints each offending call and exits 1; 0 when there is none.
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

exec python3 - app core masterdata receipts invoicing settlements documents <<'PY'
import os
import re
import sys

CLICK = re.compile(r'(?i)(clicked|triggered|activated|toggled)$')
QT_SLOT = re.compile(r'&Q[A-Za-z]*::\w+')


def past_literal(s, i):
    quote = s[i]
    i += 1
    while s[i] != quote:
        i += 2 if s[i] == '\\' else 1
    return i + 1


def past_comment(s, i):
    if s.startswith('//', i):
        j = s.find('\n', i)
        return len(s) if j < 0 else j
    j = s.find('*/', i + 2)
    return len(s) if j < 0 else j + 2


def arguments(s, open_paren):
    """The top-level arguments of the call opened at s[open_paren], strings and comments skipped."""
    args, start, depth, i = [], open_paren + 1, 0, open_paren + 1
    while i < len(s):
        c = s[i]
        if c in '"\'':
            i = past_literal(s, i)
            continue
        if s.startswith('//', i) or s.startswith('/*', i):
            i = past_comment(s, i)
            continue
        if c in '([{':
            depth += 1
        elif c in ')]}':
            if depth == 0:
                args.append(s[start:i].strip())
                return args
            depth -= 1
        elif c == ',' and depth == 0:
            args.append(s[start:i].strip())
            start = i + 1
        i += 1
    return args


def code_only(s):
    """The text with comments and string contents blanked, offsets kept."""
    out, i = list(s), 0
    while i < len(s):
        if s[i] in '"\'':
            j = past_literal(s, i)
            for k in range(i + 1, j - 1):
                if out[k] != '\n':
                    out[k] = ' '
            i = j
        elif s.startswith('//', i) or s.startswith('/*', i):
            j = past_comment(s, i)
            for k in range(i, j):
                if out[k] != '\n':
                    out[k] = ' '
            i = j
        else:
            i += 1
    return ''.join(out)


failures = 0
for root in sys.argv[1:]:
    for folder, _, names in sorted(os.walk(root)):
        for name in sorted(names):
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(folder, name)
            text = open(path, encoding='utf-8').read()
            code = code_only(text)
            for m in re.finditer(r'(?<![\w.>])(?:QObject::)?connect\s*\(', code):
                args = arguments(text, m.end() - 1)
                if len(args) < 3:
                    continue
                signal, handler = args[1], args[-1]
                named = re.search(r'::(\w+)\s*$', signal)
                reason = None
                if 'ui::Guarded' in handler:
                    reason = 'handler guarded by hand'
                elif named and CLICK.search(named.group(1)) and not QT_SLOT.fullmatch(handler):
                    reason = 'bare connection of ' + named.group(1)
                if reason:
                    line = text.count('\n', 0, m.start()) + 1
                    print(f'{path}:{line}: {reason}: {" ".join(text[m.start():m.end()].split())}{args[0]}, {signal}, ...')
                    failures += 1
if failures:
    print('Connect these handlers with ui::Enlaza (ui/connect.h)')
    sys.exit(1)
PY
