#!/usr/bin/env python3
"""Sorts the sources of one test executable or library into unity groups.

Usage: unity-groups.py [--library] <repository root> <batch size> <source>...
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

With --library the sources are a library's: most of what one defines are the
functions its own headers declare, which every source including those
headers sees as the same entity, so such a name is not the source's own.
What stays its own is what no header it reads declares: the file-scope
helpers, which keep apart as for the tests.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
DEFINE = re.compile(r'^#\s*define\s+([A-Za-z_]\w*)')
TYPE = re.compile(r'^(?:template\s*<.*>\s*)?(?:class|struct|union|enum(?:\s+class)?)\s+(?:\[\[\w+\]\]\s+)?([A-Za-z_]\w*)')
MACRO_CALL = re.compile(r'^[A-Z][A-Z0-9_]*\(.*\)')
USING = re.compile(r'^using\s+(?:typename\s+)?(?:::)?(?:[A-Za-z_]\w*::)+([A-Za-z_]\w*)\s*;')
UNSCOPED_ENUM = re.compile(r'^enum(?!\s+(?:class|struct)\b)\s*([A-Za-z_]\w*)?\s*(?::\s*[\w:\s]+)?(?:\{|$)')
ENUMERATOR = re.compile(r'(?:^|[{,])\s*([A-Za-z_]\w*)\s*(?==|,|$)')
FORWARD = re.compile(r'^(?:template\s*<.*>\s*)?(?:class|struct|union|enum\s+class|enum\s+struct)\s+[A-Za-z_]\w*\s*(?::\s*[\w:]+\s*)?;')
ALIAS = re.compile(r'^using\s+([A-Za-z_]\w*)\s*=')
# An explicit instantiation, or the declaration of one that a header makes
# so that including sources do not instantiate again: a declaration after
# the definition is an error, so the two keep apart.
INSTANTIATION = re.compile(r'^(?:extern\s+)?template\s+(?:class|struct)\s+([^;]+);')
INSTANTIATION_PREFIX = 'instantiation '
OPERATOR = re.compile(r'\b((?:[A-Za-z_]\w*::)*operator\s*(?:\(\)|[^\s(]+))\s*\(')
NAME = re.compile(r'((?:[A-Za-z_]\w*::)*~?[A-Za-z_]\w*)\s*(?:\(|=|;|\[|\{|$)')
SKIP_START = ('#', '//', '/*', '*', '}', '{', ')', 'namespace', 'using namespace', 'extern "C"',
              'public:', 'private:', 'protected:', 'ZE4_TEST(', 'return ')
# Names that some file makes an alias: headers may each declare the same
# alias again, which is the same type, not a second one.
ALIASES = set()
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
        m = INSTANTIATION.match(line)
        if m:
            names.add(INSTANTIATION_PREFIX + re.sub(r'\s+', '', m.group(1)))
            continue
        if not line or line[0] in ' \t' or line.startswith(SKIP_START):
            continue
        m = MACRO_CALL.match(line)
        if m:
            # A declaration macro (a meta-type, a type's traits) specialises
            # a template once per program: its whole text is the name.
            names.add(re.sub(r'\s+', '', m.group(0)))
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
        if FORWARD.match(line):
            # Declares again what its own header defines.
            continue
        m = ALIAS.match(line)
        if m:
            names.add(m.group(1))
            ALIASES.add(m.group(1))
            continue
        m = TYPE.match(line)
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
        """The names of every project header the file includes, directly or
        not, each with the headers that define it."""
        if path in self.closures:
            return self.closures[path]
        headers, todo = set(), list(self.includes(path))
        while todo:
            header = todo.pop()
            if header in headers:
                continue
            headers.add(header)
            todo.extend(self.includes(header))
        names = {}
        for header in headers:
            if header not in self.header_names:
                self.header_names[header] = names_of(self.text(header))
            for name in self.header_names[header]:
                names.setdefault(name, set()).add(header)
        self.closures[path] = names
        return names


class Group:
    def __init__(self, tests):
        self.tests = tests
        self.own = set()
        self.seen = {}
        self.count = 0

    def meets(self, own, seen):
        """Whether a source with these names would meet a name of the group:
        one defines what the other defines or sees, or both see a name but
        not from the same headers, one of them a test's own (a call that found
        one helper of that name could find two; the project's own headers
        are made to be read together). Operators are looked up by their operands'
        types, and every header adds its own; an alias declared again is the
        same type."""
        if own & self.own or own & self.seen.keys() or self.own & seen.keys():
            return True
        return any(headers != self.seen[name] and any(map(self.is_kit, headers ^ self.seen[name]))
                   for name, headers in seen.items()
                   if name in self.seen and not name.startswith('operator') and name not in ALIASES)

    def is_kit(self, path):
        return path.startswith(self.tests)

    def add(self, own, seen):
        self.own |= own
        for name, headers in seen.items():
            self.seen.setdefault(name, set()).update(headers)
        self.count += 1


def main(argv):
    library = bool(argv) and argv[0] == '--library'
    if library:
        argv = argv[1:]
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    root, batch, sources = os.path.abspath(argv[0]), max(1, int(argv[1])), argv[2:]
    reader = Reader(root)
    groups = []
    for source in sources:
        imported = set()
        own = names_of(reader.text(source), imported)
        seen = dict(reader.seen(source))
        if library:
            own = {name for name in own if name not in seen or name.startswith(INSTANTIATION_PREFIX)}
        for name in imported:
            seen.setdefault(name, set())
        for number, group in enumerate(groups):
            if group.count < batch and not group.meets(own, seen):
                break
        else:
            number = len(groups)
            groups.append(Group(os.path.join(root, 'tests') + os.sep))
        groups[number].add(own, seen)
        print(number, source)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
