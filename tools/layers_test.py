#!/usr/bin/env python3
"""Tests of the layer check on small hand-made trees:  python3 tools/layers_test.py"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402


def tree(files):
    """A temporary src/ holding {path: text}; returns its directory object."""
    d = tempfile.TemporaryDirectory()
    for path, text in files.items():
        full = os.path.join(d.name, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return d


def problems(files):
    with tree(files) as d:
        return layers.check(d)[0]


class LayerCheckTest(unittest.TestCase):
    def test_a_tree_that_includes_downward_passes(self):
        self.assertEqual(problems({
            "platform/core/A.h": "#pragma once\n",
            "platform/core/B.h": '#include "platform/core/A.h"\n',
            "core/C.h": '#include "platform/core/B.h"\n',
            "factory/D.cpp": '#include "core/C.h"\n#include <vector>\n',
            "content/E.cpp": '#include "factory/D.cpp"\n',
            "app/F.cpp": '#include "content/E.cpp"\n',
        }), [])

    def test_an_upward_include_names_the_file_and_line(self):
        found = problems({
            "platform/core/A.h": "#pragma once\n\n#include \"core/C.h\"\n",
            "core/C.h": "#pragma once\n",
        })
        self.assertEqual(len(found), 1)
        self.assertIn("src/platform/core/A.h:3", found[0])
        self.assertIn("a layer above it", found[0])

    def test_view_may_not_include_the_game(self):
        found = problems({"view/W.cpp": '#include "core/C.h"\n', "core/C.h": "\n"})
        self.assertEqual(len(found), 1)

    def test_a_loop_between_game_folders_is_one_problem_naming_both_edges(self):
        found = problems({
            "core/A.h": '#include "factory/B.h"\n',
            "factory/B.h": '#include "core/X.h"\n',
            "core/X.h": '#include "core/A.h"\n',
        })
        self.assertEqual(len(found), 1)
        self.assertIn("loop between core, factory", found[0])
        self.assertIn("core -> factory (src/core/A.h:1)", found[0])

    def test_a_loop_through_a_header_that_includes_nothing_of_ours_does_not_count(self):
        self.assertEqual(problems({
            "platform/core/Component.h": '#include "platform/sequence/Sequence.h"\n',
            "platform/sequence/Sequence.h": '#include "platform/core/Assert.h"\n',
            "platform/core/Assert.h": "#include <cstdio>\n",
        }), [])

    def test_a_loop_between_engine_modules_is_found(self):
        found = problems({
            "platform/core/World.h": '#include "platform/store/S.h"\n',
            "platform/store/S.cpp": '#include "platform/core/World.h"\n',
            "platform/store/S.h": '#include "platform/store/T.h"\n',
            "platform/store/T.h": "\n",
        })
        self.assertEqual(len(found), 1)
        self.assertIn("platform/core, platform/store", found[0])

    def test_third_party_headers_stay_behind_their_module(self):
        found = problems({
            "platform/physics/P.cpp": "#include <btBulletDynamicsCommon.h>\n",
            "platform/render/R.cpp": "#include <btBulletDynamicsCommon.h>\n#include <sqlite3.h>\n",
            "view/V.cpp": "#include <SDL.h>\n#include <imgui.h>\n",
            "app/A.cpp": "#include <GL/gl.h>\n",
        })
        self.assertEqual(sorted(p.split(":")[0] for p in found),
                         ["src/app/A.cpp", "src/platform/render/R.cpp", "src/platform/render/R.cpp"])

    def test_an_include_of_no_file_is_reported(self):
        found = problems({"core/A.h": '#include "core/Gone.h"\n'})
        self.assertEqual(len(found), 1)
        self.assertIn("no file of src/", found[0])


if __name__ == "__main__":
    unittest.main()
