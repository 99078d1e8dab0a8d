#!/usr/bin/env python3
"""Writes the shop screens under the level hub: the outfit, device and stunt
shops (data/templates/UI/OutfitShop.json, DeviceShop.json, StuntShop.json,
StuntListButton.json). The outfit catalogue comes from the outfit tool.

Run from the source root: tools/shop_ui/make_shop_templates.py

Each shop is a canvas of its own drawn by its own camera, so its preview
stickman (on the "preview" layer, far from the level) is drawn over it by a
second camera. Units are the hub's: 540 x 960.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "menu_ui"))
sys.path.insert(0, os.path.join(HERE, "..", "textures"))
from make_menu_templates import centred, image, node, rect, text  # noqa: E402
import make_outfits  # noqa: E402

OUT = os.path.join(HERE, "..", "..", "data", "templates", "UI")
PREVIEW_LAYER = 17
BG = "#25324A"
INK = "#2B2F38"
GOLD = "#FFC233"


def lbl(name, pos, size, fsize, value=None, key=None, color="#FFFFFF", align=4, bold=False):
    return node(name, [centred(pos, size), text(fsize, color, key, align, bold, best=False, value=value)])


def btn(name, pos, size, sprite="btn_green", caption=None, key=None, extra=None, children=None, color="#FFFFFF"):
    kids = list(children or [])
    if caption is not None or key:
        kids.insert(0, node("Text", [rect(size=(-16, -8)), text(26, "#FFFFFF", key, bold=True, best=False, value=caption)]))
    return node(name, [centred(pos, size), image(sprite, color, sliced=True), {"type": "Button"}] + (extra or []), kids)


def top_bar(title_key, close_target, close_op):
    return [
        node("TopBar", [rect((0, 1), (1, 1), (0, -45), (0, 90)), image("white", "#1B2536")]),
        lbl("Title", (0, 435), (300, 60), 34, key=title_key, bold=True),
        node("Money", [centred((180, 435), (170, 50)), image("panel_dark", sliced=True, raycast=False)],
             [node("Coin", [centred((-62, 0), (36, 36)), image("icon_coin", raycast=False)]),
              node("Text", [centred((18, 0), (120, 44)), text(24, GOLD, None, 4, True, best=False, value="0 $")])]),
        node("Close", [centred((-228, 435), (64, 64)), image("circle", "#E5533D"), {"type": "Button"}],
             [node("Icon", [rect(size=(-26, -26)), image("icon_close", raycast=False)])]),
    ]


def shop_cameras(x, y, size, shop_depth):
    return [
        node("CanvasCamera", [{"type": "Camera", "orthographicSize": 5, "depth": shop_depth, "cullingMask": 0,
                               "clearFlags": 3, "enabled": False}]),
        node("PreviewCamera", [{"type": "Camera", "orthographicSize": size, "depth": shop_depth + 1,
                                "cullingMask": 1 << PREVIEW_LAYER, "clearFlags": 3, "enabled": False}],
             position=(x, y, -10)),
    ]


def with_pos(n, pos):
    n["position"] = list(pos)
    return n


_node = node


def node(name, comps, children=None, active=True, position=None, layer=None):  # noqa: F811
    n = _node(name, comps, children, active)
    if position is not None:
        n["position"] = list(position)
    if layer is not None:
        n["layer"] = layer
    return n


# ---------------------------------------------------------------- outfits

TYPE_SCALE = {"Helmet": (1.3, -20), "Chest": (0.62, -40), "Arms": (0.6, -30), "Foots": (0.45, -45)}
TAB_KEYS = ["Helmets", "Chests", "Arms", "Legs"]
PROP_NAMES = ["bulletProtection", "protection", "weight", "agility"]
PROP_LABELS = ["Bullets", "Hits", "Weight", "Agility"]


def outfit_card(t, i, item, type_name):
    item_id = t * 100 + i
    # Paths in a template start at its root.
    p = f"Canvas/Root/Grid/Group_{t}/Content/Item_{item_id}"
    col, row = i % 3, i // 3
    pos = (-170 + col * 170, 65 - row * 130)
    scale, dy = TYPE_SCALE[type_name]
    kids = [
        node("ItemIconHolder", [centred((0, 10 + dy), (10, 10)), {"type": "Image", "color": "#FFFFFF00", "raycastTarget": False}]),
        node("LockIcon", [centred((58, 38), (34, 34)), image("icon_lock", "#3A3F4B", raycast=False)]),
        node("PriceText", [centred((0, -44), (150, 30)), text(22, INK, None, 4, True, best=False, value="")]),
        node("AdPurchase", [centred((0, -44), (150, 30))], [
            node("Icon", [centred((-26, 0), (28, 28)), image("icon_play", "#E5533D", raycast=False)]),
            node("Count", [centred((14, 0), (60, 30)), text(22, INK, None, 4, True, best=False, value="0")])]),
        node("ItemEquipedIcon", [centred((-58, 38), (34, 34)), image("circle", "#4CAF50", raycast=False)],
             [node("Image", [rect(size=(-10, -10)), image("icon_check", raycast=False)])]),
    ]
    kids[0]["scale"] = [scale / 720, scale / 720, 1]
    if i == 0:
        kids.insert(1, lbl("None", (0, 10), (140, 40), 22, value="-", color="#8A8F99"))
    return node(f"Item_{item_id}", [
        centred(pos, (160, 120)), image("panel", sliced=True), {"type": "Button"},
        {"type": "OutfitItemButton", "manager": ".", "itemID": item_id, "backgroundImage": p,
         "lockImage": p + "/LockIcon", "equipedImage": p + "/ItemEquipedIcon", "itemPriceText": p + "/PriceText",
         "adPurhcaseGroup": p + "/AdPurchase", "moneyPurchaseGroup": p + "/PriceText",
         "adsCountText": p + "/AdPurchase/Count", "currentEditorSortPosition": i}], kids), scale


def outfit_shop(catalogue):
    items = []
    groups = []
    for t, kind in enumerate(catalogue):
        type_name = kind["typeName"]
        data = [{"outfitItemName": "Nothing", "outfitItemID": t * 100, "price": 0, "adsAmount": 0, "state": 1,
                 "purchaseType": 0, "properties": [{"name": n, "value": 0} for n in PROP_NAMES]}]
        for i, it in enumerate(kind["items"]):
            ptype, price, ads = it["shop"]
            data.append({"outfitItemName": it["name"], "outfitItemID": t * 100 + i + 1, "price": price,
                         "adsAmount": ads, "state": 0, "purchaseType": ptype, "outfitTemplate": "@" + it["template"],
                         "properties": [{"name": n, "value": v} for n, v in zip(PROP_NAMES, it["properties"])]})
        items.append({"typeName": type_name, "typeID": t, "equipedItemID": t * 100, "selectedItemID": t * 100,
                      "itemsData": data})
        cards = []
        for i in range(len(data)):
            card, scale = outfit_card(t, i, data[i], type_name)
            cards.append(card)
        frame = node("SelectionFrame", [centred((0, 0), (172, 132)), image("panel", GOLD, sliced=True, raycast=False)])
        content = node("Content", [rect((0, 1), (1, 1), (0, 0), (0, 280), (0.5, 1))], [frame] + cards)
        groups.append(node(f"Group_{t}", [rect(), {"type": "ScrollRect", "content": f"Canvas/Root/Grid/Group_{t}/Content",
                                                     "horizontal": False,
                                                     "vertical": True}], [content], active=(t == 0)))
    tabs = []
    for t, key in enumerate(TAB_KEYS):
        tabs.append(node(f"Tab_{t}", [centred((-195 + t * 130, -165), (124, 50)), image("tab", "#BFC4D1", sliced=True),
                                      {"type": "Button"}],
                         [node("Text", [rect(), text(22, INK, None, 4, True, best=False, value=key)])]))
    totals = []
    for k, (pn, pl) in enumerate(zip(PROP_NAMES, PROP_LABELS)):
        y = 345 - k * 44
        totals.append(node(f"Total_{pn}", [centred((165, y), (150, 36)),
                                            {"type": "OutfitBarPropertyDisplayer", "propertyName": pn,
                                             "propertyValueRect": f"Canvas/Root/Total_{pn}/Bar/Fill", "mode": 1,
                                             "separationsAmount": 10}], [
            lbl("Label", (0, 10), (150, 18), 15, value=pl, color="#C9D1E0"),
            node("Bar", [centred((0, -8), (140, 12)), image("white", "#0F1624", raycast=False)],
                 [node("Fill", [rect((0, 0), (0, 1), (0, 0), (140, 0), (0, 0.5)), image("white", GOLD, raycast=False)])]),
        ]))
    props = []
    for k, (pn, pl) in enumerate(zip(PROP_NAMES, PROP_LABELS)):
        x = -195 + k * 130
        props.append(node(f"Prop_{pn}", [centred((x, -122), (124, 30)),
                                          {"type": "OutfitTextPropertyDisplayer", "propertyName": pn,
                                           "propertyValueText": f"Canvas/Root/Prop_{pn}/Value"}], [
            node("Label", [centred((-22, 0), (80, 30)), text(16, "#C9D1E0", None, 5, False, best=False, value=pl)]),
            node("Value", [centred((40, 0), (50, 30)), text(18, "#FFFFFF", None, 3, True, best=False, value="0.00")])]))
    shop_root = "OutfitShop"
    root_kids = [node("Background", [rect(), image("white", BG)]),
                 node("PreviewPanel", [centred((0, 190), (510, 420)), image("panel_dark", "#3C4C6B", sliced=True, raycast=False)]),
                 ] + totals + top_bar("ui.outfits", "../../..", "ActivateOutfitMenu") + [
        lbl("ItemName", (-60, -45), (300, 40), 28, value="", bold=True),
        lbl("ItemPrice", (-60, -80), (300, 32), 24, value="", color=GOLD, bold=True),
        btn("BuyMoney", (165, -62), (170, 60), "btn_green", key="BUY"),
        btn("BuyAd", (165, -62), (170, 60), "btn_blue", children=[
            node("Icon", [centred((-50, 0), (34, 34)), image("icon_play", raycast=False)]),
            node("Count", [centred((20, 0), (90, 44)), text(28, "#FFFFFF", None, 4, True, best=False, value="0")])]),
        btn("Wear", (165, -62), (170, 60), "btn", key="ui.wear", color="#F2A93B"),
    ] + props + tabs + [node("Grid", [rect((0, 0), (1, 0), (0, 150), (0, 290), (0.5, 0.5))], groups)]
    shop = node(shop_root, [rect(), {"type": "OutfitCanvasManager",
        "canvasCamera": "CanvasCamera", "outfitCamera": "PreviewCamera", "closeButton": "Canvas/Root/Close",
        "animationController": "Preview/Stickman", "canvasRoot": "Canvas/Root",
        "itemNameText": "Canvas/Root/ItemName", "itemPriceText": "Canvas/Root/ItemPrice",
        "leftAdsCount": "Canvas/Root/BuyAd/Count", "moneyText": "Canvas/Root/Money/Text",
        "items": items,
        "unlockedItemBuyButton": "Canvas/Root/Wear", "lockedItemBuyButton": "Canvas/Root/BuyMoney",
        "rewardedPurchaseButton": "Canvas/Root/BuyAd",
        "propertyDisplayers": [f"Canvas/Root/Prop_{p}" for p in PROP_NAMES],
        "totalPropertyDisplayers": [f"Canvas/Root/Total_{p}" for p in PROP_NAMES],
        "selectionFrames": [f"Canvas/Root/Grid/Group_{t}/Content/SelectionFrame" for t in range(len(items))],
        "scrollRects": [f"Canvas/Root/Grid/Group_{t}" for t in range(len(items))],
        "itemTypeGroups": [f"Canvas/Root/Grid/Group_{t}" for t in range(len(items))],
        "itemTypeSwitches": [f"Canvas/Root/Tab_{t}" for t in range(len(items))],
        "contentHolders": [f"Canvas/Root/Grid/Group_{t}/Content" for t in range(len(items))]}], [
        node("Canvas", [rect(), {"type": "Canvas", "renderMode": 1, "worldCamera": "CanvasCamera", "overrideSorting": True,
                                 "sortingOrder": 10}],
             [node("Root", [rect(), {"type": "CanvasGroup", "alpha": 0}], root_kids, active=False)]),
    ] + shop_cameras(1000, 1000 + 0.05, 2.4, 20) + [
        node("Preview", [], [{"name": "Stickman", "template": "StickmanAnimationSkeleton", "layer": PREVIEW_LAYER}],
             position=(1000, 1000, 0)),
    ])
    return shop


# ---------------------------------------------------------------- devices

DEVICES = [("none", "Nothing", 0, 0, 0, "icon_no_weapon"), ("hook", "Grappling hook", 1, 0, 3, "icon_hook"),
           ("jetpack", "Jetpack", 0, 1500, 0, "icon_jetpack"), ("parachute", "Parachute", 0, 500, 0, "icon_parachute")]


def device_shop():
    units, cards = [], []
    for i, (name, display, ptype, price, ads, icon) in enumerate(DEVICES):
        col, row = i % 2, i // 2
        pos = (-125 + col * 250, 250 - row * 240)
        cp = f"Canvas/Root/Cards/{name}"
        units.append({"equipmentName": name, "equipmentDisplayName": display, "purchaseType": ptype, "price": price,
                      "adsCount": ads, "state": 0, "button": f"Canvas/Root/Cards/{name}"})
        cards.append(node(name, [centred(pos, (230, 220)), image("panel", sliced=True), {"type": "Button"},
                                 {"type": "SpecialEquipmentButton", "equipmentName": name, "equipmentMenu": ".",
                                  "purchaseType": ptype, "selectionFrameAnchor": cp + "/FrameAnchor",
                                  "rewardedPurchaseGroup": cp + "/Ad", "moneyPurchaseGroup": cp + "/Price",
                                  "priceText": cp + "/Price/Text", "leftAdsCountText": cp + "/Ad/Count",
                                  "lockedGroup": cp + "/Lock", "equipedGroup": cp + "/Equiped"}], [
            node("FrameAnchor", [rect()]),
            node("Icon", [centred((0, 30), (110, 110)), image(icon, "#3A3F4B", raycast=False)]),
            lbl("Name", (0, -45), (210, 34), 24, value=display, color=INK, bold=True),
            node("Lock", [centred((85, 80), (40, 40)), image("icon_lock", "#3A3F4B", raycast=False)]),
            node("Equiped", [centred((-85, 80), (40, 40)), image("circle", "#4CAF50", raycast=False)],
                 [node("Image", [rect(size=(-12, -12)), image("icon_check", raycast=False)])]),
            node("Price", [centred((0, -82), (210, 34))], [
                node("Text", [rect(), text(24, "#B8860B", None, 4, True, best=False, value="")])]),
            node("Ad", [centred((0, -82), (210, 34))], [
                node("Icon", [centred((-30, 0), (30, 30)), image("icon_play", "#E5533D", raycast=False)]),
                node("Count", [centred((16, 0), (60, 34)), text(24, INK, None, 4, True, best=False, value="0")])]),
        ]))
    root_kids = [node("Background", [rect(), image("white", BG)])] + top_bar("ui.devices", "../../..", "ActivateSpecialEquipmentMenu") + [
        node("Cards", [rect()], [node("SelectionFrame", [rect(size=(14, 14)), image("panel", GOLD, sliced=True, raycast=False)],
                                      active=False)] + cards),
        lbl("DeviceName", (0, -250), (400, 50), 32, value="", bold=True),
        btn("Purchase", (0, -340), (260, 80), "btn_green", children=[
            node("Money", [rect()], [node("Text", [rect(), text(30, "#FFFFFF", None, 4, True, best=False, value="")])]),
            node("Rewarded", [rect()], [
                node("Icon", [centred((-60, 0), (40, 40)), image("icon_play", raycast=False)]),
                node("Text", [centred((20, 0), (120, 60)), text(30, "#FFFFFF", None, 4, True, best=False, value="0")])]),
        ]),
    ]
    return node("DeviceShop", [rect(), {"type": "SpecialEquipmentMenu", "equipmentUnits": units,
        "canvasRoot": "Canvas/Root", "closeButton": "Canvas/Root/Close", "selectionFrame": "Canvas/Root/Cards/SelectionFrame",
        "moneyText": "Canvas/Root/Money/Text", "equipmentNameText": "Canvas/Root/DeviceName",
        "equipmentPriceText": "Canvas/Root/Purchase/Money/Text", "equipmentLeftAdsText": "Canvas/Root/Purchase/Rewarded/Text",
        "purchaseButton": "Canvas/Root/Purchase", "moneyPurchaseButton": "Canvas/Root/Purchase/Money",
        "rewardedPurchaseButton": "Canvas/Root/Purchase/Rewarded"}], [
        node("Canvas", [rect(), {"type": "Canvas", "overrideSorting": True, "sortingOrder": 10}],
             [node("Root", [rect(), {"type": "CanvasGroup", "alpha": 0}], root_kids, active=False)])])


# ---------------------------------------------------------------- stunts

def stunt_list_button():
    return node("StuntListButton", [rect((0, 1), (0, 1), (0, 0), (250, 84), (0, 1)), image("panel", sliced=True),
                                    {"type": "CanvasGroup"},
                                    {"type": "StuntButton_v2", "stuntNameText": "Name", "stuntPriceText": "Price",
                                     "stuntImage": "Icon", "lockImage": "Lock", "notification": "Badge",
                                     "canvasGroup": "."}], [
        node("Icon", [centred((-88, 0), (60, 80)), image(None, raycast=False)]),
        node("Name", [centred((30, 14), (170, 34)), text(22, INK, None, 3, True, best=False, value="")]),
        node("Price", [centred((30, -16), (170, 30)), text(20, "#B8860B", None, 3, True, best=False, value="")]),
        node("Lock", [centred((100, 20), (30, 30)), image("icon_lock", "#3A3F4B", raycast=False)]),
        node("Badge", [centred((112, 32), (20, 20)), image("circle", "#E5533D", raycast=False)]),
    ])


def stunt_slot(i, y):
    sp = f"Canvas/Root/Slots/Slot_{i}"
    return node(f"Slot_{i}", [centred((135, y), (220, 140)), image("panel", sliced=True),
                               {"type": "StuntSlot", "stuntIcon": sp + "/Icon", "slotPriceText": sp + "/Price",
                                "stuntNameText": sp + "/Name", "lockIcon": sp + "/Lock"}], [
        lbl("Caption", (0, 55), (200, 24), 16, value=f"SLOT {i + 1}", color="#8A8F99", bold=True),
        node("Icon", [centred((-55, -5), (72, 96)), image(None, raycast=False)]),
        node("Name", [centred((40, -5), (120, 40)), text(20, INK, None, 3, True, best=False, value="")]),
        node("Lock", [centred((0, 0), (50, 50)), image("icon_lock", "#3A3F4B", raycast=False)]),
        node("Price", [centred((0, -45), (200, 30)), text(22, "#B8860B", None, 4, True, best=False, value="")]),
    ])


def stunt_shop():
    kids = [node("Background", [rect(), image("white", BG)])] + top_bar("ui.stunts", "../../..", "ActivateStuntsMenu") + [
        node("List", [centred((-130, -40), (260, 800)), image("white", "#1B2536", raycast=False),
                      {"type": "ScrollRect", "content": "Canvas/Root/List/Content", "horizontal": False,
                       "vertical": True}], [
            node("Content", [rect((0, 1), (1, 1), (0, 0), (0, 1700), (0.5, 1)),
                             {"type": "VerticalLayoutGroup", "spacing": 6, "childForceExpandHeight": False,
                              "childControlHeight": False, "childControlWidth": True, "childForceExpandWidth": True, "padding": {"left": 5, "right": 5, "top": 5, "bottom": 5}}])]),
        node("Slots", [rect()], [stunt_slot(0, 290), stunt_slot(1, 130)]),
        lbl("StuntName", (135, 20), (240, 40), 28, value="", bold=True),
        node("StuntDescription", [centred((135, -40), (240, 70)), text(18, "#C9D1E0", None, 1, False, best=False, value="")]),
        btn("Buy", (135, -130), (230, 70), "btn_green", children=[
            node("Text", [rect(size=(-10, -6)), text(24, "#FFFFFF", None, 4, True, best=False, value="")])]),
        lbl("Tip", (135, -210), (240, 40), 16, key="ui.drag_tip", color="#8A8F99"),
        node("Drag", [centred((0, 0), (72, 96))], [node("Icon", [rect(), image(None, raycast=False)])], active=False),
        node("DragTip", [centred((0, 0), (50, 50)), image("circle", "#FFFFFFB0", raycast=False)], active=False),
    ]
    return node("StuntShop", [rect(), {"type": "StuntUI_v2", "canvas": "Canvas", "stuntsContainerT": "Canvas/Root/List/Content",
        "stuntNameText": "Canvas/Root/StuntName", "stuntDescriptionText": "Canvas/Root/StuntDescription",
        "stuntPriceText": "Canvas/Root/Buy/Text", "closeButton": "Canvas/Root/Close", "buyStuntButton": "Canvas/Root/Buy", "moneyText": "Canvas/Root/Money/Text",
        "stuntSlotsRoot": "Canvas/Root/Slots", "dragRectT": "Canvas/Root/Drag", "dragStuntIcon": "Canvas/Root/Drag/Icon",
        "dragTipImage": "Canvas/Root/DragTip", "stuntButtonTemplate": "@UI/StuntListButton",
        "dragTipCurve": {"keys": [{"time": 0, "value": 0}, {"time": 0.15, "value": 0}, {"time": 0.85, "value": 1},
                                  {"time": 1, "value": 1}]},
        "previewGroup": "Preview", "controller": "Preview/Stickman", "fanRotateSpeed": 90}], [
        # The shop's cameras live in what they draw: on while it shows.
        node("Canvas", [rect(), {"type": "Canvas", "renderMode": 1, "worldCamera": "Canvas/CanvasCamera",
                                 "overrideSorting": True, "sortingOrder": 10}],
             [node("Root", [rect()], kids),
              node("CanvasCamera", [{"type": "Camera", "orthographicSize": 5, "depth": 22, "cullingMask": 0,
                                     "clearFlags": 3}])], active=False),
        node("Preview", [], [{"name": "Stickman", "template": "StickmanRagdoll", "layer": PREVIEW_LAYER},
                             node("PreviewCamera", [{"type": "Camera", "orthographicSize": 4.0, "depth": 23,
                                                     "cullingMask": 1 << PREVIEW_LAYER, "clearFlags": 3}],
                                  position=(-1.125, 3.6, -10))],
             active=False, position=(-1000, 1000, 0)),
    ])


def write(name, obj):
    with open(os.path.join(OUT, name), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    catalogue = make_outfits.main()
    write("OutfitShop.json", outfit_shop(catalogue))
    write("DeviceShop.json", device_shop())
    write("StuntShop.json", stunt_shop())
    write("StuntListButton.json", stunt_list_button())
