#!/usr/bin/env python3
"""Tests of the mutation generator (tools/mutgen.py) on small hand-written sources."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import mutgen  # noqa: E402


def edits(src: str) -> set[tuple[int, str]]:
    """(line, mutated line) of every mutant of src."""
    return {(m.line, m.mutant) for m in mutgen.generate("src/x.cpp", src)}


class GeneratorTest(unittest.TestCase):
    def test_operators_boundaries_and_logic(self):
        got = edits("int F(int a, int b) {\n  if (a < b && b >= 3) return a + b;\n  return a * b;\n}\n")
        for want in [
            "if (a <= b && b >= 3) return a + b;", "if (a > b && b >= 3) return a + b;",
            "if (a < b && b > 3) return a + b;", "if (a < b && b <= 3) return a + b;",
            "if (a < b || b >= 3) return a + b;", "if (a < b && b >= 3) return a - b;",
            "if (a < b && b >= 4) return a + b;", "if (a < b && b >= 2) return a + b;",
            "if (!(a < b && b >= 3)) return a + b;", "if (a < b && b >= 3) {}",
        ]:
            self.assertIn((2, want), got)
        self.assertIn((3, "return a / b;"), got)

    def test_comments_strings_and_preprocessor_are_left_alone(self):
        src = ('#define LIMIT (1 + 2)\n'
               '#if A > 1\n'
               '#endif\n'
               'void F() {\n'
               '  // a < b + 1\n'
               '  Log("a < b + 1 == 2");  /* x == 2 */\n'
               "  char c = '+';\n"
               '  const char* r = R"(a < 1)";\n'
               '}\n')
        got = edits(src)
        self.assertFalse([e for e in got if e[0] <= 3], got)
        self.assertEqual({e for e in got if e[0] == 6}, {(6, "{}  /* x == 2 */")})
        self.assertFalse([e for e in got if e[0] in (5, 7, 8)], got)

    def test_templates_pointers_and_declarations_are_not_operators(self):
        src = ("std::vector<int> Make(int n = 3);\n"
               "template <class T>\n"
               "struct Box {\n"
               "  std::array<float, 4> v;\n"
               "  int* p = nullptr;\n"
               "};\n"
               "bool operator<(const Box& a, const Box& b);\n"
               "struct I { virtual void Step(int n = 2) = 0; };\n"
               "void G(Ref<Box> b, int&& x) {\n"
               "  Ref<Box> copy(b);\n"
               "  float Box::Size(float scale = 1.5f) const;\n"
               "  static_cast<int>(x);\n"
               "}\n")
        self.assertEqual(edits(src), set())

    def test_a_member_default_and_a_constant_are_mutated(self):
        got = edits("struct S {\n  int level = 5;\n  static constexpr float kGap = 0.5f;\n};\n")
        self.assertIn((2, "int level = 6;"), got)
        self.assertIn((2, "int level = 4;"), got)
        self.assertIn((3, "static constexpr float kGap = 1.5f;"), got)
        self.assertIn((3, "static constexpr float kGap = (-0.5f);"), got)

    def test_dropped_calls_and_returns(self):
        src = ("void F(Thing& t) {\n"
               "  t.Move(1);\n"
               "  world().Destroy(t, 14);\n"
               "  int x = t.Count();\n"
               "  if (x)\n"
               "    return;\n"
               "  for (int i = 0; i < x; ++i) {\n"
               "    if (i == 2) continue;\n"
               "  }\n"
               "  co_await Wait(3);\n"
               "  FY_ASSERT(x > 0, \"message\");\n"
               "}\n")
        got = edits(src)
        for line in (2, 3, 6, 10):
            self.assertIn((line, "{}"), got)
        self.assertIn((8, "if (i == 2) {}"), got)
        self.assertNotIn((4, "{}"), got)
        self.assertFalse([e for e in got if e[0] == 11], "assertions are skipped")

    def test_colour_literals_and_enumerators_are_skipped(self):
        src = ("enum class K { A = 1, B = 2 };\nvoid F() { Paint(Color{0.5f, 1, 1, 1}, 3); }\n"
               "void G() { Ink(IM_COL32(24, 28, 40, 235)); }\n")
        got = edits(src)
        self.assertFalse([e for e in got if e[0] == 1], got)
        self.assertIn((2, "void F() { Paint(Color{0.5f, 1, 1, 1}, 4); }"), got)
        self.assertNotIn((2, "void F() { Paint(Color{1.5f, 1, 1, 1}, 3); }"), got)
        self.assertFalse([e for e in got if e[0] == 3], got)

    def test_only_the_changed_lines(self):
        src = "int F(int a) {\n  return a + 1;\n}\nint G(int a) {\n  return a - 1;\n}\n"
        got = {m.line for m in mutgen.generate("src/x.cpp", src, {5})}
        self.assertEqual(got, {5})

    def test_numbers_keep_their_kind(self):
        self.assertEqual(mutgen._number_mutants("2.0f"), ["3.0f", "1.0f"])
        self.assertEqual(mutgen._number_mutants("0x10u"), ["0x11u", "0xfu"])
        self.assertEqual(mutgen._number_mutants("0"), ["1", "(-1)"])
        self.assertEqual(mutgen._number_mutants("1'000"), ["1001", "999"])
        self.assertEqual(mutgen._number_mutants("0u"), ["1u"])


if __name__ == "__main__":
    unittest.main()
