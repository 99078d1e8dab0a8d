#!/usr/bin/env python3
"""Writes the menu's UI templates (fader, popups, level button) into data/templates/UI.

Run from the source root: tools/menu_ui/make_menu_templates.py
"""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "templates", "UI")
SHEET = "Sprites/ui_tex_0#"


def rect(amin=(0, 0), amax=(1, 1), pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def centred(pos, size):
    return rect((0.5, 0.5), (0.5, 0.5), pos, size)


def node(name, comps, children=None, active=True):
    n = {"name": name, "components": comps}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def image(sprite=None, color="#FFFFFF", sliced=False, raycast=True):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = SHEET + sprite
    if sliced:
        c["imageType"] = 1
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(size, color="#FFFFFF", key=None, align=4, bold=False, best=True, value=None):
    c = {"type": "Text", "fontSize": size, "alignment": align, "color": color, "raycastTarget": False,
         "fontStyle": 1 if bold else 0}
    if best:
        c.update({"resizeTextForBestFit": True, "resizeTextMinSize": 16, "resizeTextMaxSize": size})
    if key:
        c["localizationKey"] = key
    if value is not None:
        c["text"] = value
    return c


def canvas_root(name, order, comps, children):
    return node(name, [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": order},
                       {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1080, 1920],
                        "matchWidthOrHeight": 0.5}] + comps, children)


def label(name, pos, size, fsize, key=None, color="#2B2F38", align=4, value=None, bold=False):
    return node(name, [centred(pos, size), text(fsize, color, key, align, bold, value=value)])


def button(name, pos, size, sprite="btn", color="#FFFFFF", caption_key=None, caption=None, extra=None):
    kids = []
    if caption_key or caption is not None:
        kids.append(node("Text", [rect(size=(-30, -16)), text(44, "#FFFFFF", caption_key, bold=True, value=caption)]))
    return node(name, [centred(pos, size), image(sprite, color, sliced=True), {"type": "Button"}] + (extra or []),
                kids)


def icon_button(name, pos, size, icon, color="#FFFFFF"):
    return node(name, [centred(pos, size), image("circle", color), {"type": "Button"}],
                [node("Icon", [rect(size=(-size[0] * 0.4, -size[1] * 0.4)), image(icon, raycast=False)])])


def toggle(name, y, key):
    return node(name, [centred((0, y), (700, 120)), image("white", "#00000000"),
                       {"type": "Toggle", "graphic": f"Window/{name}/Box/Check"}], [
        node("Box", [centred((-280, 0), (100, 100)), image("panel_dark", sliced=True, raycast=False)],
             [node("Check", [rect(size=(-20, -20)), image("icon_check", "#4CAF50", raycast=False)])]),
        node("Label", [centred((70, 0), (520, 100)), text(44, "#2B2F38", key, align=3)]),
    ])


def popup(name, order, comp, window_size, window_children):
    return canvas_root(name, order, [comp], [
        node("Background", [rect(), image(None, "#0A0C10B0")], active=False),
        node("Window", [centred((0, 0), window_size), image("panel", sliced=True)], window_children, active=False),
    ])


def write(path, obj):
    with open(os.path.join(OUT, path), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def scene_transition():
    return canvas_root("SceneTransition", 1000, [
        {"type": "SceneTransition", "lerpGroup1": "Fader", "raycastTarget": "Fader", "transitionDuration": 0.5}],
        [node("Fader", [rect(), {"type": "CanvasGroup", "alpha": 0}, image(None, "#101218", raycast=False)],
              active=False)])


def settings_window():
    return popup("SettingsWindow", 90, {
        "type": "SettingsUI", "window": "Window", "background": "Background",
        "closeButton": "Window/Close", "vibrationToggle": "Window/Vibration", "bloodToggle": "Window/Blood",
        "stiffnessToggle": "Window/Stiffness"}, (820, 900), [
        label("Title", (0, 340), (700, 110), 60, "ui.settings", bold=True),
        toggle("Vibration", 160, "ui.vibration"),
        toggle("Blood", 0, "ui.blood"),
        toggle("Stiffness", -160, "ui.stiffness"),
        icon_button("Close", (370, 410), (110, 110), "icon_close", "#E5533D"),
    ])


def account_window():
    return popup("AccountWindow", 90, {
        "type": "AccountUI", "window": "Window", "background": "Background", "closeButton": "Window/Close",
        "logedInAsText": "Window/LogedInAs", "usernameText": "Window/Status"}, (820, 700), [
        label("Title", (0, 250), (700, 100), 56, "ui.account", bold=True),
        node("LogedInAs", [centred((0, 110), (700, 140)), text(44, "#2B2F38")]),
        node("Status", [centred((0, -120), (700, 260)), text(40, "#2B2F38", align=3)]),
        icon_button("Close", (370, 310), (110, 110), "icon_close", "#E5533D"),
    ])


def username_window():
    return popup("EnterUsernameWindow", 95, {
        "type": "EnterUsernameWindow", "window": "Window", "background": "Background",
        "usernameInput": "Window/Input", "applyButton": "Window/Apply", "usernameSuccessText": "Window/Result",
        "successColor": "#4CAF50", "failedColor": "#E5533D"}, (860, 700), [
        label("Title", (0, 250), (760, 100), 52, "ui.enter_username", bold=True),
        node("Input", [centred((0, 90), (720, 120)), image("panel_dark", sliced=True),
                       {"type": "InputField", "textComponent": "Window/Input/Text",
                        "placeholder": "Window/Input/Placeholder", "characterLimit": 30}], [
            node("Placeholder", [rect(size=(-40, -10)), text(44, "#FFFFFF80", "ui.username_placeholder", align=3)]),
            node("Text", [rect(size=(-40, -10)), text(44, "#FFFFFF", align=3, best=False)]),
        ]),
        node("Result", [centred((0, -40), (760, 90)), text(36, "#E5533D", value="")]),
        button("Apply", (0, -200), (440, 130), "btn", "#4CAF50", caption_key="ui.apply"),
    ])


def map_editor_window():
    return popup("MapEditorWindow", 92, {
        "type": "MapEditorMenu", "window": "Window", "background": "Background", "closeButton": "Window/Close",
        "createMapButton": "Window/Create", "removeMapButton": "Window/Remove", "editMapButton": "Window/Edit",
        "mapButtonsContainer": "Window/List", "selectionRect": "Window/Highlight",
        "mapButtonTemplate": "@UI/MapButton"}, (960, 1500), [
        label("Title", (0, 650), (800, 110), 60, "ui.map_editor", bold=True),
        node("Highlight", [centred((0, 0), (860, 164)), image("panel", "#F9BF2E", sliced=True, raycast=False)],
             active=False),
        node("List", [rect((0.5, 1), (0.5, 1), (0, -180), (860, 1000)),
                      {"type": "VerticalLayoutGroup", "spacing": 24, "childAlignment": 1,
                       "padding": {"left": 0, "right": 0, "top": 12, "bottom": 12},
                       "childControlWidth": False, "childControlHeight": False,
                       "childForceExpandWidth": False, "childForceExpandHeight": False}]),
        button("Create", (-290, -610), (260, 130), "btn", "#4CAF50", caption_key="ui.create_map"),
        button("Edit", (0, -610), (260, 130), "btn", "#438CE3", caption_key="ui.edit_map"),
        button("Remove", (290, -610), (260, 130), "btn", "#E5533D", caption_key="ui.remove_map"),
        icon_button("Close", (440, 710), (110, 110), "icon_close", "#E5533D"),
    ])


def overlay():
    # A dark box near the top, over the ad placeholder and every canvas.
    return canvas_root("OverlayUI", 32000, [
        {"type": "OverlayUI", "thanksForAdsGroup": "Toast", "thanksForAdsText": "Toast/Text"}], [
        node("Toast", [rect((0.5, 1), (0.5, 1), (0, -260), (960, 300)), {"type": "CanvasGroup", "alpha": 0,
                                                                          "blocksRaycasts": False},
                       {"type": "Image", "color": "#14171FEB", "raycastTarget": False}],
             [node("Text", [rect(size=(-60, -40)), text(44)])]),
    ])


def rate_dialog():
    stars = [node(f"Star{i}", [centred((-260 + 130 * i, 0), (120, 120)), image("icon_star", "#9E9E9E"),
                               {"type": "Button"}]) for i in range(5)]
    return canvas_root("RateDialog", 92, [{
        "type": "RateDialog", "appearAnimationRoot": "Root/Panel", "root": "Root",
        "stars": [f"Root/Panel/Stars/Star{i}" for i in range(5)], "disabledColor": "#9E9E9E",
        "enabledColor": "#FFC107", "starsGroup": "Root/Panel/Stars", "thanksGroup": "Root/Panel/Thanks"}], [
        node("Root", [rect(), {"type": "CanvasGroup", "alpha": 0}, image(None, "#0A0C10B0")], [
            node("Panel", [centred((0, 0), (3600, 2000)), image("panel", sliced=True)], [
                node("Stars", [rect(), {"type": "CanvasGroup"}], stars),
                node("Thanks", [rect(), {"type": "CanvasGroup", "alpha": 0}],
                     [label("Text", (0, 0), (3000, 400), 200, "ui.thanks_for_rating")], active=False),
            ]),
        ], active=False),
    ])


TAGS = [(1, "icon_no_weapon"), (2, "icon_weapon"), (4, "icon_jetpack"), (8, "icon_hook"), (16, "icon_parachute")]


def level_button():
    pips = [node(f"Pip{i}", [centred((-40 + 40 * i, -95), (30, 30)), image("circle", raycast=False)]) for i in range(3)]
    tag_icons = [node(f"Tag{t}", [centred((0, 0), (56, 56)), image("circle", "#2B2F38", raycast=False)], [
        node("Icon", [rect(size=(-14, -14)), image(sprite, raycast=False)]),
        node("Tick", [centred((20, -20), (30, 30)), image("icon_check", "#4CAF50", raycast=False)]),
    ]) for t, sprite in TAGS]
    return node("LevelButton", [centred((0, 0), (300, 360)), image("btn", sliced=True), {"type": "Button"}, {
        "type": "LevelButton", "lockGroup": "Lock", "completedGroup": "Completed", "levelPrice": "Lock/Price",
        "levelName": "Name", "levelIcon": "Icon", "unlockedColor": "#FFFFFF", "lockedColor": "#6B6F78",
        "difficultyImages": [f"Pips/Pip{i}" for i in range(3)],
        "difficultyColors": ["#C9CDD4", "#4CAF50", "#FFC107", "#E5533D"],
        "minDifficultyLevel": 0, "maxDifficultyLevel": 2, "speedrunTime": "Time", "speedrunIcon": "TimeIcon",
        "levelTagIcons": [{"tag": t, "iconRect": f"Tags/Tag{t}", "tick": f"Tags/Tag{t}/Tick"} for t, _ in TAGS],
        "tagsAnchoredPositions": [[-100, 110], [-40, 110], [20, 110], [80, 110], [140, 110]]}], [
        node("Icon", [centred((0, 20), (150, 150)), image("icon_play", "#FFFFFF", raycast=False)]),
        node("Name", [centred((0, -55), (270, 60)), text(34, "#2B2F38", bold=True)]),
        node("Pips", [centred((0, 0), (300, 360))], pips),
        node("TimeIcon", [centred((-85, -140), (36, 36)), image("icon_timer", "#2B2F38", raycast=False)]),
        node("Time", [centred((20, -140), (170, 44)), text(30, "#2B2F38", align=3, value="==/==")]),
        node("Tags", [centred((0, 0), (300, 360))], tag_icons),
        node("Lock", [rect(), image("white", "#0A0C1060", raycast=False)], [
            node("LockIcon", [centred((0, 60), (90, 90)), image("icon_lock", raycast=False)]),
            node("Price", [centred((0, -5), (260, 56)), text(36, "#FFC107", bold=True)]),
        ]),
        node("Completed", [centred((105, 135), (70, 70)), image("circle", "#4CAF50", raycast=False)],
             [node("Tick", [rect(size=(-16, -16)), image("icon_check", raycast=False)])], active=False),
    ])


GROUPS = [("Tutorial", "LevelGroups/tutorial"), ("Streets", "LevelGroups/streets"), ("Rooftops", "LevelGroups/rooftops")]


def menu_levels_canvas():
    tabs, grids, records = [], [], []
    for i, (name, path) in enumerate(GROUPS):
        tabs.append(node(f"Tab{i}", [centred((-310 + 310 * i, 620), (290, 110)), image("tab", "#8C99AD", sliced=True),
                                     {"type": "Button"}], [
            node("Text", [rect(size=(-20, -10)), text(40, "#FFFFFF", key=f"group.{name.lower()}", bold=True,
                                                     value=name)]),
            node("Badge", [centred((125, 45), (64, 64)), image("circle", "#E5533D", raycast=False)],
                 [node("Text", [rect(), text(34, "#FFFFFF", bold=True, best=False, value="0")])], active=False),
        ]))
        grids.append(node(f"Grid{i}", [rect((0, 0), (1, 1), (0, -90), (-40, -400)), {"type": "CanvasGroup"},
                                       {"type": "ScrollRect", "content": f"Root/Panel/Grid{i}/Viewport/Content",
                                        "viewport": f"Root/Panel/Grid{i}/Viewport", "horizontal": False,
                                        "vertical": True, "movementType": 2}], [
            node("Viewport", [rect(), image("white", "#00000001"), {"type": "RectMask2D"}], [
                node("Content", [rect((0, 1), (1, 1), (0, 0), (0, 400), (0.5, 1)), {
                    "type": "GridLayoutGroup", "cellSize": [300, 360], "spacing": [20, 20],
                    "padding": {"left": 0, "right": 0, "top": 20, "bottom": 20}, "childAlignment": 1,
                    "constraint": 1, "constraintCount": 3}]),
            ]),
        ], active=(i == 0)))
        records.append({"group": path, "graphics": [f"Root/Panel/Tab{i}"], "groupRoot": f"Root/Panel/Tab{i}",
                        "buttonsRoot": f"Root/Panel/Grid{i}",
                        "buttonsContentRootT": f"Root/Panel/Grid{i}/Viewport/Content",
                        "buttonsGridLayout": f"Root/Panel/Grid{i}/Viewport/Content",
                        "notificationRectT": f"Root/Panel/Tab{i}/Badge",
                        "notificationText": f"Root/Panel/Tab{i}/Badge/Text"})
    # Under the level hub (50): in a level the pause frame sits over it.
    return canvas_root("MenuLevelsCanvas", 45, [{
        "type": "MenuLevelsCanvas", "menuRoot": "Root", "appearAnimationRoot": "Root/Panel",
        "moneyText": "Root/Panel/Money/Text", "levels": records, "groupEnabledColor": "#FFC107",
        "groupDisabledColor": "#8C99AD", "scrollRects": [f"Root/Panel/Grid{i}" for i in range(len(GROUPS))],
        "buttonTemplate": "@UI/LevelButton", "closeButton": "Root/Panel/Close"}], [
        node("Root", [rect(), {"type": "CanvasGroup", "alpha": 0}, image(None, "#0A0C10C0")], [
            node("Panel", [centred((0, -40), (1020, 1560)), image("panel_dark", sliced=True)], [
                node("Money", [centred((0, 720), (400, 80))], [
                    node("Coin", [centred((-150, 0), (70, 70)), image("icon_coin", raycast=False)]),
                    node("Text", [centred((40, 0), (300, 70)), text(48, "#FFC107", align=3, bold=True)]),
                ]),
                icon_button("Close", (450, 720), (100, 100), "icon_close", "#E5533D"),
            ] + tabs + grids),
        ], active=False),
    ])


def child_names(n):
    return {c["name"] for c in n.get("children", [])}


def prefixed(root, prefix):
    """The same tree with its in-tree paths made absolute under `prefix` (for a scene's top level)."""
    names = child_names(root)

    def fix(v):
        if isinstance(v, str) and v.split("/")[0] in names:
            return prefix + "/" + v
        if isinstance(v, list):
            return [fix(x) for x in v]
        if isinstance(v, dict):
            return {k: fix(x) for k, x in v.items()}
        return v

    def walk(n):
        n = dict(n)
        n["components"] = [{k: (fix(v) if k != "type" else v) for k, v in c.items()} for c in n.get("components", [])]
        if "children" in n:
            n["children"] = [walk(c) for c in n["children"]]
        return n
    out = walk(root)
    out["name"] = prefix
    return out


LINKS = {"socialLink0": "https://example.com/tumbler", "socialLink1": "https://example.org/tumbler",
         "storeDeveloperLink": "https://example.net/developer/tumbler"}


def main_menu_canvas():
    m = "MainMenuCanvas/Root"
    comp = {
        "type": "MainMenuCanvas", "mainMenuRootGO": m, "swipeInput": "MainMenuCanvas",
        "accountUI": "AccountWindow", "enterUsernameWindow": "EnterUsernameWindow",
        "mapEditorMenu": "MapEditorWindow",
        "accountButton": f"{m}/AccountButton", "settingsButton": f"{m}/SettingsButton",
        "videoButton": f"{m}/Links/VideoButton", "socialButton0": f"{m}/Links/SocialButton0",
        "socialButton1": f"{m}/Links/SocialButton1", "campaignModeButton": f"{m}/CampaignButton",
        "miniModeButton": f"{m}/MiniModeButton", "moreGamesButton": f"{m}/Links/MoreGamesButton",
        "mapEditorButton": f"{m}/MapEditorButton", "miniModeComingSoon": f"{m}/MiniModeButton/ComingSoon",
        "faderTemplate": "@UI/SceneTransition", "gameVersionText": f"{m}/Version/Number",
        "gameVersionNameText": f"{m}/Version/Name", "gameVersionUpdateDescrText": f"{m}/Version/Notes",
        "networkStatusText": f"{m}/Status", "globaChatInputField": f"{m}/Chat/Input",
        "sendChatButton": f"{m}/Chat/Send", "globalChatInputFieldPlaceholder": f"{m}/Chat/Input/Placeholder",
        "chatText": f"{m}/Chat/Scroll/Viewport/Content/Text", "chatContentRectT": f"{m}/Chat/Scroll/Viewport/Content",
        "promoteButton": f"{m}/Promo", "promoteGroupRectT": f"{m}/Promo", "promoteGameImg": f"{m}/Promo/Icon",
        "promoteGameText": f"{m}/Promo/Title", "promoteGameTextDescr": f"{m}/Promo/Descr"}
    comp.update(LINKS)
    chat = node("Chat", [rect((0, 0), (1, 0), (0, 40), (-60, 560), (0.5, 0)), image("panel_dark", "#FFFFFFD0", sliced=True)], [
        node("Scroll", [rect((0, 0), (1, 1), (0, 50), (-40, -140)), {
            "type": "ScrollRect", "content": f"{m}/Chat/Scroll/Viewport/Content", "viewport": f"{m}/Chat/Scroll/Viewport",
            "horizontal": False, "vertical": True, "movementType": 2}], [
            node("Viewport", [rect(), image("white", "#00000001"), {"type": "RectMask2D"}], [
                node("Content", [rect((0, 0), (1, 0), (0, 0), (0, 50), (0.5, 0))], [
                    node("Text", [rect((0, 0), (1, 1), (0, 0), (-30, -20)), {
                        "type": "Text", "fontSize": 30, "alignment": 6, "color": "#FFFFFF", "raycastTarget": False,
                        "verticalOverflow": 1}]),
                ]),
            ]),
        ]),
        node("Input", [rect((0, 0), (1, 0), (-80, 20), (-220, 90), (0.5, 0)), image("panel", sliced=True),
                       {"type": "InputField", "textComponent": f"{m}/Chat/Input/Text",
                        "placeholder": f"{m}/Chat/Input/Placeholder", "characterLimit": 150}], [
            node("Placeholder", [rect(size=(-40, -10)), text(32, "#2B2F3880", align=3, best=False)]),
            node("Text", [rect(size=(-40, -10)), text(32, "#2B2F38", align=3, best=False)]),
        ]),
        node("Send", [rect((1, 0), (1, 0), (-90, 20), (150, 90), (0.5, 0)), image("btn_blue", sliced=True),
                      {"type": "Button"}], [node("Icon", [rect(size=(-90, -40)), image("icon_play", raycast=False)])]),
    ])
    links = node("Links", [centred((0, -260), (900, 150))], [
        icon_button("SocialButton0", (-330, 0), (130, 130), "icon_star", "#438CE3"),
        icon_button("SocialButton1", (-170, 0), (130, 130), "icon_star", "#2B6CB0"),
        node("VideoButton", [centred((20, 0), (150, 150)), image("circle", "#E5533D"), {"type": "Button"}, {
            "type": "SocialMediaDisappearButton", "aniamtedRectT": f"{m}/Links/VideoButton",
            "rewardText": f"{m}/Links/VideoButton/Reward", "openLink": "https://example.com/tumbler/videos?subscribe=1",
            "storedEntryKey": "social_0", "dialogWindowTextLocKey": "THANKS_FOR_FOLLOWING_ME", "coinsReward": 5000}], [
            node("Icon", [rect(size=(-70, -70)), image("icon_play", raycast=False)]),
            node("Reward", [centred((0, -95), (200, 50)), text(34, "#FFC107", bold=True)]),
        ]),
        icon_button("MoreGamesButton", (210, 0), (130, 130), "icon_play", "#4CAF50"),
    ])
    root = node("Root", [rect()], [
        node("Title", [centred((0, 700), (900, 200)), text(130, "#FFFFFF", bold=True, value="TUMBLER")]),
        node("Status", [centred((0, 880), (900, 60)), {"type": "Text", "fontSize": 30, "alignment": 4,
                                                      "color": "#FFFFFF", "raycastTarget": False,
                                                      "supportRichText": False}]),
        button("CampaignButton", (0, 420), (620, 170), "btn_green", caption_key="ui.campaign"),
        node("MiniModeButton", [centred((0, 220), (560, 140)), image("btn_blue", sliced=True), {"type": "Button"}], [
            node("Text", [rect(size=(-30, -16)), text(44, "#FFFFFF", "ui.mini_mode", bold=True)]),
            node("ComingSoon", [centred((220, 60), (300, 70)), {"type": "CanvasGroup", "alpha": 0},
                                image("btn_red", sliced=True, raycast=False)],
                 [node("Text", [rect(size=(-20, -10)), text(32, "#FFFFFF", "ui.coming_soon", bold=True)])],
                 active=False),
        ]),
        button("MapEditorButton", (0, 50), (560, 140), "btn", "#8C99AD", caption_key="ui.map_editor"),
        links,
        icon_button("AccountButton", (310, 860), (110, 110), "icon_star", "#438CE3"),
        icon_button("SettingsButton", (440, 860), (110, 110), "icon_settings", "#8C99AD"),
        node("Version", [rect((0, 1), (0, 1), (30, -40), (520, 200), (0, 1))], [
            node("Number", [rect((0, 1), (1, 1), (0, 0), (0, 40), (0.5, 1)), text(28, "#FFFFFFC0", align=0, best=False)]),
            node("Name", [rect((0, 1), (1, 1), (0, -40), (0, 40), (0.5, 1)), text(28, "#FFFFFFC0", align=0, best=False)]),
            node("Notes", [rect((0, 1), (1, 1), (0, -80), (0, 120), (0.5, 1)), text(24, "#FFFFFFA0", align=0, best=False)]),
        ]),
        node("Promo", [centred((330, -470), (340, 170)), image("panel", sliced=True), {"type": "Button"}], [
            node("Icon", [centred((-100, 0), (120, 120)), {"type": "RawImage", "raycastTarget": False}]),
            node("Title", [centred((60, 35), (200, 60)), text(30, "#2B2F38", bold=True)]),
            node("Descr", [centred((60, -35), (200, 70)), text(22, "#2B2F38")]),
        ], active=False),
        chat,
    ], active=False)
    return canvas_root("MainMenuCanvas", 10, [comp, {"type": "SwipeInput", "minSwipeLength": 120}], [root])


def main_menu_scene():
    path = os.path.join(os.path.dirname(__file__), "..", "..", "data", "scenes", "main_menu.json")
    with open(path) as f:
        scene = json.load(f)
    keep = [o for o in scene["objects"] if o["name"] not in
            ("MainMenuCanvas", "Logo", "AccountWindow", "EnterUsernameWindow", "RateDialog", "MapEditorWindow")]
    keep += [main_menu_canvas(), prefixed(account_window(), "AccountWindow"),
             prefixed(username_window(), "EnterUsernameWindow"), prefixed(rate_dialog(), "RateDialog"),
             prefixed(map_editor_window(), "MapEditorWindow")]
    scene["objects"] = keep
    with open(path, "w") as f:
        json.dump(scene, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    write("SceneTransition.json", scene_transition())
    write("SettingsWindow.json", settings_window())
    write("AccountWindow.json", account_window())
    write("EnterUsernameWindow.json", username_window())
    write("OverlayUI.json", overlay())
    write("RateDialog.json", rate_dialog())
    write("LevelButton.json", level_button())
    write("MenuLevelsCanvas.json", menu_levels_canvas())
    main_menu_scene()
