#!/usr/bin/env python3
"""Writes the three device levels into data/scenes/:
python3 tools/levels/make_device_levels.py

Each starts with a run up to a jump zone (the stage's zone is 10..13.5 m
from its start) on a block whose top is y = 0. Crane Swing (level_7): a
32 m gap no charge clears to a dock 16 m lower, under a crane whose jib the
hook reaches in flight; the rope wraps round the jib's lower corner and the
swing carries the figure over the dock to the flag.
Billboard Drop (level_9): from a billboard top down to a roof 55 m lower;
the landing kills unless the canopy slowed it, and the street before the
roof sends back. Antenna Climb (level_14): a
mast whose flag is 20 m up; the pit at its foot sends back."""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def ground(name, x0, x1, top, depth=10.0):
    w, h = x1 - x0, depth
    return {
        "template": "LevelObjects/Ground", "name": name,
        "position": [round((x0 + x1) / 2, 3), round(top - h / 2, 3), 0],
        "components": [{"type": "SpriteRenderer", "size": [w, h]}, {"type": "BoxCollider", "size": [w, h, 1]}],
    }


def back_to_start(name, x0, x1, y):
    # A wide trigger that puts the player back on the first stage (at the origin).
    cx, cy = (x0 + x1) / 2, y
    return {
        "template": "LevelObjects/RunStageEnterTrigger", "name": name, "position": [cx, cy, 0],
        "components": [
            {"type": "BoxCollider", "center": [0, 2.0, 0], "size": [x1 - x0, 4, 1]},
            {"type": "RunStageEnterTrigger", "targetStage": "Level/Stages/RunStart"},
        ],
        "overrides": {"Anchor": {"position": [-cx, -cy, 0]}},
    }


def flag(x, y, center, size):
    return {"template": "LevelObjects/GameFlag", "name": "Finish", "position": [x, y, 0],
            "components": [{"type": "BoxCollider", "center": center, "size": size}]}


def level(grounds, pits, finish):
    return {"objects": [
        {"name": "SceneEntryPoint", "components": [{"type": "SceneEntryPoint"}]},
        {"name": "GameMode", "components": [{"type": "GM_Game", "gameModeType": 3}]},
        {"template": "CampaignLevel", "name": "Level",
         "components": [{"type": "LevelController", "initializationStage": {"stageController": "Level/Stages/RunStart"}}],
         "children": [
             {"name": "Stages", "children": [
                 {"template": "LevelObjects/RunStage", "name": "RunStart", "position": [0, 0, 0],
                  "components": [{"type": "RunStageController", "stageName": "Start", "stageReplayMode": 1}]}]},
             {"name": "Ground", "children": grounds},
             {"name": "Transitions", "children": pits},
             {"name": "Flags", "children": [finish]},
         ]},
    ]}


def crane_swing():
    grounds = [
        ground("Start", -8, 16, 0),
        ground("Dock", 48, 90, -16),
        # The crane: its beam high over the gap and the jib block at its end,
        # whose lower corner the swinging rope wraps round.
        ground("Beam", 18, 48, 10, 1),
        ground("Jib", 44, 47, 9, 5),
    ]
    pits = [back_to_start("GapReturn", 16, 48, -34)]
    return level(grounds, pits, flag(69, -16, [0, 4, 0], [42, 8, 1]))


def billboard_drop():
    grounds = [
        ground("Billboard", -8, 16, 0, 4),
        ground("BillboardPost", 4, 6, -4, 40),
        ground("Roof", 25, 200, -55),
        ground("Street", -20, 200, -90),
    ]
    pits = [back_to_start("StreetReturn", -20, 25, -90)]
    return level(grounds, pits, flag(30, -55, [82, 0.6, 0], [170, 1.2, 1]))


def antenna_climb():
    grounds = [
        ground("Start", -8, 16, 0),
        ground("Mast", 40, 42, 22, 44),
        ground("MastTop", 34, 42, 20, 1),
    ]
    pits = [back_to_start("FootReturn", 16, 60, -22)]
    return level(grounds, pits, flag(37, 20, [0, 2.5, 0], [12, 7, 1]))


def main():
    for scene, build in (("level_7", crane_swing), ("level_9", billboard_drop), ("level_14", antenna_climb)):
        with open(os.path.join(ROOT, "data", "scenes", scene + ".json"), "w") as f:
            json.dump(build(), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
