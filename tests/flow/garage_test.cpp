// The garage: browsing, prices and locks, buying with enough or too little money, Select in
// career and free drive, Back, and the dialogs' timers.

#include <filesystem>

#include "engine/render/material.h"
#include "engine/render/projector.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/bg_script.h"
#include "flow/bus_selection_script_new.h"
#include "tests/flow/menu_fixture.h"
#include "world/decal_settings.h"
#include "world/rotaearound.h"

namespace {

namespace keys = game::keys;
using menu_test::rectBox;

// Notes when its object goes away.
class DestroyWatch final : public engine::Component {
public:
    // Set right after the component is added. OnDestroy writes through it unchecked, so the flag
    // must outlive the watched object.
    bool* gone = nullptr;
    void OnDestroy() override { *gone = true; }
};

// Drives the garage scene through its buttons. Store values are written first and openGarage comes
// next, because showBus, price and most checks go through the script pointer it fetches.
class Garage : public menu_test::MenuFixture {
protected:
    // A cash of 0 leaves the stored amount alone, so it means "nothing written" and not a written
    // zero. A second call loads the scene again and fetches the new script object.
    void openGarage(int cash = 0) {
        if (cash) store().setInt(keys::kUserCash, cash);
        open("BusSelection");
        garage = scene().Find("BusSelectionScript")->GetComponent<game::BusSelectionScriptNew>();
    }
    // Neither lookup is checked: the name must belong to an object of the open scene that carries
    // a Text.
    std::string text(const char* name) {
        return scene().Find(name)->GetComponent<engine::Text>()->text;
    }
    /// Browses right until bus `n` shows.
    void showBus(int n) {
        while (garage->currentBus < n) ASSERT_TRUE(tap("RightButton"));
    }
    // Bus 1 has no price, so the list starts at bus 2: price(2) reads entry 0 and price(5) entry
    // 3. A bus below 2 would turn into a huge index.
    int price(int bus) { return garage->busPrices[size_t(bus - 2)]; }
    // Belongs to the scene that openGarage loaded last, so it must not be used once a tap has led
    // to another scene.
    game::BusSelectionScriptNew* garage = nullptr;
};

TEST_F(Garage, TheBuyDialogNamesTheBusAndItsPriceAndLeavesThePriceInSight) {
    // Three wide windows and a tall one, since label and dialog can stand apart in one shape and
    // overlap in another.
    for (engine::Vec2 window : {engine::Vec2(1280, 720), engine::Vec2(2400, 1080),
                                engine::Vec2(1000, 450), engine::Vec2(1080, 2400)}) {
        SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
        store().clearForTests();
        input().setScreenSize(window);
        // The cash has to cover bus 3's price, or Buy would open the dialog for too little money
        // instead.
        openGarage(99999);
        showBus(3);
        ASSERT_TRUE(tap("BuyButton"));
        advance(1.0);
        // Looked up below the panel and not in the whole scene, so a Message elsewhere cannot be
        // read by mistake.
        const std::string message = scene()
                                        .Find("BuyDialogPanel")
                                        ->transform()
                                        .Find("Message")
                                        ->gameObject()
                                        .GetComponent<engine::Text>()
                                        ->text;
        EXPECT_NE(message.find(content.bus(3).title), std::string::npos) << message;
        EXPECT_NE(message.find(std::to_string(price(3)) + "XP"), std::string::npos) << message;
        ASSERT_TRUE(shown("BusPriceText"));
        EXPECT_EQ(text("BusPriceText"), std::to_string(price(3)) + "XP");
        const menu_test::PixelBox label = rectBox(*scene().Find("BusPriceText"));
        const menu_test::PixelBox panel = rectBox(*scene().Find("BuyDialogPanel"));
        // Two boxes are apart when one ends before the other begins on either axis; touching edges
        // pass. A panel from y 200 to 580 and a label from 600 to 640 pass, as 580 <= 600.
        EXPECT_TRUE(label.hi.y <= panel.lo.y || panel.hi.y <= label.lo.y ||
                    label.hi.x <= panel.lo.x || panel.hi.x <= label.lo.x)
            << "the dialog covers the price";
    }
}

TEST_F(Garage, ASevenDigitTotalStaysClearOfItsUnit) {
    openGarage(9876543);
    auto& cash = *scene().Find("CashText")->GetComponent<engine::Text>();
    ASSERT_EQ(cash.text, " 9876543");
    const menu_test::PixelBox digits = menu_test::glyphBox(cash);
    const menu_test::PixelBox unit =
        menu_test::glyphBox(*scene().Find("CashUnit")->GetComponent<engine::Text>());
    const menu_test::PixelBox panel = rectBox(*scene().Find("CashPanel"));
    // An empty box has no meaningful edges, so the comparisons below would prove nothing without
    // these two checks.
    ASSERT_FALSE(digits.empty());
    ASSERT_FALSE(unit.empty());
    // The unit stands left of the number, and a gap of more than 4 is asked for: with the unit
    // ending at 100, the digits must begin beyond 104.
    EXPECT_GT(digits.lo.x, unit.hi.x + 4) << "digits run into \"XP\"";
    EXPECT_LT(digits.hi.x, panel.hi.x);
}

TEST_F(Garage, EmptyStoreShowsNoMoneyBusOneOwnedAndTheNextBusLocked) {
    openGarage();
    EXPECT_EQ(text("CashText"), " 0");
    EXPECT_FALSE(shown("Locked"));
    EXPECT_FALSE(shown("BuyButton"));
    // Bus 1 is the first, so there is nothing to browse to on its left; at bus 5 the right button
    // goes in the same way.
    EXPECT_FALSE(shown("LeftButton"));
    EXPECT_TRUE(shown("RightButton"));
    EXPECT_TRUE(shown("d1"));
    ASSERT_TRUE(tap("RightButton"));
    EXPECT_EQ(garage->currentBus, 2);
    EXPECT_TRUE(shown("Locked"));
    EXPECT_TRUE(shown("BuyButton"));
    EXPECT_EQ(text("BusPriceText"), std::to_string(price(2)) + "XP");
    EXPECT_TRUE(shown("d2"));
    EXPECT_FALSE(shown("d1"));
    showBus(5);
    EXPECT_FALSE(shown("RightButton"));
    EXPECT_TRUE(shown("LeftButton"));
    while (garage->currentBus > 1) ASSERT_TRUE(tap("LeftButton"));
    EXPECT_FALSE(shown("Locked")) << "bus 1 is always owned";
    // The label held prices on the way through buses 2 to 5, so this also shows that it is cleared
    // and not left with bus 2's price.
    EXPECT_EQ(text("BusPriceText"), "");
}

// The ring on the yard follows the bus on show and says what it is to the player; each
// turntable holds the bus standing on it.
TEST_F(Garage, TheFloorRingFollowsTheBusOnShowAndSaysWhetherItIsPickedOwnedOrForSale) {
    // Bus 3 is both owned and picked, while bus 1 is owned without being picked. That keeps the
    // two ring images apart in the table below.
    store().setInt(keys::busStatus(3), 1);
    store().setInt(keys::kSelectedBus, 3);
    openGarage();
    engine::GameObject* ring = scene().Find("FloorDecal");
    ASSERT_NE(ring, nullptr);
    auto* decal = ring->GetComponent<game::DecalSettings>();
    auto* projector = ring->GetComponent<engine::Projector>();
    // Rows are in rising bus order because showBus only browses right. The last field is a pointer
    // to member, read from the ring's own settings, so the check compares textures and not names.
    const struct {
        int bus;
        const char* what;
        std::shared_ptr<engine::Texture> game::DecalSettings::*image;
    } cases[] = {{1, "owned", &game::DecalSettings::FriendlyDecalImage},
                 {2, "for sale", &game::DecalSettings::EnemyDecalImage},
                 {3, "picked to drive", &game::DecalSettings::SelfDecalImage}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showBus(c.bus);
        // One more frame lets the ring catch up with the bus that has just come on show.
        step();
        EXPECT_EQ(projector->material->mainTexture(), decal->*c.image);
        const engine::Vec3 table =
            scene().Find("Turntable" + std::to_string(c.bus))->transform().position();
        const engine::Vec3 at = ring->transform().position();
        // Height is left out: the ring has to be centred over the turntable, not lie at its level.
        EXPECT_NEAR(at.x, table.x, 1e-3f);
        EXPECT_NEAR(at.z, table.z, 1e-3f);
        // For a unit vector, y below -0.99 means within about 8 degrees of straight down.
        EXPECT_LT(ring->transform().forward().y, -0.99f) << "it casts straight down";
    }
    for (int b = 1; b <= 5; ++b) {
        auto* table =
            scene().Find("Turntable" + std::to_string(b))->GetComponent<game::rotaearound>();
        ASSERT_NE(table, nullptr) << b;
        // Buses count from 1 and the array from 0, so turntable 1 must hold entry 0.
        EXPECT_EQ(table->bus, garage->Bus[size_t(b - 1)]) << b;
    }
}

TEST_F(Garage, CameraGlidesToTheViewpointOfTheBusOnShow) {
    openGarage();
    ASSERT_TRUE(tap("RightButton"));
    // Viewpoints are indexed from 0, so entry 1 belongs to bus 2, which the tap has just brought
    // on show.
    const engine::Vec3 target = garage->cmraPoints[1]->position();
    // Taken after the tap, from wherever the camera stands by then; the test needs only that the
    // distance shrinks from here.
    const float start = glm::length(garage->cmra->transform().position() - target);
    step(10);
    const float mid = glm::length(garage->cmra->transform().position() - target);
    EXPECT_LT(mid, start);
    EXPECT_GT(mid, 0.5f) << "a glide, not a jump";
    advance(4.0);
    EXPECT_LT(glm::length(garage->cmra->transform().position() - target), 0.05f);
}

TEST_F(Garage, MoneyEqualToThePriceBuysOneLessIsNotEnough) {
    struct Case {
        int cashOverPrice;
        const char* dialog;
    };
    // With a price of 3000, the rows start with 3000 and 2999, the two amounts on either side of
    // the limit.
    for (const Case& c : {Case{0, "BuyDialog"}, Case{-1, "NotEnoughCashDialog"}}) {
        SCOPED_TRACE(c.dialog);
        store().clearForTests();
        // The price is written out because price() needs the script, which exists only after this
        // call. The ASSERT below fails if the scene's price differs.
        openGarage(3000 + c.cashOverPrice);
        showBus(2);
        ASSERT_EQ(price(2), 3000);
        ASSERT_TRUE(tap("BuyButton"));
        EXPECT_TRUE(shown(c.dialog));
        EXPECT_FALSE(shown("GarageButtons"));
    }
}

TEST_F(Garage, YesBuysTheBusAndSelectThenProceeds) {
    openGarage(5000);
    showBus(3);
    // Goes one bus too far and comes back, so the purchase is made on a bus reached by browsing
    // left.
    ASSERT_TRUE(tap("LeftButton"));
    ASSERT_TRUE(tap("BuyButton"));
    ASSERT_TRUE(tap("YesButton"));
    EXPECT_EQ(stored(keys::busStatus(2)), 1);
    EXPECT_EQ(stored(keys::kUserCash), 5000 - price(2));
    EXPECT_EQ(text("CashText"), std::to_string(5000 - price(2))) << "no leading blank now";
    EXPECT_FALSE(shown("Locked"));
    EXPECT_FALSE(shown("BuyButton"));
    EXPECT_EQ(eventCount("purchase"), 1);
    // The closed dialog is deactivated about a second later, so the check waits past that.
    advance(1.2);
    EXPECT_FALSE(shown("BuyDialog"));
    // Mode 1 is career, where Select leads to the level list; mode 2 is free drive.
    store().setInt(keys::kSelectedMode, 1);
    ASSERT_TRUE(tap("SelectButton"));
    EXPECT_EQ(stored(keys::kSelectedBus), 2);
    EXPECT_EQ(sceneName(), "LevelSelection") << "career goes on at once";
}

TEST_F(Garage, SelectOnALockedBusOpensADialogAndKeepsTheChoice) {
    store().setInt(keys::kSelectedBus, 1);
    // Any status but 1 is a bus still to buy.
    store().setInt(keys::busStatus(2), 2);
    // 100 is below bus 2's price, so Select on the locked bus must open the dialog for too little
    // money.
    openGarage(100);
    showBus(2);
    EXPECT_TRUE(shown("Locked"));
    ASSERT_TRUE(tap("SelectButton"));
    EXPECT_TRUE(shown("NotEnoughCashDialog"));
    EXPECT_EQ(stored(keys::kSelectedBus), 1);
    EXPECT_EQ(sceneName(), "BusSelection");
}

TEST_F(Garage, SelectInFreeDriveShowsTheLoadingPictureAndLoadsFreeModeASecondLater) {
    store().setInt(keys::kSelectedMode, 2);
    openGarage();
    ASSERT_TRUE(tap("SelectButton"));
    EXPECT_TRUE(scene().Find("Loading")->GetComponent<engine::Image>()->enabled());
    EXPECT_EQ(sceneName(), "BusSelection");
    // Brackets the delay: still in the garage 0.7 s after the tap returns, and gone by 1.0 s.
    advance(0.7);
    EXPECT_EQ(sceneName(), "BusSelection");
    advance(0.3);
    EXPECT_EQ(sceneName(), "FreeMode");
}

// A dialog opened less than a second after the other one closed would be taken away by the
// first one's pending deactivation, with the garage's buttons hidden: no way on, no way back.
TEST_F(Garage, DialogOpenedRightAfterAnotherClosedStaysUp) {
    openGarage(100);
    showBus(2);
    ASSERT_TRUE(tap("BuyButton"));
    ASSERT_TRUE(tap("OkButton"));
    ASSERT_TRUE(tap("BuyButton"));  // 0.4 s after OK
    // Long enough for the first dialog's pending deactivation to have fired if reopening had not
    // cancelled it.
    advance(1.5);
    EXPECT_TRUE(shown("NotEnoughCashDialog"));
    ASSERT_TRUE(tap("OkButton"));
    EXPECT_TRUE(shown("BackButton"));
}

TEST_F(Garage, BrowseButtonsStayHiddenWhileADialogIsUp) {
    openGarage(100000);
    showBus(2);
    ASSERT_TRUE(tap("BuyButton"));
    // Thirty frames give whatever refreshes the browse buttons frame by frame the chance to bring
    // them back.
    step(30);
    EXPECT_FALSE(garage->leftButton->activeSelf());
    EXPECT_FALSE(garage->rightButton->activeSelf());
    ASSERT_TRUE(tap("NoButton"));
    step();
    EXPECT_TRUE(garage->leftButton->activeSelf());
}

// Yes pays for the bus that was on show when Buy was pressed, and only for a bus that can be
// bought: bus 1 has no price, an owned bus is not paid for twice.
TEST_F(Garage, YesPaysOnlyForTheRememberedBusAndNeverTwice) {
    struct Case {
        const char* name;
        int buyOn;        ///< bus on show when Buy is pressed
        int yesOn;        ///< bus on show when Yes is pressed
        bool ownedFirst;  ///< the bus is owned already
        int paidFor;      ///< bus that gets bought, 0 for none
    };
    const Case cases[] = {
        {"plain", 3, 3, false, 3},
        {"browsed away", 3, 4, false, 3},
        {"bus one", 1, 1, false, 0},
        {"owned already", 4, 4, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().clearForTests();
        if (c.ownedFirst) store().setInt(keys::busStatus(c.buyOn), 1);
        openGarage(50000);
        // Sets the bus and calls the handlers directly, since the buttons would not allow some of
        // these cases: Buy is hidden on bus 1, and browsing is hidden under the dialog.
        garage->currentBus = c.buyOn;
        garage->BuyButtonClicked();
        garage->currentBus = c.yesOn;
        garage->YesButtonClickedBuyDialog();
        const int spent = 50000 - stored(keys::kUserCash, 50000);
        // Case 0 must not reach price(), which would index far outside the list.
        EXPECT_EQ(spent, c.paidFor ? price(c.paidFor) : 0);
        // The expected bool compares as 0 or 1. In "browsed away", bus 3 must end at 1 and bus 4
        // at 0; in "owned already", bus 4 keeps its 1 and no money goes.
        for (int b = 2; b <= 5; ++b)
            EXPECT_EQ(stored(keys::busStatus(b), 0),
                      b == c.paidFor || (c.ownedFirst && b == c.buyOn))
                << "bus " << b;
    }
}

TEST_F(Garage, BackGoesHomeWithoutTheTitleAndDestroysTheMusicOnlyIfThereIsOne) {
    for (bool withMusic : {false, true}) {
        SCOPED_TRACE(withMusic ? "music" : "no music");
        bool gone = false;
        // Cleared first, so that finding it true at the end proves that Back set it.
        game::BGScript::BGG(eng()) = false;
        openGarage();
        // Whatever music the last round's menu left playing goes first.
        for (engine::GameObject* g : scene().FindGameObjectsWithTag("Music")) scene().Destroy(*g);
        if (withMusic) {
            // The music object as it survives from the menu.
            auto& m = scene().CreateGameObject("MusicPlayer");
            m.setTag("Music");
            m.AddComponent<DestroyWatch>().gone = &gone;
            scene().DontDestroyOnLoad(m);
        }
        // Loaded again so that the script looks for music with the object present or absent;
        // DontDestroyOnLoad carries the object through this load.
        openGarage();
        ASSERT_EQ(garage->music != nullptr, withMusic);
        ASSERT_TRUE(tap("BackButton"));
        EXPECT_EQ(gone, withMusic);
        EXPECT_EQ(sceneName(), "MainMenu");
        EXPECT_TRUE(game::BGScript::BGG(eng()));
    }
}

// The bus and the money reach the file in one save at the purchase: another process reading
// the file right after Yes sees both or, before, neither.
TEST_F(Garage, PurchaseIsSavedAtOnceWithTheMoney) {
    // The process id keeps test processes running side by side out of each other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("garage_save_" + std::to_string(::getpid()));
    // A failed ASSERT leaves the test before the clean-up at its end, so an old directory may
    // still be here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "progress.json").string();
    store().open(file);
    openGarage(9000);
    showBus(2);
    ASSERT_TRUE(tap("BuyButton"));
    ASSERT_TRUE(tap("YesButton"));
    {
        // A second store has nothing in memory and sees just what was saved. With 9000 at the
        // start and a price of 3000, the file must hold 6000.
        engine::ProgressStore other;
        other.open(file);
        EXPECT_EQ(other.getInt(keys::busStatus(2), 0), 1);
        EXPECT_EQ(other.getInt(keys::kUserCash, 0), 9000 - price(2));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
