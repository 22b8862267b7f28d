"""Generated one-line mutations of the C++ sources, for `./dev mutate --generate`.

A small tokenizer reads each file well enough to tell code from comments, strings, character
literals and preprocessor lines, and to follow statements and blocks; the generator then plants
mechanical faults on one line at a time:

  comparison   == <-> !=, < -> <= / >, <= -> < / >=, > -> >= / <, >= -> > / <=
  arithmetic   + <-> -, * <-> /, % -> *, += <-> -=, *= <-> /=, ++ <-> --
  constant     an integer or floating literal +1 and -1, true <-> false
  logic        && <-> ||
  negation     if (c) / while (c) -> if (!(c)) / while (!(c))
  drop call    a statement that is only a call (`a.b(c);`, `co_await Wait(1);`) -> `{}`
  drop return  the return / co_return / break / continue that ends an if's body -> `{}`

It leans on the tree being formatted by clang-format: a binary operator has a space on either
side (`a < b`, `a * b`) and a template bracket, pointer or reference does not (`Ref<T>`,
`int* p`, `T&& x`), which is how `<` the comparison is told from `<` the bracket.

Skipped: comments, strings, preprocessor lines, declarations (function heads and prototypes,
class/struct/enum/namespace/using/template lines, enumerator lists, template arguments),
assertions (FY_ASSERT, static_assert, assert), whose conditions only fail when an invariant is
already broken, and the numbers of colour literals (`Color{0.4f, 0.9f, 1, 1}`,
`IM_COL32(...)`), which the screenshots and pixel tests look after.

A site is one place in the source (a token, or a statement for the drops); a sample draws
sites first and then one of the site's mutants, so that an operator with two replacements
is not drawn twice as often as a statement with one.
"""

from __future__ import annotations

import re
from dataclasses import dataclass

SOURCE_SUFFIXES = (".cpp", ".cc", ".h", ".hpp", ".inl")

# Longest first, so that `<<=` is read before `<<` before `<`.
_OPS = sorted(
    """<=> <<= >>= ... ->* -> ++ -- << >> <= >= == != && || += -= *= /= %= &= |= ^= :: .*
    + - * / % < > = ! ~ & | ^ ? : ; , . ( ) [ ] { }""".split(),
    key=len,
    reverse=True,
)
_IDENT = re.compile(r"[A-Za-z_]\w*")
_NUMBER = re.compile(r"\.?\d(?:[eEpP][+-]|[\w.'])*")
_STRING_PREFIX = re.compile(r"(?:u8|u|U|L)?R?\"|(?:u8|u|U|L)?'")

_KEYWORDS = {
    "return", "co_return", "co_await", "co_yield", "if", "else", "for", "while", "do", "switch", "case",
    "default", "break", "continue", "goto", "throw", "try", "catch", "delete", "new", "sizeof", "alignof",
    "decltype", "typeid", "static_cast", "dynamic_cast", "const_cast", "reinterpret_cast", "this", "true",
    "false", "nullptr", "operator", "requires",
}
_DECL_LINE_STARTS = {
    "using", "namespace", "template", "class", "struct", "enum", "union", "friend", "typedef",
    "static_assert", "public", "private", "protected", "extern", "concept",
}
_SPECIFIERS = {
    "static", "inline", "constexpr", "consteval", "constinit", "virtual", "explicit", "const", "volatile",
    "mutable", "friend", "extern", "thread_local", "typename",
}
_ASSERTS = {"FY_ASSERT", "assert", "static_assert"}


@dataclass
class Token:
    kind: str  # ident, number, string, op
    text: str
    line: int  # 0-based
    col: int  # 0-based, in that line
    # Filled by the statement pass:
    decl: bool = False  # part of a declaration head
    in_template: bool = False  # inside template arguments
    colour: bool = False  # inside a colour literal
    block_depth: int = 0


@dataclass
class Mutant:
    file: str
    line: int  # 1-based
    col: int  # 1-based
    kind: str
    original: str  # the whole line, stripped
    mutant: str  # the whole line, stripped
    edit: str  # e.g. "`<` -> `<=`"

    def key(self) -> tuple:
        return (self.file, self.line, self.col, self.kind, self.mutant)

    def site(self) -> tuple:
        return (self.file, self.line, self.col, self.kind)


def tokenize(text: str) -> tuple[list[Token], set[int]]:
    """Code tokens of a C++ file and the (0-based) lines that belong to preprocessor directives."""
    tokens: list[Token] = []
    pp_lines: set[int] = set()
    i, n = 0, len(text)
    line, line_start = 0, 0
    at_line_start = True  # only whitespace so far on this line

    def newline(pos: int) -> None:
        nonlocal line, line_start
        line += 1
        line_start = pos + 1

    while i < n:
        c = text[i]
        if c == "\n":
            newline(i)
            at_line_start = True
            i += 1
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if c == "\\" and i + 1 < n and text[i + 1] == "\n":  # a line continuation outside a directive
            newline(i + 1)
            i += 2
            continue
        if c == "#" and at_line_start:
            # A directive runs to the end of the line, through backslash continuations; comments
            # inside it are skipped with it.
            while i < n and text[i] != "\n":
                pp_lines.add(line)
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    newline(i + 1)
                    i += 2
                    continue
                if text.startswith("/*", i):
                    end = text.find("*/", i + 2)
                    end = n if end < 0 else end + 2
                    for k in range(i, end):
                        if text[k] == "\n":
                            newline(k)
                            pp_lines.add(line)
                    i = end
                    continue
                i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            for k in range(i, end):
                if text[k] == "\n":
                    newline(k)
            i = end
            continue
        m = _STRING_PREFIX.match(text, i)
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            start, start_line, start_col = i, line, i - line_start
            quote = text[m.end() - 1]
            if "R" in m.group(0):
                # Raw string: R"delim( ... )delim"
                open_paren = text.find("(", m.end())
                delim = text[m.end() : open_paren]
                end = text.find(")" + delim + '"', open_paren)
                end = n if end < 0 else end + len(delim) + 2
            else:
                k = m.end()
                while k < n and text[k] != quote and text[k] != "\n":
                    k += 2 if text[k] == "\\" else 1
                end = min(k + 1, n)
            for k in range(start, end):
                if text[k] == "\n":
                    newline(k)
            tokens.append(Token("string", text[start:end], start_line, start_col))
            i = end
            continue
        m = _IDENT.match(text, i)
        if m:
            tokens.append(Token("ident", m.group(0), line, i - line_start))
            i = m.end()
            continue
        m = _NUMBER.match(text, i)
        if m:
            tokens.append(Token("number", m.group(0), line, i - line_start))
            i = m.end()
            continue
        for op in _OPS:
            if text.startswith(op, i):
                tokens.append(Token("op", op, line, i - line_start))
                i += len(op)
                break
        else:
            tokens.append(Token("op", c, line, i - line_start))  # stray character (`@`, `$`)
            i += 1
    return tokens, pp_lines


def _spaced(line_text: str, tok: Token) -> bool:
    """A binary operator as clang-format writes one: a space on either side."""
    before = line_text[tok.col - 1] if tok.col > 0 else " "
    after_at = tok.col + len(tok.text)
    after = line_text[after_at] if after_at < len(line_text) else " "
    return before == " " and after == " "


def _template_open(line_text: str, tokens: list[Token], k: int) -> bool:
    t = tokens[k]
    if t.text != "<" or k == 0:
        return False
    prev = tokens[k - 1]
    glued = t.col > 0 and line_text[t.col - 1] != " "
    return glued and (prev.kind == "ident" or prev.text in ("template",))


def _mark_templates(lines: list[str], tokens: list[Token]) -> None:
    """Marks the tokens inside template argument lists (`Ref<T>`, `std::array<int, 4>`)."""
    depth = 0
    paren_at_open: list[int] = []
    paren = 0
    for k, t in enumerate(tokens):
        if t.kind == "op" and t.text == "<" and _template_open(lines[t.line], tokens, k):
            depth += 1
            paren_at_open.append(paren)
            continue
        if depth:
            if t.text in ("(", "["):
                paren += 1
            elif t.text in (")", "]"):
                paren -= 1
            elif t.text in (";", "{", "}"):
                depth, paren, paren_at_open = 0, 0, []  # not a template after all
                continue
            elif t.text in (">", ">>") and paren == paren_at_open[-1]:
                for _ in range(len(t.text)):
                    if depth:
                        depth -= 1
                        paren_at_open.pop()
                continue
            t.in_template = depth > 0


def _mark_colours(tokens: list[Token]) -> None:
    """Marks the arguments of `Color{...}`, `Color(...)` and `IM_COL32(...)`: how a thing looks,
    which the tests check through screenshots and the pixel tests rather than value by value."""
    for k, t in enumerate(tokens[:-1]):
        if t.kind == "ident" and t.text in ("Color", "IM_COL32") and tokens[k + 1].text in ("{", "("):
            end = _matching(tokens, k + 1)
            for u in tokens[k + 2 : end]:
                u.colour = True


def _is_decl_head(stmt: list[Token]) -> bool:
    """A statement whose tokens before the first `(` name a type and then a name: a function
    head or prototype, or an object built with arguments (`Ref<T> r(x);`)."""
    k = 0
    while k < len(stmt) and (stmt[k].text in _SPECIFIERS or stmt[k].text in ("[[",)):
        k += 1
    if k < len(stmt) and stmt[k].text == "[":  # [[nodiscard]]
        while k < len(stmt) and stmt[k].text != "]":
            k += 1
        k += 2
    units = 0
    prev = ""
    for t in stmt[k:]:
        if t.text == "operator":
            return True
        if t.in_template:
            continue
        if t.text in ("(", "=", "{", ";"):
            return t.text == "(" and units >= 2
        if t.kind == "ident" and t.text not in _KEYWORDS:
            if prev != "::":
                units += 1  # a name that does not continue `a::b`: `int f(`, `T* f(`, `Ref<T> r(`
        elif t.text not in ("::", "<", ">", ">>", "*", "&", "&&", "~"):
            return False
        prev = t.text
    return False


@dataclass
class _Block:
    kind: str  # block, if, init, class, enum, namespace
    paren: int = 0


def _statements(tokens: list[Token]):
    """Follows statements and blocks. Yields (statement tokens, enclosing block kind, next token)."""
    blocks = [_Block("namespace")]
    stmt: list[Token] = []
    for k, t in enumerate(tokens):
        cur = blocks[-1]
        t.block_depth = len(blocks)
        if t.text in ("(", "["):
            cur.paren += 1
        elif t.text in (")", "]"):
            cur.paren = max(0, cur.paren - 1)
        if t.text == "{":
            prev = tokens[k - 1] if k else None
            head = stmt[0].text if stmt else ""
            if cur.kind == "init" or prev is None:
                kind = "init"
            elif head in ("class", "struct", "union") or (head == "template" and any(
                    s.text in ("class", "struct", "union") for s in stmt)):
                kind = "class"
            elif head == "enum":
                kind = "enum"
            elif head in ("namespace", "extern"):
                kind = "namespace"
            elif prev.text in (")", "else", "do", "try", "]", "mutable", "const", "noexcept", "override",
                               "final", ";", "}") or (prev.text == ":" and not stmt) or (prev.text == "{"
                                                                                      and not cur.paren):
                kind = "if" if head in ("if", "else") else "block"
            else:
                kind = "init"  # `= {`, `f({`, `Vec3{`, `return {`
            if stmt:
                yield stmt, cur.kind, t
            stmt = []
            blocks.append(_Block(kind))
            continue
        if t.text == "}":
            if stmt:
                yield stmt, cur.kind, t
            stmt = []
            if len(blocks) > 1:
                blocks.pop()
            continue
        stmt.append(t)
        if t.text == ";" and cur.paren == 0:
            yield stmt, cur.kind, tokens[k + 1] if k + 1 < len(tokens) else None
            stmt = []
        elif t.text == ":" and cur.paren == 0 and stmt[0].text in ("case", "default", "public", "private",
                                                                    "protected"):
            stmt = []


def _matching(tokens: list[Token], k: int) -> int:
    """Index of the bracket that closes tokens[k], or -1."""
    pairs = {"(": ")", "[": "]", "{": "}"}
    opener, closer = tokens[k].text, pairs[tokens[k].text]
    depth = 0
    for j in range(k, len(tokens)):
        if tokens[j].text == opener:
            depth += 1
        elif tokens[j].text == closer:
            depth -= 1
            if depth == 0:
                return j
    return -1


def _is_call(toks: list[Token]) -> bool:
    """`a.b(c)`, `ns::f(x)`, `world().Destroy(v, 14)`, `co_await Wait(1)`: a postfix chain ending in
    a call, with no operator that would make it an expression of its own."""
    k = 0
    if toks and toks[0].text == "co_await":
        k = 1
    if k >= len(toks) or toks[k].kind != "ident" or toks[k].text in _KEYWORDS:
        return False
    last_call = False
    expect_name = False
    while k < len(toks):
        t = toks[k]
        if t.kind == "ident":
            if not expect_name and k > (1 if toks[0].text == "co_await" else 0):
                return False  # two names in a row: a declaration
            expect_name, last_call = False, False
            k += 1
        elif t.text in ("::", ".", "->"):
            expect_name, last_call = True, False
            k += 1
        elif t.text == "<" and t.in_template is False and k + 1 < len(toks) and toks[k + 1].in_template:
            while k < len(toks) and (toks[k].in_template or toks[k].text == "<"):
                k += 1
            if k < len(toks) and toks[k].text in (">", ">>"):
                k += 1
        elif t.text in ("(", "["):
            j = _matching(toks, k)
            if j < 0:
                return False
            last_call = t.text == "("
            k = j + 1
        else:
            return False
    return last_call


def _render(line: str, start: int, end: int, new: str) -> str:
    return (line[:start] + new + line[end:]).strip()


def _number_mutants(text: str) -> list[str]:
    m = re.fullmatch(r"(0[xX][0-9a-fA-F']+|0[bB][01']+|\d[\d']*)([uUlLzZ]*)", text)
    out = []
    if m:
        digits, suffix = m.group(1).replace("'", ""), m.group(2)
        value = int(digits, 0) if not (len(digits) > 1 and digits[0] == "0" and digits[1].isdigit()) else int(
            digits, 8)
        for v in (value + 1, value - 1):
            if v < 0:
                if "u" in suffix.lower():
                    continue
                out.append(f"(-{-v}{suffix})")
            elif digits.lower().startswith("0x"):
                out.append(f"{hex(v)}{suffix}")
            else:
                out.append(f"{v}{suffix}")
        return out
    m = re.fullmatch(r"((?:\d[\d']*)?\.?[\d']*(?:[eE][+-]?\d+)?)([fFlL]?)", text)
    if not m or not m.group(1) or not any(ch.isdigit() for ch in m.group(1)):
        return out
    try:
        value = float(m.group(1).replace("'", ""))
    except ValueError:
        return out
    suffix = m.group(2)
    for v in (value + 1, value - 1):
        s = f"{abs(v):.10g}"
        if not any(ch in s for ch in ".eE"):
            s += ".0"
        elif "e" in s and "." not in s.split("e")[0]:
            s = s.replace("e", ".0e")
        out.append(f"(-{s}{suffix})" if v < 0 else f"{s}{suffix}")
    return out


_COMPARE = {"==": ["!="], "!=": ["=="], "<": ["<=", ">"], "<=": ["<", ">="], ">": [">=", "<"],
            ">=": [">", "<="]}
_ARITH = {"+": ["-"], "-": ["+"], "*": ["/"], "/": ["*"], "%": ["*"], "+=": ["-="], "-=": ["+="],
          "*=": ["/="], "/=": ["*="]}


def generate(path: str, text: str, only_lines: set[int] | None = None) -> list[Mutant]:
    """Every mutant of one file; only_lines (1-based) limits them to those lines."""
    lines = text.split("\n")
    tokens, pp_lines = tokenize(text)
    _mark_templates(lines, tokens)
    _mark_colours(tokens)
    skip_lines = set(pp_lines)
    call_sites: list[tuple[list[Token], bool]] = []
    for stmt, block, after in _statements(tokens):
        head = stmt[0]
        if head.text in _DECL_LINE_STARTS or block == "enum" or _is_decl_head(stmt) or any(
                t.text in _ASSERTS for t in stmt[:2]):
            for t in stmt:
                t.decl = True
        if block in ("block", "if") and stmt[-1].text == ";":
            call_sites.append((stmt, block == "if" and after is not None and after.text == "}"))

    out: list[Mutant] = []

    def add(t: Token, kind: str, start: int, end: int, new: str, edit: str) -> None:
        ln = t.line
        if only_lines is not None and ln + 1 not in only_lines:
            return
        if ln in skip_lines:
            return
        original = lines[ln].strip()
        mutant = _render(lines[ln], start, end, new)
        if mutant != original:
            out.append(Mutant(path, ln + 1, start + 1, kind, original, mutant, edit))

    for k, t in enumerate(tokens):
        if t.decl or t.in_template or t.kind == "string":
            continue
        line = lines[t.line]
        prev = tokens[k - 1] if k else None
        if prev is not None and prev.text == "operator":
            continue
        if t.kind == "op":
            spaced = _spaced(line, t)
            if t.text in _COMPARE and spaced:
                for new in _COMPARE[t.text]:
                    add(t, "comparison", t.col, t.col + len(t.text), new, f"`{t.text}` -> `{new}`")
            elif t.text in _ARITH and spaced:
                for new in _ARITH[t.text]:
                    add(t, "arithmetic", t.col, t.col + len(t.text), new, f"`{t.text}` -> `{new}`")
            elif t.text in ("&&", "||") and spaced:
                new = "||" if t.text == "&&" else "&&"
                add(t, "logic", t.col, t.col + 2, new, f"`{t.text}` -> `{new}`")
            elif t.text in ("++", "--"):
                nxt = tokens[k + 1] if k + 1 < len(tokens) else None
                if (prev is not None and prev.kind == "ident") or (nxt is not None and nxt.kind == "ident"):
                    new = "--" if t.text == "++" else "++"
                    add(t, "arithmetic", t.col, t.col + 2, new, f"`{t.text}` -> `{new}`")
        elif t.kind == "number" and not t.colour:
            for new in _number_mutants(t.text):
                add(t, "constant", t.col, t.col + len(t.text), new, f"`{t.text}` -> `{new}`")
        elif t.kind == "ident" and t.text in ("true", "false"):
            new = "false" if t.text == "true" else "true"
            add(t, "constant", t.col, t.col + len(t.text), new, f"`{t.text}` -> `{new}`")
        elif t.kind == "ident" and t.text in ("if", "while"):
            nxt = tokens[k + 1] if k + 1 < len(tokens) else None
            if nxt is None or nxt.text != "(":
                continue  # `if constexpr`
            close = _matching(tokens, k + 1)
            if close < 0 or tokens[close].line != t.line:
                continue
            cond = tokens[k + 2 : close]
            if not cond or any(c.text in (";", "auto", "=", "{") for c in cond):
                continue  # an init-statement or a declaration in the condition
            a, b = nxt.col + 1, tokens[close].col
            add(t, "negation", a, b, "!(" + line[a:b] + ")", f"`{t.text} (c)` -> `{t.text} (!(c))`")

    for stmt, last_in_if in call_sites:
        body, is_if_body = stmt, False
        while body and body[0].text == "else":
            body = body[1:]
        if len(body) > 1 and body[0].text in ("if", "while") and body[1].text == "(":
            close = _matching(body, 1)
            if close < 0 or close + 1 >= len(body):
                continue
            body, is_if_body = body[close + 1 :], body[0].text == "if"
        if len(body) < 2 or body[0].decl or body[0].line != body[-1].line:
            continue
        line = lines[body[0].line]
        if line[: body[0].col].strip() not in ("", ")") and not is_if_body:
            continue  # not the line's only statement
        inner = body[:-1]
        start, end = body[0].col, body[-1].col + 1
        if inner[0].text in ("return", "co_return", "break", "continue") and (is_if_body or last_in_if):
            add(body[0], "drop return", start, end, "{}", f"`{inner[0].text} ...;` -> `{{}}`")
        elif _is_call(inner):
            what = inner[0].text if inner[0].text != "co_await" else "co_await " + inner[1].text
            add(body[0], "drop call", start, end, "{}", f"dropped `{what}(...)`")
    out.sort(key=Mutant.key)
    return out
