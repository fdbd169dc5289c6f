#!/usr/bin/env python3
"""Sorts the sources of one test executable into unity groups.

Usage: unity-groups.py <repository root> <batch size> <source>...
Prints one line per source, "<group number> <source>", in the order given.

A unity build compiles the sources of a group as one file, one after the
other. Names that a source defines for itself (file-scope helpers, mostly in
an anonymous namespace) are then seen by the sources after it: a second
definition of a name is a compile error, a second overload of a function
name could silently change which one a call picks. So two sources share a
group only when neither defines a name that the other defines or sees
through the project headers it includes; no group holds more than the batch
size. The names are read from the lines that begin in column 0, as the house
style writes every definition at file scope, which over-counts rather than
misses: a name counted by mistake costs only a group.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
DEFINE = re.compile(r'^#\s*define\s+([A-Za-z_]\w*)')
TYPE = re.compile(r'^(?:template\s*<.*>\s*)?(?:class|struct|union|enum(?:\s+class)?)\s+(?:\[\[\w+\]\]\s+)?([A-Za-z_]\w*)')
USING = re.compile(r'^using\s+(?:typename\s+)?(?:::)?(?:[A-Za-z_]\w*::)+([A-Za-z_]\w*)\s*;')
UNSCOPED_ENUM = re.compile(r'^enum(?!\s+(?:class|struct)\b)\s*([A-Za-z_]\w*)?\s*(?::\s*[\w:\s]+)?(?:\{|$)')
ENUMERATOR = re.compile(r'(?:^|[{,])\s*([A-Za-z_]\w*)\s*(?==|,|$)')
ALIAS = re.compile(r'^using\s+([A-Za-z_]\w*)\s*=')
OPERATOR = re.compile(r'\b((?:[A-Za-z_]\w*::)*operator\s*(?:\(\)|[^\s(]+))\s*\(')
NAME = re.compile(r'((?:[A-Za-z_]\w*::)*~?[A-Za-z_]\w*)\s*(?:\(|=|;|\[|\{|$)')
SKIP_START = ('#', '//', '/*', '*', '}', '{', ')', 'namespace', 'using namespace', 'extern "C"',
              'public:', 'private:', 'protected:', 'ZE4_TEST(', 'Q_DECLARE_METATYPE', 'return ')
RAW_STRING = re.compile(r'R"([^(\s]*)\((.*?)\)\1"', re.S)
BLOCK_COMMENT = re.compile(r'/\*.*?\*/', re.S)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')


def strip(text):
    """The text without comments and string contents, keeping its lines."""
    keep_lines = lambda m: '\n' * m.group(0).count('\n')
    text = RAW_STRING.sub(lambda m: '""' + keep_lines(m), text)
    text = BLOCK_COMMENT.sub(keep_lines, text)
    return text


def names_of(text, imported=None):
    """The names a file defines or declares at file scope; the names its
    using-declarations bring in from elsewhere go to imported."""
    names = set()
    continued = False
    enumerators = False
    for line in strip(text).split('\n'):
        if enumerators:
            # An unscoped enumeration's enumerators are names of the scope
            # around it.
            body = STRING.sub('""', line.split('//')[0]).split('}')[0]
            names.update(ENUMERATOR.findall(body))
            enumerators = '}' not in line
            continue
        if continued:
            continued = line.endswith('\\')
            continue
        m = DEFINE.match(line)
        if m:
            names.add(m.group(1))
            continued = line.endswith('\\')
            continue
        if not line or line[0] in ' \t' or line.startswith(SKIP_START):
            continue
        m = USING.match(line)
        if m:
            (imported if imported is not None else names).add(m.group(1))
            continue
        line = STRING.sub('""', line.split('//')[0]).strip()
        if re.fullmatch(r'template\s*<.*>', line):
            continue
        m = UNSCOPED_ENUM.match(line)
        if m:
            if m.group(1):
                names.add(m.group(1))
            body = line.split('{', 1)[1] if '{' in line else ''
            names.update(ENUMERATOR.findall(body.split('}')[0]))
            enumerators = '}' not in line
            continue
        m = TYPE.match(line) or ALIAS.match(line)
        if m:
            names.add(m.group(1))
            continue
        m = OPERATOR.search(line)
        if m:
            names.add(re.sub(r'\s+', '', m.group(1)))
            continue
        if line.startswith('typedef'):
            m = re.search(r'([A-Za-z_]\w*)\s*(?:\[[^\]]*\])?\s*;', line)
            if m:
                names.add(m.group(1))
            continue
        m = NAME.search(line)
        if m and m.group(1) not in ('const', 'static', 'inline', 'constexpr'):
            names.add(m.group(1))
    return names


class Reader:
    def __init__(self, root):
        self.root = root
        self.texts = {}
        self.header_names = {}
        self.closures = {}
        self.included = {}

    def text(self, path):
        if path not in self.texts:
            try:
                with open(path, encoding='utf-8', errors='replace') as f:
                    self.texts[path] = f.read()
            except OSError:
                self.texts[path] = ''
        return self.texts[path]

    def includes(self, path):
        if path in self.included:
            return self.included[path]
        found = []
        for line in self.text(path).split('\n'):
            m = INCLUDE.match(line)
            if not m:
                continue
            for base in (self.root, os.path.dirname(path)):
                candidate = os.path.normpath(os.path.join(base, m.group(1)))
                if os.path.isfile(candidate):
                    found.append(candidate)
                    break
        self.included[path] = found
        return found

    def seen(self, path):
        """The names of every project header the file includes, directly or not."""
        if path in self.closures:
            return self.closures[path]
        headers, todo = set(), list(self.includes(path))
        while todo:
            header = todo.pop()
            if header in headers:
                continue
            headers.add(header)
            todo.extend(self.includes(header))
        names = set()
        for header in headers:
            if header not in self.header_names:
                self.header_names[header] = names_of(self.text(header))
            names |= self.header_names[header]
        self.closures[path] = names
        return names


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    root, batch, sources = os.path.abspath(argv[0]), max(1, int(argv[1])), argv[2:]
    reader = Reader(root)
    groups = []  # each: [own names, seen names, count]
    for source in sources:
        imported = set()
        own = names_of(reader.text(source), imported)
        seen = reader.seen(source) | imported
        for number, (g_own, g_seen, count) in enumerate(groups):
            if count < batch and not (own & (g_own | g_seen)) and not (seen & g_own):
                g_own |= own
                g_seen |= seen
                groups[number][2] += 1
                break
        else:
            number = len(groups)
            groups.append([set(own), set(seen), 1])
        print(number, source)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
