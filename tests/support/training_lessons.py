"""The training's twelve lessons as a player finishes them, said once for every test
that plays them: the headless driver's (e2e_training.py) and the page's
(web_training.py), each pressing the steps with the buttons of its device."""

# What finishes each lesson: ("sel", plan) selects the aircraft flying the plan,
# ("say", plan) asks it for a report, ("still",) ticks until the scope stops for the
# player, ("tick", n) runs the scope; the rest are the shift's own buttons.
LESSONS = {
    1: [("sel", "LA")],
    2: [("cancel",), ("sel", "AD")],
    3: [("cancel",), ("sel", "LA"), ("right",), ("issue",)],
    4: [("sel", "LA"), ("down",), ("issue",)],
    5: [("sel", "LA"), ("left",), ("up",), ("issue",)],
    6: [("sel", "AD"), ("up",), ("up",), ("up",), ("issue",), ("still",), ("sel", "AD"), ("cancel",), ("tick", 600)],
    7: [("sel", "LA"), ("down",), ("down",), ("down",), ("issue",), ("tick", 300)],
    8: [("still",), ("sel", "BA"), ("right",), ("right",), ("issue",), ("tick", 200)],
    9: [("sel", "LA")] + [("right",)] * 9 + [("issue",), ("tick", 300)],
    10: [("say", "LA"), ("still",), ("issue",)],
    11: [("sel", "BA"), ("down",), ("issue",), ("tick", 400)],
    12: [("pause",), ("down",), ("issue",)],
}

# A pad's way from the title to the training on a page or a game that does not offer
# it: south leaves the title, south again shows the main menu's cursor, down to the
# last line (exit, whatever the lines above it), up to the training's line, south.
PAD_TO_TRAINING = ["south", "south"] + ["down"] * 12 + ["up", "south"]

# What the main menu says once the last lesson is done.
DONE_NOTICE = "training done: 1-5 starts a career"

# The words the lessons' texts must use for a device, and the keyboard's words they
# must not.
DEVICE_WORDS = {
    "taps": (["TAP", "OK"], ["ENTER", "TYPE", "F1"]),
    "pad": (["LB", "RB", "SOUTH", "WEST", "START"], ["ENTER", "ESC", "TYPE"]),
}


def wrong_words(device, texts):
    """What the texts get wrong for the device: the words they never say and the
    keyboard's words they do say (both empty when right)."""
    words, foreign = DEVICE_WORDS[device]
    said = set(" ".join(texts).replace(",", " ").replace(".", " ").replace(":", " ").split())
    return sorted(set(words) - said), sorted(said & set(foreign))
