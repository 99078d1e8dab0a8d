#!/usr/bin/env python3
"""Writes the map editor scene, the user-map play scene and the editor's
button templates:
  data/scenes/map_editor.json, data/scenes/map_play.json,
  data/templates/UI/MapObjectButton.json, data/templates/UI/MapButton.json
Layout is for the 1080x1920 reference canvas."""
import json
import os
import sys

SHEET = "Sprites/ui_tex_0#"


def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def image(sprite, color=None, sliced=False, raycast=True):
    c = {"type": "Image", "sprite": SHEET + sprite}
    if sliced:
        c["imageType"] = 1
    if color:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    return c


def icon_child(sprite, size=96, name="Icon"):
    return {"name": name, "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (size, size)),
                                          image(sprite, raycast=False)]}


def button(name, at, size, sprite, icon, anchor=(0.5, 0.5), active=True, extra=None, icon_size=96):
    comps = [rect(anchor, anchor, at, size), image(sprite, sliced=True), {"type": "Button"}]
    if extra:
        comps.append(extra)
    o = {"name": name, "components": comps, "children": [icon_child(icon, icon_size)]}
    if not active:
        o["active"] = False
    return o


def canvas(name, order, comps, children):
    return {"name": name, "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": order},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
    ] + comps, "children": children}


def editor_scene():
    tools = []
    kinds = [("Hand", 1, "icon_hand"), ("Select", 2, "icon_select"), ("Move", 3, "icon_move"),
             ("Rotate", 4, "icon_rotate"), ("Build", 5, "icon_build")]
    for i, (name, tool, icon) in enumerate(kinds):
        path = "EditorCanvas/Tools/" + name + "Tool"
        tools.append(button(name + "Tool", (0, -80 - i * 170), (150, 150), "btn_blue", icon, anchor=(0.5, 1),
                            extra={"type": "ToolButton", "rectT": path, "toolType": tool, "icon": path + "/Icon",
                                   "button": path}))
    top = [
        button("ExitButton", (90, -90), (140, 140), "btn_red", "icon_back", anchor=(0, 1)),
        button("SaveButton", (250, -90), (140, 140), "btn", "icon_save", anchor=(0, 1)),
        button("UndoButton", (410, -90), (140, 140), "btn", "icon_undo", anchor=(0, 1)),
        button("RedoButton", (570, -90), (140, 140), "btn", "icon_redo", anchor=(0, 1)),
        button("RemoveButton", (730, -90), (140, 140), "btn_red", "icon_remove", anchor=(0, 1)),
        button("CopyButton", (890, -90), (140, 140), "btn", "icon_copy", anchor=(0, 1)),
    ]
    for b in top[1:]:
        for c in b["children"]:
            c["components"][1]["color"] = "#2B2F38"
    spawn = button("SpawnButton", (-110, 320), (180, 180), "btn", "icon_plus", anchor=(1, 0), icon_size=110)
    spawn["children"][0]["components"][1]["color"] = "#2B2F38"
    ui_root = "EditorCanvas/"
    ui = canvas("EditorCanvas", 10, [{
        "type": "MapEditorUI",
        "saveButton": ui_root + "TopBar/SaveButton", "exitButton": ui_root + "TopBar/ExitButton",
        "playButton": ui_root + "PlayButton", "undoButton": ui_root + "TopBar/UndoButton",
        "redoButton": ui_root + "TopBar/RedoButton", "removeObjectButton": ui_root + "TopBar/RemoveButton",
        "copyObjectButton": ui_root + "TopBar/CopyButton", "spawnMenuButton": ui_root + "SpawnButton",
        "spawnMenuButtonIcon": ui_root + "SpawnButton/Icon", "spawnPanelRootT": ui_root + "SpawnPanel",
        "spawnButtonsContainerT": ui_root + "SpawnPanel/Buttons",
        "mapObjectButtonTemplate": "@UI/MapObjectButton",
        "closeSpawnPanelButton": ui_root + "SpawnPanel/CloseButton", "toolsContainerT": ui_root + "Tools"}], [
        {"name": "TopBar", "components": [rect((0, 1), (1, 1), (0, 0), (0, 180), (0.5, 1)),
                                          image("panel_dark", "#1A1E26D8", sliced=True)], "children": top},
        {"name": "Tools", "components": [rect((0, 1), (0, 1), (100, -200), (180, 880), (0.5, 1)),
                                         image("panel_dark", "#1A1E26C0", sliced=True)], "children": tools},
        button("PlayButton", (-110, 110), (180, 180), "btn_green", "icon_play", anchor=(1, 0), icon_size=110),
        spawn,
        {"name": "SpawnPanel", "active": False,
         "components": [rect((0, 0), (1, 0), (0, 0), (0, 300), (0.5, 0)), image("panel_dark", "#1A1E26F0", sliced=True)],
         "children": [
             {"name": "Buttons", "components": [
                 rect((0, 0), (1, 1), (-60, 0), (-160, -40)),
                 {"type": "GridLayoutGroup", "cellSize": [150, 150], "spacing": [24, 24], "childAlignment": 3,
                  "constraint": 2, "constraintCount": 1,
                  "padding": {"left": 24, "right": 24, "top": 10, "bottom": 10}}]},
             button("CloseButton", (-80, -80), (110, 110), "btn_red", "icon_close", anchor=(1, 1), icon_size=64),
         ]},
    ])
    objects = [
        {"name": "SceneEntryPoint", "components": [{"type": "SceneEntryPoint"}]},
        {"name": "GameMode", "components": [{"type": "GM_Editor", "gameModeType": 2, "editor": "MapEditor"}]},
        {"name": "Editor Camera", "tag": "MainCamera", "position": [6, 2, -10], "components": [
            {"type": "Camera", "orthographicSize": 12, "backgroundColor": "#24324A"},
            {"type": "MapEditorCamera", "camera": "Editor Camera", "config": {"zoomSpeed": 0.3, "minMaxCamSize": [3, 40]},
             "worldGrid": "Editor Camera/Grid"}],
         "children": [{"name": "Grid", "position": [0, 0, 10], "components": [
             {"type": "WorldGrid", "targetCamera": "Editor Camera", "gridScale": 2,
              "lineColor": [1, 1, 1, 0.16]}]}]},
        {"name": "Map", "components": [{"type": "Map", "factory": "Map"}, {"type": "MapFactory"}]},
        {"name": "MapEditor", "components": [
            {"type": "MapEditor", "gridSize": 2, "map": "Map", "camera": "Editor Camera", "ui": "EditorCanvas",
             "grid": "Editor Camera/Grid", "selectionArea": "SelectionArea", "selectionRect": "SelectionRect"}]},
        {"name": "SelectionArea", "active": False, "components": [
            {"type": "SpriteRenderer", "sprite": SHEET + "white", "drawMode": 1, "size": [0, 0],
             "color": [0.45, 0.75, 1.0, 0.3], "sortingOrder": 500}]},
        {"name": "SelectionRect", "active": False, "components": [
            {"type": "LineRenderer", "loop": True}, {"type": "SelectionRect", "lineRend": "SelectionRect"}]},
        # Where the play scene starts the player: the start stage's run-up
        # platform and its launch zone, to build beyond.
        {"name": "PlayStart", "children": [
            {"name": "Platform", "position": [5, -1, 0], "components": [
                {"type": "SpriteRenderer", "sprite": "Sprites/LevelObjects/Ledge", "drawMode": 2, "size": [18, 2],
                 "color": [1, 1, 1, 0.55], "sortingOrder": -5}]},
            {"name": "Player", "position": [0, 0.9, 0], "scale": [0.6, 0.9, 1], "components": [
                {"type": "SpriteRenderer", "sprite": "Sprites/LevelObjects/FlagPole", "color": [1, 0.85, 0.3, 0.8],
                 "sortingOrder": -4}]},
            {"name": "LaunchZone", "position": [11.75, 0.5, 0], "components": [
                {"type": "SpriteRenderer", "sprite": SHEET + "white", "drawMode": 1, "size": [3.5, 1],
                 "color": [1, 0.85, 0.3, 0.35], "sortingOrder": -4}]}]},
        ui,
    ]
    return {"objects": objects}


def play_scene():
    level = {"template": "CampaignLevel", "name": "Level",
             "components": [{"type": "LevelController", "initializationStage": {"stageController": "Level/Stages/RunStart"}}],
             "children": [
                 {"name": "Stages", "children": [
                     {"template": "LevelObjects/RunStage", "name": "RunStart", "position": [0, 0, 0],
                      "components": [{"type": "RunStageController", "stageName": "Start", "stageReplayMode": 1}]}]},
                 {"name": "Ground", "children": [
                     {"template": "LevelObjects/Ground", "name": "StartPlatform", "position": [5, -1, 0],
                      "components": [{"type": "SpriteRenderer", "size": [18, 2]}, {"type": "BoxCollider", "size": [18, 2, 1]}]}]},
                 # A fall below the user's area sends the player back to the start.
                 {"name": "Transitions", "children": [
                     {"template": "LevelObjects/RunStageEnterTrigger", "name": "FallReturn", "position": [40, -60, 0],
                      "components": [{"type": "BoxCollider", "center": [0, 0, 0], "size": [400, 20, 1]},
                                     {"type": "RunStageEnterTrigger", "targetStage": "Level/Stages/RunStart"}],
                      "overrides": {"Anchor": {"position": [-40, 60, 0]}}}]},
             ]}
    return {"objects": [
        {"name": "SceneEntryPoint", "components": [{"type": "SceneEntryPoint"}]},
        {"name": "GameMode", "components": [{"type": "GM_Map", "gameModeType": 4, "map": "Map"}]},
        {"name": "Map", "components": [{"type": "Map", "factory": "Map"}, {"type": "MapFactory"}]},
        level,
    ]}


def object_button():
    return {"name": "MapObjectButton", "components": [
        rect((0.5, 0.5), (0.5, 0.5), (0, 0), (150, 150)), image("btn", "#384050", sliced=True), {"type": "Button"},
        {"type": "MapObjectButton", "background": ".", "icon": "Icon", "selectedColor": "#F9BF2E",
         "unselectedColor": "#384050"}],
        "children": [{"name": "Icon", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110)),
                                                     {"type": "Image", "raycastTarget": False, "preserveAspect": True}]}]}


def map_button():
    return {"name": "MapButton", "components": [
        rect((0.5, 1), (0.5, 1), (0, 0), (820, 140)), image("btn", sliced=True), {"type": "Button"},
        {"type": "MapButton", "rectT": ".", "mapNameText": "Name", "mapIconImg": "Icon"}],
        "children": [
            {"name": "Icon", "active": False, "components": [rect((0, 0.5), (0, 0.5), (80, 0), (100, 100)),
                                                             image("icon_map", "#2B2F38", raycast=False)]},
            {"name": "Name", "components": [rect((0, 0), (1, 1), (0, 4), (-80, -20)),
                                            {"type": "Text", "fontSize": 48, "fontStyle": 1, "alignment": 4,
                                             "color": "#2B2F38", "resizeTextForBestFit": True,
                                             "resizeTextMinSize": 20, "resizeTextMaxSize": 48,
                                             "raycastTarget": False}]}]}


def write(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "data"
    write(os.path.join(root, "scenes", "map_editor.json"), editor_scene())
    write(os.path.join(root, "scenes", "map_play.json"), play_scene())
    write(os.path.join(root, "templates", "UI", "MapObjectButton.json"), object_button())
    write(os.path.join(root, "templates", "UI", "MapButton.json"), map_button())


if __name__ == "__main__":
    main()
