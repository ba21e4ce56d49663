#!/usr/bin/env python3
"""Rules of scripts/check-coroutines, on a table of co_await expressions."""

import importlib.machinery
import importlib.util
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
_loader = importlib.machinery.SourceFileLoader("check_coroutines",
                                                str(ROOT / "scripts/check-coroutines"))
_spec = importlib.util.spec_from_loader("check_coroutines", _loader)
check = importlib.util.module_from_spec(_spec)
_loader.exec_module(check)


class CoAwaitRules(unittest.TestCase):
    # (statement, refused)
    CASES = [
        ("co_await wait;", False),
        ("co_await std::move(loading);", False),
        ("co_await engine::WaitForSeconds(ignoreCollisionTime);", False),
        ("co_await engine::WaitForSeconds(delay * 0.5f);", False),
        ("co_await NextFrame();", False),
        ("co_await engine::WaitUntil([step] { return step->done; });", True),
        ("co_await WaitUntil([] { return true; });", True),
        ("co_await LoadSceneWithProgress(std::move(scene), {panel, bar});", True),
        ("co_await Child(\"name\");", True),
    ]

    def test_table(self):
        for statement, refused in self.CASES:
            with self.subTest(statement=statement):
                self.assertEqual(bool(check.check_text(statement)), refused)

    def test_lines_span_statements_and_skip_comments(self):
        text = ("// co_await WaitUntil([x] {});\n"
                "Routine R() {\n"
                "    co_await engine::WaitUntil([this] {\n"
                "        return done;\n"
                "    });\n"
                "    auto ChildAwaiter operator co_await() && { return {}; }\n"
                "}\n")
        self.assertEqual([line for line, _ in check.check_text(text)], [3])


if __name__ == "__main__":
    unittest.main()
