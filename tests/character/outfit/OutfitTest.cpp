// Outfit pieces on the real stickman template: both skeletons, real
// templates from data/templates/Outfits, frames on the manual clock.
#include <gtest/gtest.h>

#include <set>

#include "character/RagdollScene.h"
#include "character/outfit/ChestItem.h"
#include "character/outfit/EquipmentPlayerHolder.h"
#include "character/outfit/FootsItem.h"
#include "character/outfit/HelmetItem.h"
#include "character/outfit/OutfitItem.h"
#include "character/outfit/SkinHolder.h"
#include "character/seams/IOutfitChoice.h"
#include "character/skeleton/SAnimationLimb.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace ragdoll_test;

namespace {

// Returns the shared template itself. Tests that change or equip a piece directly instantiate a
// copy first.
engine::Object* Tpl(const std::string& name) { return engine::Resources::LoadTemplate("Outfits/" + name); }

// The list is read again on each request, so a test can change the choice between two calls by
// editing templates.
struct Choice : IOutfitChoice {
  std::vector<engine::Object*> templates;
  std::vector<engine::Object*> PlayerCurrentEquipedItems() override { return templates; }
};

struct OutfitScene : Scene {
  EquipmentPlayerHolder* holder = nullptr;
  // The holder is borrowed from the spawned controller and belongs to the scene; tests must not
  // delete it.
  OutfitScene() {
    Spawn({0, 0, 0});
    sc->InitializeWithSettings(Settings(StickmanOwnerType::AI));
    holder = sc->equipmentHolder.get();
  }
  // The limb name must exist on the given skeleton, because the lookup result is used without a
  // null check.
  engine::SpriteRenderer* LimbSprite(ISLimbsHolder* h, const std::string& limb) {
    return h->FindLimb(limb)->GetGraphics();
  }
  size_t Alive(const ISLimbsHolder::ItemList& l) {
    size_t n = 0;
    for (auto& i : l) n += i.get() && !i->gameObject()->pendingDestroy();
    return n;
  }
};

TEST(OutfitTest, StickmanTemplateCarriesTheHolder) {
  OutfitScene s;
  ASSERT_NE(s.holder, nullptr);
  EXPECT_EQ(s.holder->physicsController.get(), s.phys);
  EXPECT_EQ(s.holder->animationController.get(), s.anim);
}

TEST(OutfitTest, DressingTheRagdollTwiceLeavesOneSet) {
  OutfitScene s;
  s.holder->EquipCustomItems(EquipTargetType::physics_model, s.phys, {Tpl("Chest_3")}, SOrientation::right);
  auto first = s.phys->GetCurrentEquipedItems();
  ASSERT_EQ(first.size(), 1u);
  // The chest covers this limb, so the limb's own sprite is switched off while the piece is worn.
  EXPECT_FALSE(s.LimbSprite(s.phys, "spine1")->enabled());
  // The list is the complete new outfit, not an addition: the chest is absent from it and
  // therefore has to go.
  s.holder->EquipCustomItems(EquipTargetType::physics_model, s.phys, {Tpl("Helmet_2")}, SOrientation::right);
  // Destroyed objects only disappear with the next step, so the reference to the old piece is
  // checked after it.
  s.Step(1);
  EXPECT_FALSE(first[0]) << "the first set is destroyed";
  auto now = s.phys->GetCurrentEquipedItems();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0]->targetLimbName, "head");
  // Taking the chest off must give back the sprites of all three limbs it sat on, not just that of
  // its main limb.
  for (const char* limb : {"spine0", "spine1", "spine2"}) EXPECT_TRUE(s.LimbSprite(s.phys, limb)->enabled()) << limb;
  // Exactly one piece under the head's sprite holder.
  int pieces = 0;
  // Child 0 of a limb is the sprite holder that pieces are attached to. Counting there catches a
  // leftover piece that the equipped list no longer mentions.
  for (auto* t : s.phys->FindLimb("head")->GetTransform()->GetChild(0)->children())
    pieces += t->gameObject()->GetComponent<OutfitItem>() != nullptr;
  EXPECT_EQ(pieces, 1);
}

TEST(OutfitTest, ChestPieceSitsOnThreeLimbsAndLeavesWithAll) {
  OutfitScene s;
  s.holder->EquipCustomItems(EquipTargetType::animation_model, s.anim, {Tpl("Chest_1")}, SOrientation::right);
  auto items = s.anim->GetCurrentEquipedItems();
  ASSERT_EQ(items.size(), 1u);
  auto* chest = dynamic_cast<ChestItem*>(items[0].get());
  ASSERT_NE(chest, nullptr);
  std::set<engine::Transform*> parents;
  // One chest template holds a main piece and two sub-pieces. Equipping moves each one under the
  // limb named by its own targetLimbName.
  for (OutfitItem* piece : {static_cast<OutfitItem*>(chest), chest->spine1Item.get(), chest->spine2Item.get()}) {
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(piece->isEquiped);
    EXPECT_EQ(piece->transform()->parent(), s.anim->FindLimb(piece->targetLimbName)->GetTransform()->GetChild(0));
    parents.insert(piece->transform()->parent());
  }
  // A set drops duplicates, so three entries prove that no two pieces share a limb.
  EXPECT_EQ(parents.size(), 3u);
  // The sub-pieces now hang under other limbs and would not go with the main piece's object, so
  // each is watched by its own reference.
  engine::Ref<OutfitItem> sub1 = chest->spine1Item, sub2 = chest->spine2Item, main = chest;
  s.holder->ClearStickman(s.anim);
  s.Step(1);
  EXPECT_FALSE(main);
  EXPECT_FALSE(sub1);
  EXPECT_FALSE(sub2);
  EXPECT_TRUE(s.anim->GetCurrentEquipedItems().empty());
  // Both records must be emptied: the skeleton's own list and the holder's map of what each
  // skeleton wears.
  EXPECT_TRUE(s.holder->currentEquipedItems.empty());
}

TEST(OutfitTest, HidingACoveringPieceShowsTheLimbSprite) {
  OutfitScene s;
  s.holder->EquipCustomItems(EquipTargetType::animation_model, s.anim, {Tpl("Foots_2")}, SOrientation::right);
  OutfitItem* legs = s.anim->GetCurrentEquipedItems()[0].get();
  // A false value marks a piece that covers its limb. The rest of the test depends on it, since
  // only such a piece switches the limb sprite.
  ASSERT_FALSE(legs->showParentGraphics);
  EXPECT_FALSE(s.LimbSprite(s.anim, "rleg1")->enabled());
  // Hiding the piece and showing the limb go together; otherwise the figure would have a gap where
  // the piece was.
  legs->ShowGraphics(false);
  EXPECT_FALSE(legs->gameObject()->activeSelf());
  EXPECT_TRUE(s.LimbSprite(s.anim, "rleg1")->enabled());
  EXPECT_TRUE(s.LimbSprite(s.anim, "lleg3")->enabled()) << "sub-pieces follow";
  legs->ShowGraphics(true);
  EXPECT_TRUE(legs->gameObject()->activeSelf());
  EXPECT_FALSE(s.LimbSprite(s.anim, "rleg1")->enabled());
  EXPECT_FALSE(s.LimbSprite(s.anim, "lleg3")->enabled());
}

TEST(OutfitTest, ShowAllGraphicsKeepsCoveredLimbsHiddenOnBothSkeletons) {
  OutfitScene s;
  s.holder->EquipCustomItems(EquipTargetType::animation_model, s.anim, {Tpl("Chest_2"), Tpl("Helmet_1")},
                             SOrientation::right);
  s.holder->EquipCustomItems(EquipTargetType::physics_model, s.phys, {Tpl("Chest_2"), Tpl("Helmet_1")},
                             SOrientation::right);
  for (ISLimbsHolder* h : {static_cast<ISLimbsHolder*>(s.anim), static_cast<ISLimbsHolder*>(s.phys)}) {
    SCOPED_TRACE(h == s.anim ? "animated" : "ragdoll");
    // ShowAllGraphics is called on the concrete controllers, so the lambda picks the one that
    // matches the interface pointer.
    auto show = [&](bool v) {
      if (h == s.anim)
        s.anim->ShowAllGraphics(v);
      else
        s.phys->ShowAllGraphics(v);
    };
    show(false);
    EXPECT_FALSE(s.LimbSprite(h, "spine1")->enabled());
    EXPECT_FALSE(s.LimbSprite(h, "head")->enabled());
    // Items keep the order of the templates passed in, so index 0 is the chest.
    EXPECT_FALSE(h->GetCurrentEquipedItems()[0]->gameObject()->activeSelf());
    show(true);
    // Showing everything must not simply enable each limb sprite, or the limb would be drawn
    // together with the piece that covers it.
    EXPECT_FALSE(s.LimbSprite(h, "spine1")->enabled()) << "covered by the chest";
    EXPECT_TRUE(s.LimbSprite(h, "head")->enabled()) << "the helmet keeps the head";
    EXPECT_TRUE(s.LimbSprite(h, "rarm1")->enabled());
    EXPECT_TRUE(h->GetCurrentEquipedItems()[0]->gameObject()->activeInHierarchy());
  }
}

TEST(OutfitTest, LeftOrientationOnTheRagdollMirrorsThePiece) {
  OutfitScene s;
  // The piece is equipped directly on a copy, without the holder, so that its orientation can be
  // tested on its own.
  engine::Object* copy = engine::Object::Instantiate(Tpl("Helmet_3"));
  auto* helmet = copy->GetComponent<OutfitItem>();
  helmet->EquipPhysics(s.phys, SOrientation::left);
  // Mirroring negates the x of the saved localScale. The saved value itself stays positive or
  // negative as authored, so it can serve as the reference.
  EXPECT_FLOAT_EQ(helmet->transform()->localScale().x, -helmet->localScale.x);
  engine::Object* copy2 = engine::Object::Instantiate(Tpl("Helmet_3"));
  auto* onAnim = copy2->GetComponent<OutfitItem>();
  onAnim->EquipAnimation(s.anim, SOrientation::left);
  EXPECT_FLOAT_EQ(onAnim->transform()->localScale().x, onAnim->localScale.x) << "only the ragdoll mirrors";
}

TEST(OutfitTest, ReDressThenReInitialiseNeverTouchesAFreedSprite) {
  OutfitScene s;
  s.holder->EquipCustomItems(EquipTargetType::animation_model, s.anim, {Tpl("Arms_3")}, SOrientation::right);
  // Initialize gathers the limb sprites again while pieces hang under the same limbs. If it took
  // in a piece's sprite, the list would hold a dead entry after the next change of outfit.
  s.anim->Initialize();  // the pieces' sprites are not the limbs'
  s.holder->EquipCustomItems(EquipTargetType::animation_model, s.anim, {Tpl("Arms_4")}, SOrientation::right);
  // The old arms are destroyed in this step, so the calls that follow would run into any reference
  // kept to their sprites.
  s.Step(1);
  s.anim->Initialize();
  s.anim->ShowAllGraphics(false);
  s.anim->ShowAllGraphics(true);
  EXPECT_FALSE(s.LimbSprite(s.anim, "rarm2")->enabled());
  for (auto& g : s.anim->allGraphics) EXPECT_FALSE(g.destroyed());
  // A larger number would mean that sprites of the worn pieces had been collected as well.
  EXPECT_EQ(s.anim->allGraphics.size(), 14u * 1);  // one sprite per limb
}

TEST(OutfitTest, ClearingABareSkeletonDoesNothing) {
  OutfitScene s;
  // Nothing has been equipped, so the holder has no entry for this skeleton and clearing must cope
  // with that.
  s.holder->ClearStickman(s.anim);
  s.holder->LevelReset();
  EXPECT_TRUE(s.holder->currentEquipedItems.empty());
  EXPECT_TRUE(s.LimbSprite(s.anim, "spine0")->enabled());
}

TEST(OutfitTest, BadTemplatesAreLoggedAndSkipped) {
  OutfitScene s;
  engine::Object* plain = engine::Object::Create("NotAPiece");
  engine::Object* wrongLimb = engine::Object::Create("Tail");
  wrongLimb->AddComponent<HelmetItem>()->targetLimbName = "tail";
  plain->SetActive(false);
  wrongLimb->SetActive(false);
  // The valid helmet stands between the two bad entries, so the loop has to carry on after a
  // failure and a later failure must not undo what is already worn.
  s.holder->EquipCustomItems(EquipTargetType::physics_model, s.phys, {plain, Tpl("Helmet_1"), wrongLimb},
                             SOrientation::right);
  auto items = s.phys->GetCurrentEquipedItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->targetLimbName, "head");
  EXPECT_TRUE(s.log.Contains("carries no outfit piece"));
  EXPECT_TRUE(s.log.Contains("fits no limb"));
}

TEST(OutfitTest, EmptyChoiceLeavesTheSkeletonBare) {
  OutfitScene s;
  Choice choice;
  // The registry is given the address of a local, so it must be unregistered before this function
  // returns.
  IOutfitChoice::Register(&choice);
  choice.templates = {Tpl("Helmet_1")};
  s.holder->EquipAnimationController();
  EXPECT_EQ(s.anim->GetCurrentEquipedItems().size(), 1u);
  choice.templates.clear();
  // An empty choice still has to take off the helmet from the earlier call; returning early on an
  // empty list would leave it on.
  s.holder->EquipAnimationController();
  s.Step(1);
  EXPECT_TRUE(s.anim->GetCurrentEquipedItems().empty());
  // The skeleton's entry is removed from the map rather than kept with an empty list.
  EXPECT_EQ(s.holder->currentEquipedItems.count(s.anim), 0u);
  choice.templates = {Tpl("Foots_1")};
  // The jump dresses the ragdoll from the current choice, while the calls above dressed the
  // animated figure.
  s.holder->OnPlayerJump();
  EXPECT_EQ(s.phys->GetCurrentEquipedItems().size(), 1u);
  IOutfitChoice::Unregister(&choice);
}

TEST(OutfitTest, UiCopyNamesScalesAndOrder) {
  OutfitScene s;
  engine::Object* canvas = engine::Object::Create("Card");
  auto* rect = canvas->AddComponent<engine::RectTransform>();
  engine::Object* copy = engine::Object::Instantiate(Tpl("Chest_1"));
  auto* chest = copy->GetComponent<OutfitItem>();
  // Raise the middle piece so it must be drawn last.
  copy->transform()->Find("spine1Item")->gameObject()->GetComponent<engine::SpriteRenderer>()->sortingOrder = 99;
  // Builds a separate tree of UI images under the given rect, with one child for each of the
  // chest's three sprites.
  chest->EquipUIImage(rect);
  ASSERT_EQ(canvas->transform()->childCount(), 1);
  engine::Transform* root = canvas->transform()->GetChild(0);
  EXPECT_EQ(root->gameObject()->name, "UIGenerated [" + copy->name + "]");
  EXPECT_FLOAT_EQ(root->localScale().x, chest->rootScaleModifier);
  ASSERT_EQ(root->childCount(), 3);
  // Sorting orders 5 (main), 99 (spine1), 35 (spine2): 5, 35, 99.
  EXPECT_EQ(root->GetChild(0)->gameObject()->name, "Child_0");
  // The number in a name is the piece's index before sorting, while the child position is the
  // drawing order. The raised middle piece therefore keeps the name Child_1 but comes last, on top
  // of the others.
  EXPECT_EQ(root->GetChild(1)->gameObject()->name, "Child_2");
  EXPECT_EQ(root->GetChild(2)->gameObject()->name, "Child_1");
  auto* img = root->GetChild(2)->gameObject()->GetComponent<engine::Image>();
  ASSERT_NE(img, nullptr);
  EXPECT_FALSE(img->raycastTarget);
  // The image is scaled by the sprite's width in its rect times the modifier, so sprites of
  // different sizes keep their proportions.
  EXPECT_NEAR(root->GetChild(2)->localScale().x, img->sprite->rect.width * chest->scaleModifier, 1e-4);
  auto* childRect = root->GetChild(2)->gameObject()->GetComponent<engine::RectTransform>();
  EXPECT_NEAR(childRect->anchoredPosition().y, chest->positionModifier * 0.22f, 1e-3);
}

TEST(OutfitTest, SavedPlacementAndSkinAuthoring) {
  OutfitScene s;
  engine::Object* copy = engine::Object::Instantiate(Tpl("Chest_1"));
  auto* chest = copy->GetComponent<ChestItem>();
  chest->EquipAnimation(s.anim, SOrientation::right);
  chest->transform()->set_localPosition({0.01f, 0.12f, 0});
  chest->spine2Item->transform()->set_localPosition({0.02f, 0.1f, 0});
  // Writes the current transforms of the main piece and its sub-pieces back into their saved
  // fields, then puts the sub-pieces under the chest again.
  chest->SaveConfigurationAll();
  EXPECT_FLOAT_EQ(chest->localPosition.x, 0.01f);
  EXPECT_FLOAT_EQ(chest->spine2Item->localPosition.x, 0.02f);
  EXPECT_EQ(chest->spine2Item->transform()->parent(), chest->transform()) << "ready to store as one template";

  engine::Object* skinObj = engine::Object::Create("Skins");
  auto* skin = skinObj->AddComponent<SkinHolder>();
  // The cast result is used unchecked, which holds here because the limbs come from the animated
  // skeleton.
  for (auto* l : s.anim->GetLimbs()) skin->skinLimbs.push_back({nullptr, engine::Ref<engine::Object>(dynamic_cast<SAnimationLimb*>(l)->gameObject())});
  ASSERT_EQ(skin->GetLimbs().size(), 14u);
  // The first entry names a real limb and hides its sprite. The second names none, so the two
  // entries yield a single tagged object.
  SkinOutfit outfit{"stripes", {SkinItem{"rleg1", false}, SkinItem{"nolimb", true}}};
  skin->LoadSkin(outfit);
  EXPECT_FALSE(s.LimbSprite(s.anim, "rleg1")->enabled());
  EXPECT_EQ(engine::Object::FindGameObjectsWithTag("SkinItem").size(), 1u);
  // No step runs before the count, so the old item must already be out of the tag search when
  // LoadSkin returns.
  skin->LoadSkin(outfit);
  EXPECT_EQ(engine::Object::FindGameObjectsWithTag("SkinItem").size(), 1u) << "a new skin replaces the old";
  skin->ClearHolder();
  EXPECT_TRUE(engine::Object::FindGameObjectsWithTag("SkinItem").empty());
}

}  // namespace
