#!/usr/bin/env python3
"""Compiles a module's resource file into a C++ source that registers them.

The resource file is text, one statement a line; '#' starts a comment. Texts are
in double quotes with the escapes \\n \\t \\r \\0 \\" \\\\. Styles are names of the
platform's constants (read from its headers, or the classic window styles) or
numbers, joined with '|'; '~NAME' takes a style away.

    dialog <id> <x> <y> <width> <height>       # dialog units
      style WS_POPUP | WS_CAPTION | DS_SETFONT
      exstyle <styles>
      caption "Keys"
      font <points> "<face>" [<weight> [<italic 0/1> [<charset>]]]
      class "<window class>"
      control <class> <id> "<text>" <x> <y> <width> <height> [<styles> [exstyle <styles>]]
    end

A control is WS_CHILD | WS_VISIBLE with its styles added ('~WS_VISIBLE' hides it).
The classes Button, Edit, Static, ListBox, ScrollBar and ComboBox are written as
their ordinals, any other class by name. A control's text may be '#<number>', the
id of an icon or bitmap of the module (for SS_ICON, SS_BITMAP).

    menu <id>
      popup "&File"
        item "&Open" <id> [grayed] [checked] [disabled]
        separator
      end
    end

    strings
      <id> "<text>"
    end

    icon <id> "<image file>" ["<image file>"...]  # PNG or BMP, relative to the resource file;
                                          # several: one image per size
    cursor <id> "<image file>" <hot x> <hot y>
    bitmap <id> "<image file>"

    version                               # at most one; the file's version record
      fileversion <a> <b> <c> <d>
      productversion <a> <b> <c> <d>
      flags <mask> <flags>                # optional, like the four below
      os <os>
      type <type> [<subtype>]
      language <language> <code page>      # one block per translation, in list order
        "<name>" "<text>"
      end
    end

The output keeps Windows' compiled forms where code may read them: extended
dialog templates, menu templates and string blocks of 16, texts in 16-bit units.
Icons, cursors and bitmaps keep their image file (a cursor prefixed by its hot
spot, two little-endian 16-bit numbers). An icon of several images is a group:
"OICN", the count (16 bits), per image its width, height (16 bits each) and
byte count (32 bits), then the image files in that order.

The version record is compiled in Windows' form (a VS_VERSIONINFO tree of
16-bit texts) as resource 1 of type 16 and also into the module's ELF section
".orvex_version", where GetFileVersionInfoW reads it from the file on disk.

Usage: orvex_rc.py <resource file> <output .cpp> <header folder>...
"""

import os
import re
import struct
import sys

RT_CURSOR, RT_BITMAP, RT_MENU, RT_DIALOG, RT_STRING = 1, 2, 4, 5, 6
RT_GROUP_CURSOR, RT_GROUP_ICON = 12, 14
RT_VERSION = 16
VERSION_SECTION = ".orvex_version"

# The classic window styles, fixed values of the home platform; the headers'
# own definitions take precedence.
CLASSIC_STYLES = {
    "WS_OVERLAPPED": 0x00000000, "WS_POPUP": 0x80000000, "WS_CHILD": 0x40000000,
    "WS_MINIMIZE": 0x20000000, "WS_VISIBLE": 0x10000000, "WS_DISABLED": 0x08000000,
    "WS_CLIPSIBLINGS": 0x04000000, "WS_CLIPCHILDREN": 0x02000000,
    "WS_MAXIMIZE": 0x01000000, "WS_CAPTION": 0x00C00000, "WS_BORDER": 0x00800000,
    "WS_DLGFRAME": 0x00400000, "WS_VSCROLL": 0x00200000, "WS_HSCROLL": 0x00100000,
    "WS_SYSMENU": 0x00080000, "WS_THICKFRAME": 0x00040000, "WS_GROUP": 0x00020000,
    "WS_TABSTOP": 0x00010000, "WS_MINIMIZEBOX": 0x00020000,
    "WS_MAXIMIZEBOX": 0x00010000,
    "WS_EX_DLGMODALFRAME": 0x00000001, "WS_EX_NOPARENTNOTIFY": 0x00000004,
    "WS_EX_TOPMOST": 0x00000008, "WS_EX_ACCEPTFILES": 0x00000010,
    "WS_EX_TRANSPARENT": 0x00000020, "WS_EX_TOOLWINDOW": 0x00000080,
    "WS_EX_WINDOWEDGE": 0x00000100, "WS_EX_CLIENTEDGE": 0x00000200,
    "WS_EX_CONTEXTHELP": 0x00000400, "WS_EX_RIGHT": 0x00001000,
    "WS_EX_STATICEDGE": 0x00020000, "WS_EX_CONTROLPARENT": 0x00010000,
}

ORDINAL_CLASSES = {"button": 0x80, "edit": 0x81, "static": 0x82, "listbox": 0x83,
                   "scrollbar": 0x84, "combobox": 0x85}

WS_CHILD_VISIBLE = 0x40000000 | 0x10000000
DS_SETFONT = 0x40
MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_END = 0x1, 0x2, 0x8, 0x10, 0x80


class ResourceError(Exception):
    pass


def read_constants(folders):
    """Names of integer constants from the platform's headers."""
    names = dict(CLASSIC_STYLES)
    pattern = re.compile(r"constexpr\s+(?:DWORD|UINT|LONG|int|WORD)\s+(\w+)\s*=\s*([^;]+);")
    found = {}
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith(".h"):
                    with open(os.path.join(root, name), encoding="utf-8") as f:
                        for match in pattern.finditer(f.read()):
                            found[match.group(1)] = match.group(2)
    # Values may name other constants; resolve until nothing changes.
    pending = dict(found)
    while pending:
        progress = False
        for key, text in list(pending.items()):
            value = evaluate(text, names, strict=False)
            if value is not None:
                names[key] = value
                del pending[key]
                progress = True
        if not progress:
            break
    return names


def evaluate(text, names, strict=True, line=0):
    """A '|' combination of names and numbers (a '+' sum is allowed too)."""
    total = 0
    for part in text.split("|"):
        value = 0
        for term in part.split("+"):
            term = term.strip()
            term = re.sub(r"^static_cast<\w+>\((.*)\)$", r"\1", term).strip()
            term = term.rstrip("uUlL") if re.fullmatch(r"(0[xX])?[0-9A-Fa-f]+[uUlL]*", term) else term
            if re.fullmatch(r"0[xX][0-9A-Fa-f]+", term):
                value += int(term, 16)
            elif re.fullmatch(r"-?[0-9]+", term):
                value += int(term)
            elif term in names:
                value += names[term]
            elif strict:
                raise ResourceError(f"line {line}: unknown name '{term}'")
            else:
                return None
        total |= value
    return total & 0xFFFFFFFF


TOKEN = re.compile(r'\s*(?:"((?:[^"\\]|\\.)*)"|([^\s"]+))')


def tokens(line, number):
    out = []
    position = 0
    text = line
    while position < len(text):
        if text[position:].strip() == "" or text[position:].lstrip().startswith("#"):
            break
        match = TOKEN.match(text, position)
        if not match:
            raise ResourceError(f"line {number}: cannot read '{text[position:]}'")
        if match.group(1) is not None:
            out.append(("text", unescape(match.group(1), number)))
        else:
            out.append(("word", match.group(2)))
        position = match.end()
    return out


def unescape(text, number):
    out = []
    i = 0
    escapes = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", '"': '"', "\\": "\\"}
    while i < len(text):
        c = text[i]
        if c == "\\":
            if i + 1 >= len(text) or text[i + 1] not in escapes:
                raise ResourceError(f"line {number}: unknown escape in \"{text}\"")
            out.append(escapes[text[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def utf16(text):
    return text.encode("utf-16-le")


def sz(text):
    return utf16(text) + b"\0\0"


def sz_or_ord(value):
    if isinstance(value, int):
        return struct.pack("<HH", 0xFFFF, value)
    return sz(value)


def align(data, size):
    while len(data) % size:
        data += b"\0"
    return data


class Compiler:
    def __init__(self, path, names):
        self.path = path
        self.folder = os.path.dirname(os.path.abspath(path))
        self.names = names
        self.resources = []  # (type, id, bytes)
        self.strings = {}

    def number(self, token, line):
        kind, value = token
        if kind != "word":
            raise ResourceError(f"line {line}: a number was expected, not \"{value}\"")
        return evaluate(value, self.names, line=line) if not re.fullmatch(r"-?\d+", value) \
            else int(value)

    def text(self, token, line):
        kind, value = token
        if kind != "text":
            raise ResourceError(f"line {line}: a quoted text was expected, not {value}")
        return value

    def styles(self, words, line):
        """Styles given as words; returns (added, removed)."""
        joined = " ".join(w for _, w in words)
        added, removed = 0, 0
        for part in joined.split("|"):
            part = part.strip()
            if not part:
                raise ResourceError(f"line {line}: empty style")
            if part.startswith("~"):
                removed |= evaluate(part[1:], self.names, line=line)
            else:
                added |= evaluate(part, self.names, line=line)
        return added, removed

    def add(self, kind, ident, data, line):
        if ident < 0 or ident > 0xFFFF:
            raise ResourceError(f"line {line}: id {ident} is out of range")
        if any(k == kind and i == ident for k, i, _ in self.resources):
            raise ResourceError(f"line {line}: resource {ident} is defined twice")
        self.resources.append((kind, ident, data))

    def run(self):
        with open(self.path, encoding="utf-8") as f:
            lines = [(n + 1, tokens(l, n + 1)) for n, l in enumerate(f.read().splitlines())]
        lines = [(n, t) for n, t in lines if t]
        index = 0
        while index < len(lines):
            number, words = lines[index]
            keyword = words[0][1]
            if keyword == "dialog":
                index = self.dialog(lines, index)
            elif keyword == "menu":
                index = self.menu(lines, index)
            elif keyword == "strings":
                index = self.string_table(lines, index)
            elif keyword == "version":
                index = self.version(lines, index)
            elif keyword in ("icon", "cursor", "bitmap"):
                self.image(keyword, words, number)
                index += 1
            else:
                raise ResourceError(f"line {number}: unknown statement '{keyword}'")
        for block in sorted({i >> 4 for i in self.strings}):
            data = b""
            for i in range(block << 4, (block << 4) + 16):
                text = utf16(self.strings.get(i, ""))
                data += struct.pack("<H", len(text) // 2) + text
            self.add(RT_STRING, block + 1, data, 0)
        return self.resources

    def block(self, lines, index, what):
        """The lines of a block up to its 'end' (nested blocks included)."""
        depth = 0
        for j in range(index + 1, len(lines)):
            word = lines[j][1][0][1]
            if word in ("popup",):
                depth += 1
            elif word == "end":
                if depth == 0:
                    return lines[index + 1:j], j + 1
                depth -= 1
        raise ResourceError(f"line {lines[index][0]}: {what} has no 'end'")

    def dialog(self, lines, index):
        number, words = lines[index]
        if len(words) != 6:
            raise ResourceError(f"line {number}: dialog <id> <x> <y> <width> <height>")
        ident, x, y, cx, cy = (self.number(w, number) for w in words[1:])
        body, after = self.block(lines, index, "dialog")
        style, exstyle, caption, font, window_class = 0, 0, "", None, ""
        controls = []
        for n, w in body:
            key = w[0][1]
            if key == "style":
                style = self.styles(w[1:], n)[0]
            elif key == "exstyle":
                exstyle = self.styles(w[1:], n)[0]
            elif key == "caption":
                caption = self.text(w[1], n)
            elif key == "class":
                window_class = self.text(w[1], n)
            elif key == "font":
                if len(w) < 3:
                    raise ResourceError(f"line {n}: font <points> \"<face>\"")
                extra = [self.number(t, n) for t in w[3:]]
                font = (self.number(w[1], n), self.text(w[2], n),
                        extra[0] if len(extra) > 0 else 400,
                        extra[1] if len(extra) > 1 else 0,
                        extra[2] if len(extra) > 2 else 1)
            elif key == "control":
                controls.append(self.control(w, n))
            else:
                raise ResourceError(f"line {n}: unknown dialog statement '{key}'")
        if font is not None:
            style |= DS_SETFONT
        data = struct.pack("<HHIIIHhhhh", 1, 0xFFFF, 0, exstyle, style, len(controls),
                           x, y, cx, cy)
        data += b"\0\0"  # no menu
        data += sz(window_class) if window_class else b"\0\0"
        data += sz(caption)
        if style & DS_SETFONT:
            if font is None:
                raise ResourceError(f"line {number}: DS_SETFONT without a font line")
            data += struct.pack("<HHBB", font[0], font[2], font[3], font[4]) + sz(font[1])
        for item in controls:
            data = align(data, 4) + item
        self.add(RT_DIALOG, ident, data, number)
        return after

    def control(self, w, n):
        if len(w) < 8:
            raise ResourceError(
                f"line {n}: control <class> <id> \"<text>\" <x> <y> <width> <height> [styles]")
        class_name = w[1][1]
        ident = self.number(w[2], n)
        text = self.text(w[3], n)
        x, y, cx, cy = (self.number(t, n) for t in w[4:8])
        rest = w[8:]
        ex_words = []
        for k, (_, word) in enumerate(rest):
            if word == "exstyle":
                ex_words = rest[k + 1:]
                rest = rest[:k]
                break
        added, removed = self.styles(rest, n) if rest else (0, 0)
        style = (WS_CHILD_VISIBLE | added) & ~removed
        exstyle = self.styles(ex_words, n)[0] if ex_words else 0
        cls = ORDINAL_CLASSES.get(class_name.lower(), class_name)
        if re.fullmatch(r"#\d+", text):
            title = sz_or_ord(int(text[1:]))
        else:
            title = sz(text)
        return (struct.pack("<IIIhhhhI", 0, exstyle, style & 0xFFFFFFFF, x, y, cx, cy,
                            ident & 0xFFFFFFFF)
                + sz_or_ord(cls) + title + struct.pack("<H", 0))

    def menu(self, lines, index):
        number, words = lines[index]
        if len(words) != 2:
            raise ResourceError(f"line {number}: menu <id>")
        ident = self.number(words[1], number)
        body, after = self.block(lines, index, "menu")
        data = struct.pack("<HH", 0, 0) + self.menu_items(body)
        self.add(RT_MENU, ident, data, number)
        return after

    def menu_items(self, body):
        data = b""
        i = 0
        entries = []
        while i < len(body):
            n, w = body[i]
            key = w[0][1]
            if key == "popup":
                depth, j = 0, i + 1
                while j < len(body):
                    k = body[j][1][0][1]
                    if k == "popup":
                        depth += 1
                    elif k == "end":
                        if depth == 0:
                            break
                        depth -= 1
                    j += 1
                if j >= len(body):
                    raise ResourceError(f"line {n}: popup has no 'end'")
                flags = MF_POPUP | self.menu_flags(w[2:], n)
                entries.append(("popup", flags, 0, self.text(w[1], n), body[i + 1:j]))
                i = j + 1
            elif key == "item":
                flags = self.menu_flags(w[3:], n)
                entries.append(("item", flags, self.number(w[2], n), self.text(w[1], n), None))
                i += 1
            elif key == "separator":
                entries.append(("item", 0, 0, "", None))
                i += 1
            else:
                raise ResourceError(f"line {n}: unknown menu statement '{key}'")
        for k, (kind, flags, ident, text, sub) in enumerate(entries):
            if k == len(entries) - 1:
                flags |= MF_END
            if kind == "popup":
                data += struct.pack("<H", flags) + sz(text) + self.menu_items(sub)
            else:
                data += struct.pack("<HH", flags, ident) + sz(text)
        return data

    def menu_flags(self, words, n):
        flags = 0
        for _, word in words:
            value = {"grayed": MF_GRAYED, "disabled": MF_DISABLED, "checked": MF_CHECKED}.get(word)
            if value is None:
                raise ResourceError(f"line {n}: unknown menu item option '{word}'")
            flags |= value
        return flags

    def string_table(self, lines, index):
        body, after = self.block(lines, index, "strings")
        for n, w in body:
            if len(w) != 2:
                raise ResourceError(f"line {n}: <id> \"<text>\"")
            ident = self.number(w[0], n)
            if ident in self.strings:
                raise ResourceError(f"line {n}: string {ident} is defined twice")
            if not 0 <= ident <= 0xFFFF:
                raise ResourceError(f"line {n}: id {ident} is out of range")
            self.strings[ident] = self.text(w[1], n)
        return after

    def version(self, lines, index):
        if any(k == RT_VERSION for k, _, _ in self.resources):
            raise ResourceError(f"line {lines[index][0]}: a second version block")
        fixed = {"fileversion": [0, 0, 0, 0], "productversion": [0, 0, 0, 0],
                 "flags": [0x3F, 0], "os": [0x40004], "type": [1, 0]}
        languages = []
        j = index + 1
        while True:
            if j >= len(lines):
                raise ResourceError(f"line {lines[index][0]}: version has no 'end'")
            n, w = lines[j]
            word = w[0][1]
            j += 1
            if word == "end":
                break
            if word == "language":
                if len(w) != 3:
                    raise ResourceError(f"line {n}: language <language> <code page>")
                texts = []
                while True:
                    if j >= len(lines):
                        raise ResourceError(f"line {n}: language has no 'end'")
                    m, t = lines[j]
                    j += 1
                    if t[0][1] == "end" and t[0][0] == "word":
                        break
                    if len(t) != 2:
                        raise ResourceError(f"line {m}: \"<name>\" \"<text>\"")
                    texts.append((self.text(t[0], m), self.text(t[1], m)))
                languages.append((self.number(w[1], n), self.number(w[2], n), texts))
                continue
            if word not in fixed:
                raise ResourceError(f"line {n}: unknown version statement '{word}'")
            values = [self.number(v, n) for v in w[1:]]
            wanted = len(fixed[word])
            if not (len(values) == wanted or (word == "type" and len(values) == 1)):
                raise ResourceError(f"line {n}: {word} takes {wanted} numbers")
            fixed[word][:len(values)] = values
        a, b = fixed["fileversion"], fixed["productversion"]
        record = struct.pack("<13I", 0xFEEF04BD, 0x00010000,
                             (a[0] << 16) | a[1], (a[2] << 16) | a[3],
                             (b[0] << 16) | b[1], (b[2] << 16) | b[3],
                             fixed["flags"][0], fixed["flags"][1], fixed["os"][0],
                             fixed["type"][0], fixed["type"][1], 0, 0)
        tables = [version_node(f"{lang:04X}{page:04X}", b"", 0, 1,
                               [version_node(name, sz(text), len(utf16(text)) // 2 + 1, 1, [])
                                for name, text in texts])
                  for lang, page, texts in languages]
        children = [version_node("StringFileInfo", b"", 0, 1, tables)]
        pairs = b"".join(struct.pack("<HH", lang, page) for lang, page, _ in languages)
        children.append(version_node("VarFileInfo", b"", 0, 1,
                                     [version_node("Translation", pairs, len(pairs), 0, [])]))
        self.add(RT_VERSION, 1, version_node("VS_VERSION_INFO", record, 52, 0, children),
                 lines[index][0])
        return j

    def image_file(self, word, n):
        path = os.path.join(self.folder, self.text(word, n))
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as error:
            raise ResourceError(f"line {n}: cannot read {path}: {error.strerror}")
        if not (data.startswith(b"\x89PNG") or data.startswith(b"BM")):
            raise ResourceError(f"line {n}: {path} is neither PNG nor BMP")
        return data

    @staticmethod
    def image_size(data):
        if data.startswith(b"\x89PNG"):
            return struct.unpack(">II", data[16:24])
        width, height = struct.unpack("<ii", data[18:26])
        return width, abs(height)

    def image(self, keyword, words, n):
        if keyword == "icon" and len(words) > 3:
            ident = self.number(words[1], n)
            images = [self.image_file(word, n) for word in words[2:]]
            sizes = [self.image_size(data) for data in images]
            if len(set(sizes)) != len(sizes):
                raise ResourceError(f"line {n}: two images of icon {ident} have one size")
            group = b"OICN" + struct.pack("<H", len(images))
            for (width, height), data in zip(sizes, images):
                group += struct.pack("<HHI", width, height, len(data))
            self.add(RT_GROUP_ICON, ident, group + b"".join(images), n)
            return
        want = 5 if keyword == "cursor" else 3
        if len(words) != want:
            raise ResourceError(f"line {n}: {keyword} <id> \"<image file>\""
                                + (" <hot x> <hot y>" if keyword == "cursor" else ""))
        ident = self.number(words[1], n)
        data = self.image_file(words[2], n)
        if keyword == "cursor":
            data = struct.pack("<HH", self.number(words[3], n), self.number(words[4], n)) + data
            self.add(RT_GROUP_CURSOR, ident, data, n)
        elif keyword == "icon":
            self.add(RT_GROUP_ICON, ident, data, n)
        else:
            self.add(RT_BITMAP, ident, data, n)


def version_node(key, value, value_length, kind, children):
    """One node of a version record: length, value length, type (1: text), key,
    value and children, each started on a 32-bit boundary."""
    data = align(struct.pack("<HHH", 0, value_length, kind) + sz(key), 4) + value
    for child in children:
        data = align(data, 4) + child
    return struct.pack("<H", len(data)) + data[2:]


def write_source(resources, output, source):
    lines = ["// Generated from " + os.path.basename(source) + "; do not edit.",
             "#include <win32/Resources.h>", "", "namespace {", ""]
    for k, (kind, _, data) in enumerate(resources):
        if kind == RT_VERSION:
            # Kept in a section of its own as well, read from the file unloaded.
            # (Attributes in the standard form: both compilers take them
            # before alignas.)
            lines.append(f"[[gnu::section(\"{VERSION_SECTION}\"), gnu::used, gnu::retain]]")
        lines.append(f"alignas(4) const BYTE kData{k}[] = {{")
        for start in range(0, len(data), 20):
            lines.append("  " + ",".join(str(b) for b in data[start:start + 20]) + ",")
        if not data:
            lines.append("  0,")
        lines.append("};")
    lines.append("const OrvexCompiledResource kResources[] = {")
    for k, (kind, ident, data) in enumerate(resources):
        lines.append(f"  {{{kind}, {ident}, kData{k}, {len(data)}}},")
    if not resources:
        lines.append("  {0, 0, nullptr, 0},")
    lines += ["};", "",
              "// Registered when the module is loaded.",
              "struct Registrar {",
              "  Registrar() {",
              f"    orvex::RegisterModuleResources(&kResources, kResources, {len(resources)});",
              "  }",
              "} registrar;", "", "}  // namespace", ""]
    text = "\n".join(lines)
    if os.path.exists(output):
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    source, output, folders = argv[1], argv[2], argv[3:]
    try:
        resources = Compiler(source, read_constants(folders)).run()
    except ResourceError as error:
        sys.stderr.write(f"{source}: {error}\n")
        return 1
    write_source(resources, output, source)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
