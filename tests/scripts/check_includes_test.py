#!/usr/bin/env python3
"""Rules of scripts/check-includes, on a table of includes and on a small tree."""

import contextlib
import importlib.machinery
import importlib.util
import io
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
_loader = importlib.machinery.SourceFileLoader("check_includes",
                                                str(ROOT / "scripts/check-includes"))
_spec = importlib.util.spec_from_loader("check_includes", _loader)
check = importlib.util.module_from_spec(_spec)
_loader.exec_module(check)


class IncludeRules(unittest.TestCase):
    # (including file, included file, part of the reason or None when allowed), under src/.
    CASES = [
        ("platform/core/World.cpp", "platform/core/GameObject.h", None),
        ("platform/core/World.cpp", "platform/math/Vector3.h", None),
        ("platform/ui/Text.cpp", "platform/render/Graphics.h", None),
        ("platform/ui/Text.cpp", "platform/input/Input.h", None),
        ("platform/PlatformComponents.cpp", "platform/ui/UIComponents.h", None),
        ("platform/math/Mathf.cpp", "platform/core/Debug.h",
         "math may not include the higher layer core"),
        ("platform/core/Engine.cpp", "platform/data/Assets.h", "core may include only: math"),
        ("platform/render/Mesh.cpp", "platform/audio/AudioClip.h",
         "render may not include its peer audio"),
        ("platform/input/Input.cpp", "platform/ui/Canvas.h",
         "input may not include the higher layer ui"),
        ("platform/services/Http.cpp", "platform/PlatformComponents.h", "higher layer (top)"),
        ("platform/data/Prefab.cpp", "race/RaceManager.h",
         "the engine (data) never includes game code"),
        ("race/RaceManager.cpp", "platform/ui/Text.h", None),
        ("vehicle/Wheels.cpp", "race/RaceManager.h", None),
        ("app/GameApp.cpp", "camera/PlayerCamera.h", None),
        ("race/RaceManager.cpp", "vehicle/Wheels.h", "race may include only: the engine"),
        ("camera/PlayerCamera.cpp", "race_ui/RaceUI.h", "camera may not include its peer race_ui"),
        ("control/PlayerControl.cpp", "app/GameApp.h",
         "control may include only: race, vehicle, the engine"),
        ("garage/Shop.cpp", "race/RaceManager.h", "garage/ is not in the layer table"),
        ("race/RaceManager.cpp", "garage/Shop.h", "is in no module of the layer table"),
    ]

    def test_each_include_is_judged_by_the_table(self):
        for source, target, reason in self.CASES:
            with self.subTest(source=source, target=target):
                got = check.check_src_include(source, target)
                if reason is None:
                    self.assertIsNone(got)
                else:
                    self.assertIsNotNone(got)
                    self.assertIn(reason, got)

    def test_peers_never_use_each_other_both_ways(self):
        for user, used in check.PEER_USES:
            self.assertNotIn((used, user), check.PEER_USES)


class TreeRun(unittest.TestCase):
    def run_on(self, files, known=frozenset()):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            for name, text in files.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text)
            saved_argv, saved_known = sys.argv, check.KNOWN_VIOLATIONS
            sys.argv, check.KNOWN_VIOLATIONS = ["check-includes", str(root)], set(known)
            out = io.StringIO()
            try:
                with contextlib.redirect_stdout(out):
                    status = check.main()
            finally:
                sys.argv, check.KNOWN_VIOLATIONS = saved_argv, saved_known
            return status, out.getvalue().splitlines()

    def test_a_clean_tree_passes(self):
        status, lines = self.run_on({
            "src/platform/math/Vector3.h": "#pragma once\n",
            "src/platform/core/Transform.h":
                '#include "platform/math/Vector3.h"\n#include <vector>\n',
            "src/race/RaceManager.h": '#include "platform/core/Transform.h"\n',
            "tools/trackgen/Track.h": '#include "race/RaceManager.h"\n#include "Local.h"\n',
            "tools/trackgen/Local.h": "#pragma once\n",
            "tests/race/RaceManagerTest.cpp":
                '#include "anything/At/All.h"\n#include <SDL.h>\n',
        })
        self.assertEqual(status, 0, lines)

    def test_each_violation_is_one_line_with_file_and_line(self):
        status, lines = self.run_on({
            "src/platform/math/Vector3.h": '#pragma once\n#include "platform/core/Transform.h"\n',
            "src/platform/core/Transform.h": "#pragma once\n",
            "src/vehicle/Wheels.h": '#include <SDL.h>\n#include <btBulletDynamicsCommon.h>\n',
            "tools/trackgen/Track.h": '#include "bikemesh/Bike.h"\n',
            "tools/bikemesh/Bike.h": "#pragma once\n",
        })
        self.assertEqual(status, 1)
        violations = [line for line in lines if not line.startswith("check-includes:")]
        self.assertEqual(len(violations), 4, lines)
        self.assertTrue(violations[0].startswith("src/platform/math/Vector3.h:2: "), violations)
        for start in ("src/vehicle/Wheels.h:1: <SDL.h>", "src/vehicle/Wheels.h:2: <btBullet"):
            self.assertTrue(any(line.startswith(start) for line in violations), violations)
        self.assertTrue(any(line.startswith("tools/trackgen/Track.h:1: ") for line in violations))

    def test_known_exceptions_are_reported_and_stale_ones_fail(self):
        files = {
            "src/race/Rules.h": '#include "control/Law.h"\n',
            "src/control/Law.h": "#pragma once\n",
        }
        known = {("race/Rules.h", "control/Law.h")}
        status, lines = self.run_on(files, known)
        self.assertEqual(status, 0, lines)
        self.assertTrue(any(": known: " in line for line in lines), lines)

        files["src/race/Rules.h"] = "#pragma once\n"
        status, lines = self.run_on(files, known)
        self.assertEqual(status, 1)
        self.assertTrue(any("no longer includes control/Law.h" in line for line in lines), lines)


if __name__ == "__main__":
    unittest.main()
