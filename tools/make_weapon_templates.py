#!/usr/bin/env python3
"""Writes the five weapon templates and the rocket into data/templates/Weapons/:
python3 tools/make_weapon_templates.py

Each weapon's three placements are worked out here as the weapon's own
anchor recording does it in the game: the weapon posed about the arms IK
root (offset, no turn), each hand anchor the hand's point minus the root,
turned from +x onto that direction. The recoil pose pulls the weapon back
and tips the muzzle up."""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "templates", "Weapons")

# Layers (data/layers.json): 0 Default, 2 Ignore Raycast, 8 stickman, 9 stickman-enemy,
# 11 grabable, 12 ground, 13 ground-dynamic, 14 vehicle.
PLAYER_SHOT_MASK = (1 << 0) | (1 << 9) | (1 << 11) | (1 << 12) | (1 << 13) | (1 << 14)


def zquat(deg):
    h = math.radians(deg) / 2
    return [0, 0, round(math.sin(h), 6), round(math.cos(h), 6)]


def rot(deg, p):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c)


def placement(offset, turn, hands):
    anchors = []
    for unit, hand in (("rarmIK", hands[0]), ("larmIK", hands[1])):
        hx, hy = rot(turn, hand)
        px, py = offset[0] + hx, offset[1] + hy
        anchors.append({"ikUnitName": unit, "armsIKLocalPosition": [round(px, 5), round(py, 5), 0],
                        "armsIKLocalRotation": zquat(math.degrees(math.atan2(py, px)))})
    return {"ikAnchors": anchors, "weaponLocalPositionOffset": [round(offset[0], 5), round(offset[1], 5), 0],
            "weaponLocalRotationOffset": zquat(turn)}


def trail(name, width=0.03, color=(1, 0.9, 0.5, 1)):
    return {"name": name, "active": False, "components": [
        {"type": "LineRenderer", "useWorldSpace": True, "positions": [[0, 0, 0], [0, 0, 0]], "startWidth": width,
         "endWidth": width * 0.5, "colorGradient": ["#%02X%02X%02X%02X" % tuple(int(c * 255) for c in color)] * 2,
         "sortingOrder": 3}]}


def weapon(name, cls, sprite, length, sprite_x, muzzle, hands, fields, children=(), kick=(-0.06, 0.01, 6)):
    offset = (0.2, -0.1)
    default = placement(offset, 0, hands)
    kickback = placement((offset[0] + kick[0], offset[1] + kick[1]), kick[2], hands)
    comp = {"type": cls, "weaponName": name, "weaponT": ".", "shootPoint": "Muzzle", "rArmAnchor": "RHand",
            "lArmAnchor": "LHand", "defaultPlacement": default, "kickbackPlacement": kickback,
            "currentPlacement": default, "kickBackDuration": 0.005, "previewPosition": [0.05, 0.05],
            "previewRotation": -60, "previewScale": 0.8}
    comp.update(fields)
    kids = [{"name": "Sprite", "position": [sprite_x, 0, 0],
             "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Weapons/" + sprite, "sortingOrder": 1}]},
            {"name": "Muzzle", "position": [muzzle[0], muzzle[1], 0], "children": [
                {"name": "Flash", "active": False}]},
            {"name": "RHand", "position": [hands[0][0], hands[0][1], 0]},
            {"name": "LHand", "position": [hands[1][0], hands[1][1], 0]}]
    kids += list(children)
    return {"name": name.capitalize(), "layer": "Ignore Raycast", "components": [comp], "children": kids}


def shot_fields(sound, **kw):
    f = {"shootMask": PLAYER_SHOT_MASK, "shotSoundName": sound, "reloadSoundName": "rifle_reload",
         "noAmmoSoundName": "dry_fire"}
    f.update(kw)
    return f


def main():
    os.makedirs(OUT, exist_ok=True)
    out = {}
    out["Rifle"] = weapon("rifle", "RifleWeapon", "Rifle", 0.9, 0.2, (0.65, 0.02), ((0.0, -0.05), (0.3, -0.03)),
                          dict(shot_fields("rifle_shot", bulletLine="Trail"), maxAmmoCount=10, totalAmmoCount=30,
                               ammoCount=10, shootDelay=0.08, reloadDelay=0.15, kickBackForce=20, damage=35,
                               shotDistance=20),
                          [trail("Trail")])
    out["Shotgun"] = weapon("shotgun", "ShotgunWeapon", "Shotgun", 0.8, 0.15, (0.55, 0.03),
                            ((0.0, -0.05), (0.28, -0.04)),
                            dict(shot_fields("shotgun_shot", bulletLines=["Trail0", "Trail1", "Trail2", "Trail3"]),
                                 maxAmmoCount=4, totalAmmoCount=12, ammoCount=4, shootDelay=0.15, reloadDelay=0.25,
                                 damage=80,
                                 kickBackForce=30, bulletsSplitCount=4, shootArcAngle=10,
                                 maxPlayerKickbackVelocity=10),
                            [trail("Trail%d" % i) for i in range(4)])
    sniper_kids = [trail("Trail", 0.02, (1, 1, 1, 1)),
                   {"name": "Laser", "position": [0.8, 0.05, 0], "components": [
                       {"type": "LineRenderer", "useWorldSpace": True, "positions": [[0, 0, 0], [0, 0, 0]],
                        "startWidth": 0.012, "endWidth": 0.012, "colorGradient": ["#FF2020C0", "#FF202060"],
                        "sortingOrder": 2},
                       {"type": "LaserSight", "layerMask": PLAYER_SHOT_MASK | (1 << 8), "line": "Laser", "t": "Laser",
                        "maxDistance": 50}]}]
    out["Sniper"] = weapon("sniper", "SniperRifleWeapon", "Sniper", 1.2, 0.3, (0.9, 0.0), ((0.0, -0.05), (0.35, -0.03)),
                           dict(shot_fields("sniper_shot", bulletLine="Trail"), maxAmmoCount=5, totalAmmoCount=10,
                                ammoCount=5, shootDelay=0.2, reloadDelay=0.3, kickBackForce=10, penetration=3,
                                penetrationLayers=[{"layerName": "ground-dynamic", "maxThickness": 0.3},
                                                   {"layerName": "ground", "maxThickness": 0.25},
                                                   {"layerName": "stickman-enemy", "maxThickness": 0.4}],
                                defaultMaxThickness=0.2, shotDamageVelocity=40),
                           sniper_kids)
    out["Bazooka"] = weapon("bazooka", "BazookaWeapon", "Bazooka", 1.1, 0.15, (0.7, 0.0), ((0.0, -0.08), (0.35, -0.08)),
                            dict(shot_fields("bazooka_shot", bulletTemplate="@Weapons/Rocket"), maxAmmoCount=1,
                                 totalAmmoCount=3, ammoCount=1, shootDelay=0.3, reloadDelay=0.4, kickBackForce=10),
                            kick=(-0.1, 0.0, 4))
    fire = {"name": "Fire", "position": [1.4, 0, 0], "layer": "Ignore Raycast", "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [1.6, 0.5, 2]},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "FireArea", "fireForce": 2, "canBurnPlayer": False}],
        "children": [{"name": "Flames", "position": [-0.75, 0, 0], "rotation": [0, 0, -90], "components": [
            {"type": "ParticleSystem", "loop": True, "playOnAwake": True, "startLifetime": 0.35, "startSpeed": 5,
             "startSize": 0.3, "startColor": [1, 0.6, 0.15, 0.9], "randomness": 0.4, "gravityModifier": -0.1,
             "maxParticles": 80, "rateOverTime": 90, "shapeAngle": 10, "shapeRadius": 0.05,
             "useColorOverLifetime": True, "colorOverLifetime": ["#FFE070F0", "#FF501890", "#40201000"],
             "sortingOrder": 6}]}]}
    out["Flamethrower"] = weapon("flamethrower", "FlamethrowerWeapon", "Flamethrower", 0.9, 0.2, (0.65, 0.0),
                                 ((0.0, -0.06), (0.3, -0.05)),
                                 dict(maxAmmoCount=200, totalAmmoCount=0, ammoCount=200, shootDelay=0.05,
                                      reloadDelay=1, kickBackForce=1, fireArea="Fire", fireParticles=["Fire/Flames"],
                                      fireSound="."),
                                 [fire])
    out["Flamethrower"]["components"].insert(0, {
        "type": "AudioSource", "clip": "sounds/flamethrower_loop", "loop": True, "playOnAwake": True, "volume": 0.3,
        "mute": True, "spatialBlend": 0})
    out["Rocket"] = {"name": "Rocket", "layer": "bullet", "components": [
        {"type": "BazookaBullet", "explosionDamage": 80, "explosionForce": 14, "explosionRadius": 3,
         "explosionChainRadius": 3, "explosionUpwardsModifier": 0.5,
         "explosionMask": (1 << 0) | (1 << 8) | (1 << 9) | (1 << 11) | (1 << 13), "explosionBlockMask": 1 << 12,
         "checkDst": 0.35, "collisionMask": PLAYER_SHOT_MASK, "currentLinearSpeed": 14, "angleSpeed": 1,
         "directionChangeTime": 0.15, "directionMaxChangeAngle": 25, "smoke": "Smoke"}],
        "children": [
            {"name": "Sprite", "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Weapons/Rocket",
                                                "sortingOrder": 6}]},
            {"name": "Smoke", "position": [-0.15, 0, 0], "rotation": [0, 0, 90], "components": [
                {"type": "ParticleSystem", "loop": True, "playOnAwake": True, "startLifetime": 0.8, "startSpeed": 0.4,
                 "startSize": 0.25, "startColor": [0.8, 0.8, 0.8, 0.7], "randomness": 0.4, "maxParticles": 80,
                 "rateOverTime": 50, "shapeAngle": 15, "simulationSpace": 1, "useColorOverLifetime": True,
                 "colorOverLifetime": ["#D0D0D0B0", "#80808000"], "sortingOrder": 5}]}]}
    for name, t in out.items():
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(t, f, indent=1)
            f.write("\n")
    print("wrote %d templates to %s" % (len(out), OUT))


if __name__ == "__main__":
    main()
