"""Input as WebDriver describes it, the same for its classic HTTP form and
for BiDi: a pointer that moves and presses, a keyboard that presses keys.
The browser turns these into real input events, as from a person."""

# The key names used by the tests and the code points WebDriver gives them.
NAMED_KEYS = {
    "Enter": "\ue007", "Shift": "\ue008", "Escape": "\ue00c", "Tab": "\ue004",
    "End": "\ue010", "Home": "\ue011", "ArrowLeft": "\ue012", "ArrowUp": "\ue013",
    "ArrowRight": "\ue014", "ArrowDown": "\ue015", "Backspace": "\ue003", "Delete": "\ue017",
}


def pointer_move(x, y, origin="viewport"):
    return {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": round(x), "y": round(y), "origin": origin}]}


def pointer_click(x, y, origin="viewport"):
    source = pointer_move(x, y, origin)
    source["actions"] += [{"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
    return source


def _key(value):
    return NAMED_KEYS.get(value, value)


def key_press(key, shift=False):
    steps = [{"type": "keyDown", "value": _key(key)}, {"type": "keyUp", "value": _key(key)}]
    if shift:
        steps = ([{"type": "keyDown", "value": NAMED_KEYS["Shift"]}] + steps
                 + [{"type": "keyUp", "value": NAMED_KEYS["Shift"]}])
    return {"type": "key", "id": "keyboard", "actions": steps}


def key_text(text):
    steps = []
    for character in text:
        steps += [{"type": "keyDown", "value": character}, {"type": "keyUp", "value": character}]
    return {"type": "key", "id": "keyboard", "actions": steps}
