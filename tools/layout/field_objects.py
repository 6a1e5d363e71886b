"""Object templates of the play field's decoration: the backdrop, the mascot
and the bubble layer (written by play_layout.py).

Children are found by position: the backdrop's picture is child 0 and the
rainbow child 1; the mascot's plus sign is child 0 and its minus sign child 1.
"""


def background():
    def picture(name, sprite, size, pos=(0, 0), active=True):
        n = {"name": name, "pos": [pos[0], pos[1], 0],
             "components": [{"type": "Rect", "size": list(size)},
                            {"type": "Image", "sprite": sprite, "raycast": False}]}
        if not active:
            n["active"] = False
        return n
    # Drawn by the field camera behind every sprite; the picture keeps its
    # 9:16 shape (narrow screens crop its sides).
    return {"name": "Background",
            "components": [{"type": "Canvas", "reference": [1080, 1920], "match": 1, "order": -100, "camera": True},
                           {"type": "Background"}],
            "children": [
                picture("BG_Image", "Image/Background/BackgroundImage#BackgroundImage_0", (1080, 1920)),
                picture("Rainbow", "Image/Background/Rainbow", (1000, 520), (0, 380)),
            ]}


def tavrino():
    def sign(name, sprite):
        return {"name": name, "pos": [0.45, 0.9, 0], "active": False,
                "components": [{"type": "SpriteRenderer", "sprite": sprite, "size": [0.56, 0.525], "order": 6}]}
    moods = ["Success", "Fail", "Burning"]
    transitions = []
    for m in moods:
        transitions.append({"from": "Any", "to": m, "conditions": ["is" + m]})
        transitions.append({"from": m, "to": "Idle", "conditions": ["!is" + m]})
    # The mood clips move the body about its own origin, so the body is a child.
    return {"name": "Tavrino", "pos": [-3.3, -3.75, 0],
            "components": [{"type": "CharacterTavrino"}],
            "children": [
                sign("Plus", "Image/Character/HeartPlus"),
                sign("Minus", "Image/Character/HeartMinus"),
                {"name": "Body",
                 "components": [
                     {"type": "SpriteRenderer", "sprite": "Image/Character/Tavrino_Idle", "size": [1.45, 1.45], "order": 2},
                     {"type": "Animator",
                      "parameters": {"is" + m: "bool" for m in moods},
                      "default": "Idle",
                      "states": {s: {"clip": None, "loop": True} for s in ["Idle"] + moods},
                      "transitions": transitions,
                      "overrides": "Animation/Tavrino/Moods"}]},
            ]}


def bubble_particle():
    # A few soft bubbles drifting up over the field, behind every board (a
    # second-row board draws down to order -7).
    spots = [(-2.2, -3.0), (-0.9, -4.2), (0.6, -3.6), (1.9, -4.6), (2.5, -2.4), (-1.6, -1.8)]
    bubbles = []
    for i, (x, y) in enumerate(spots):
        length = 4.0
        bubbles.append({"name": "Bubble%d" % i, "pos": [x, y, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "Image/Background/ParticleTexture", "size": [0.35, 0.35], "order": -8},
            {"type": "Animator", "default": "Drift", "states": {"Drift": {"loop": True, "clip": {
                "length": length, "loop": True, "tracks": [
                    {"property": "position", "keys": [[0, x, y], [length, x + 0.3, y + 3.5]]},
                    {"property": "alpha", "keys": [[0, 0], [0.5, 0.8], [length - 0.5, 0.6], [length, 0]]}]}}},
             "speed": 1.0 + 0.1 * i}]})
    return {"name": "Play_Bubble_Particle", "components": [], "children": bubbles}


def files(out):
    return {
        out + "/Object/Background.json": background(),
        out + "/Object/Tavrino.json": tavrino(),
        out + "/Object/Play_Bubble_Particle.json": bubble_particle(),
    }
