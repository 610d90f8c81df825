"""Unit tests of tools/check_layers.py on small made-up source trees, one
refused arrow at a time, and the arrows it must let through."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_layers as checker  # noqa: E402

# The engine's node classes, as the checker reads them.
ENGINE = {
    "engine/scene/Node.h": "namespace engine { class Node : public Ref {}; }",
    "engine/scene/Layer.h": '#include "engine/scene/Node.h"\nnamespace engine { class Layer : public Node {}; }',
    "engine/base/Ref.h": "namespace engine { class Ref {}; }",
}

# A small game: a record, a widget base through a template, a popup, a
# header that only forwards to the popup, and the notification node.
GAME = {
    "state/SharedData.h": '#include "city/Terrain.h"\nclass SharedData {};',
    "state/SharedData.cpp": '#include "state/SharedData.h"\n',
    "state/QMNotification.h": '#include "engine/scene/Node.h"\nclass QMNotification : public engine::Node {};',
    "city/Terrain.h": '#include "state/Serializable.h"\nclass Terrain : public Serializable {};',
    "state/Serializable.h": "class Serializable {};",
    "ui/Receiver.h": "template <typename Base, typename Self> class Receiver : public Base {};",
    "ui/PopupBase.h": ('#include "ui/Receiver.h"\n#include "engine/scene/Layer.h"\n'
                       "class PopupBase final : public Receiver<engine::Layer, PopupBase> {};"),
    "city/BuildMenu.h": '#include "ui/PopupBase.h"\nclass BuildMenu : public PopupBase {\n};',
    "city/BuildScreens.h": '#include "city/BuildMenu.h"\nnamespace BuildScreens { void open(); }',
    "city/PlacementRules.cpp": '#include "city/Terrain.h"\n#include "state/SharedData.h"\n',
    "ui/Widget.cpp": '#include "ui/PopupBase.h"\n#include "state/SharedData.h"\n',
}


class CheckLayersTest(unittest.TestCase):
    def problems(self, **extra):
        """The checker's findings on the small game with files added (name
        with "__" for "/" and "_" + "h"/"cpp" for the suffix)."""
        files = dict(GAME)
        for key, text in extra.items():
            folder, name = key.split("__")
            stem, suffix = name.rsplit("_", 1)
            files["%s/%s.%s" % (folder, stem, suffix)] = text
        with tempfile.TemporaryDirectory() as root:
            for tree, sources in (("engine", {k[len("engine/"):]: v for k, v in ENGINE.items()}), ("Classes", files)):
                for path, text in sources.items():
                    full = os.path.join(root, tree, path)
                    os.makedirs(os.path.dirname(full), exist_ok=True)
                    with open(full, "w") as f:
                        f.write(text)
            return checker.check(root)

    def test_the_small_game_keeps_its_layers(self):
        # Records from the subsystems, the notification node and ui/ on the
        # model are all allowed.
        self.assertEqual(self.problems(), [])

    def test_refused_arrows_are_each_reported_at_their_line(self):
        cases = [
            ("state__Save_cpp", '#include "state/SharedData.h"\n#include "ui/PopupBase.h"\n',
             'Classes/state/Save.cpp:2: state/ includes "ui/PopupBase.h"'),
            ("state__Save_cpp", '#include "shell/MainGameLayer.h"\n', 'state/ includes "shell/MainGameLayer.h"'),
            ("state__Nodes_cpp", '#include "engine/render/Sprite.h"\n', 'state/ includes "engine/render/Sprite.h"'),
            ("state__Nodes_cpp", '#include "engine/actions/MoveBy.h"\n', 'state/ includes "engine/actions/MoveBy.h"'),
            ("state__Nodes_cpp", '#include "engine/scene/Layer.h"\n', 'state/ includes "engine/scene/Layer.h"'),
            # A popup reached through a header that only forwards to it.
            ("state__Map_cpp", '#include "city/BuildScreens.h"\n',
             "state/ includes the screen BuildMenu (city/BuildScreens.h -> city/BuildMenu.h)"),
            ("ui__Table_cpp", '#include "city/Terrain.h"\n', 'Classes/ui/Table.cpp:1: ui/ includes "city/Terrain.h"'),
            ("ui__Table_h", '#include "clones/Human.h"\n', 'ui/ includes "clones/Human.h"'),
            ("ui__Table_h", '#include "shell/TouchRules.h"\n', 'ui/ includes "shell/TouchRules.h"'),
            ("city__TouchRules_h", '#include "city/BuildScreens.h"\n',
             "a rule file includes the screen BuildMenu (city/BuildScreens.h -> city/BuildMenu.h)"),
            ("shell__LoopRules_cpp", '\n\n#include "ui/PopupBase.h"\n',
             "Classes/shell/LoopRules.cpp:3: a rule file includes the screen PopupBase (ui/PopupBase.h)"),
        ]
        for key, text, expected in cases:
            with self.subTest(key=key, text=text):
                found = self.problems(**{key: text})
                self.assertEqual(len(found), 1, found)
                self.assertIn(expected, found[0])

    def test_allowed_arrows_are_not_reported(self):
        cases = [
            # Comments and system headers are no arrows.
            ("state__Save_cpp", '// #include "ui/PopupBase.h"\n/* #include "shell/X.h" */\n#include <vector>\n'),
            # The node QMNotification is and the Director are the model's.
            ("state__Alerts_cpp", '#include "state/QMNotification.h"\n#include "engine/scene/Director.h"\n'),
            # Screens may include screens; the subsystems may include ui/.
            ("city__BuildInfo_cpp", '#include "ui/PopupBase.h"\n#include "shell/MainGameLayer.h"\n'),
            # A file whose name merely contains "Rules" is not a rule file.
            ("city__RulesMenu_cpp", '#include "city/BuildMenu.h"\n'),
            # ui/ reaches the model and may reach records through it.
            ("ui__Banner_cpp", '#include "state/SharedData.h"\n#include "progression/Missions.h"\n'),
        ]
        for key, text in cases:
            with self.subTest(key=key, text=text):
                self.assertEqual(self.problems(**{key: text}), [])

    def test_the_exit_status_tells_a_broken_layering(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "Classes", "ui"))
            with open(os.path.join(root, "Classes", "ui", "A.cpp"), "w") as f:
                f.write('#include "shell/B.h"\n')
            self.assertEqual(checker.main(["check_layers.py", root]), 1)
            os.remove(os.path.join(root, "Classes", "ui", "A.cpp"))
            self.assertEqual(checker.main(["check_layers.py", root]), 0)
            self.assertEqual(checker.main(["check_layers.py", os.path.join(root, "missing")]), 2)


if __name__ == "__main__":
    unittest.main()
