/*
 * Runs the garage as a small state machine around currentBus, dialogOpen_ and buyBus_. The arrow
 * handlers move currentBus and refresh the lock and price, while Update follows it every frame
 * with the camera, the detail panel and the arrows. Buying goes through purchaseStart, which
 * remembers the bus and opens one of two dialogs; the dialog's buttons close it, and only Yes
 * touches the money. Ownership, cash and the selected bus live in the engine's store, so they are
 * read afresh whenever a decision needs them.
 */
#include "flow/bus_selection_script_new.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "flow/bg_script.h"
#include "flow/menu_actions.h"
#include "rules/game_constants.h"

namespace game {

namespace {
void setActive(engine::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
void setText(engine::Text* t, std::string s) {
    if (t) t->text = std::move(s);
}
}  // namespace

// The methods started by name through Invoke (cashNotEnough, AdsCalling, nextLevelCalling) are
// listed here too, so keep those strings in step when renaming.
void BusSelectionScriptNew::Describe(engine::TypeInfo& t) {
    t.op("rightButtonClicked", &BusSelectionScriptNew::rightButtonClicked)
        .op("LeftButtonClicked", &BusSelectionScriptNew::LeftButtonClicked)
        .op("BusStatus", &BusSelectionScriptNew::BusStatus)
        .op("BuyButtonClicked", &BusSelectionScriptNew::BuyButtonClicked)
        .op("YesButtonClickedBuyDialog", &BusSelectionScriptNew::YesButtonClickedBuyDialog)
        .op("NoButtonClickedBuyDialog", &BusSelectionScriptNew::NoButtonClickedBuyDialog)
        .op("OkButtonNotEnoughCash", &BusSelectionScriptNew::OkButtonNotEnoughCash)
        .op("cashNotEnough", &BusSelectionScriptNew::cashNotEnough)
        .op("HideAllBuses", &BusSelectionScriptNew::HideAllBuses)
        .op("HideLockedButtons", &BusSelectionScriptNew::HideLockedButtons)
        .op("ShowLockedButtons", &BusSelectionScriptNew::ShowLockedButtons)
        .op("SelectButtonClicked", &BusSelectionScriptNew::SelectButtonClicked)
        .op("nextLevelCalling", &BusSelectionScriptNew::nextLevelCalling)
        .op("AdsCalling", &BusSelectionScriptNew::AdsCalling)
        .op("BackButtonClicked", &BusSelectionScriptNew::BackButtonClicked)
        .op("nextButtonClicked", &BusSelectionScriptNew::nextButtonClicked);
}

// Bus 4 gives k = 2, the third price. Bus 1 gives k = -1 and returns 0, as does a bus beyond the
// end of the table.
int BusSelectionScriptNew::priceOf(int bus) const {
    const int k = bus - 2;
    if (k < 0 || k >= int(busPrices.size())) return 0;
    return busPrices[size_t(k)];
}

bool BusSelectionScriptNew::owned(int bus) const {
    return bus == 1 || engine().store().getInt(keys::busStatus(bus), 0) == 1;
}

void BusSelectionScriptNew::Awake() {
    setText(cashText, " " + std::to_string(engine().store().getInt(keys::kUserCash, 0)));
    music = findMusic(scene());
}

void BusSelectionScriptNew::Start() {
    // The time scale belongs to the engine, and the end of a level sets it to 0 or 0.01, so the
    // garage puts normal speed back itself.
    engine().time().timeScale = 1.0f;
    if (!engine().resources().instantiate("offroad1", scene()))
        engine::logWarn("garage", "no built-in object \"offroad1\"");
    // BusStatus is not called here: the lock, Buy button and price text stay as the scene has them
    // until an arrow is pressed.
    currentBus = 1;
    HideAllBuses();
    setActive(Bus[0], true);
    setText(cashText, " " + std::to_string(engine().store().getInt(keys::kUserCash, 0)));
}

void BusSelectionScriptNew::Update() {
    // currentBus is a public field and n - 1 indexes five-element arrays below, so it is held to
    // 1..5 first.
    const int n = std::clamp(currentBus, 1, 5);
    // While a dialog is up its own buttons are the only way on: the browse buttons stay as
    // the dialog's opening left them.
    if (!dialogOpen_) {
        setActive(leftButton, n != 1);
        setActive(rightButton, n != 5);
    }
    if (cmra && cmraPoints[size_t(n - 1)]) {
        engine::Transform& cam = cmra->transform();
        const engine::Transform& view = *cmraPoints[size_t(n - 1)];
        // The share is capped at 1 so that a long frame cannot carry the camera past its
        // viewpoint. At speedFactor 1000 and a 0.016 s frame the product is 16, so the camera
        // arrives at once; at 3 and 0.02 s it covers 6% of the remaining distance.
        const float f = std::min(1.0f, speedFactor * time().deltaTime);
        cam.setPosition(cam.position() + (view.position() - cam.position()) * f);
        cam.setRotation(view.localRotation());
    }
    // HideAllBuses switches off all the panels, and this line brings back the one for the current
    // bus on the next frame.
    setActive(d[size_t(n - 1)], true);
}

void BusSelectionScriptNew::rightButtonClicked() {
    playButtonClick(scene());
    if (currentBus < 1 || currentBus > 4) return;
    HideAllBuses();
    // Bus counts from 0 and currentBus from 1, so before the increment currentBus is already the
    // index of the next bus: from bus 2, Bus[2] is bus 3.
    setActive(Bus[size_t(currentBus)], true);
    ++currentBus;
    BusStatus(currentBus);
}

void BusSelectionScriptNew::LeftButtonClicked() {
    playButtonClick(scene());
    if (currentBus < 2 || currentBus > 5) return;
    HideAllBuses();
    // Two less than the current number is the index of the previous bus: from bus 3, Bus[1] is bus
    // 2.
    setActive(Bus[size_t(currentBus - 2)], true);
    --currentBus;
    BusStatus(currentBus);
}

void BusSelectionScriptNew::BusStatus(int n) {
    // Anything but a stored 1 is a bus still to buy, so a damaged status never shows a bus
    // as owned without its price.
    if (owned(n)) {
        setActive(Locked, false);
        setActive(BuyButton, false);
        setText(BusPriceText, "");
    } else {
        setActive(Locked, true);
        setActive(BuyButton, true);
        setText(BusPriceText, std::to_string(priceOf(n)) + "XP");
    }
}

void BusSelectionScriptNew::openDialog(
    engine::GameObject* dialog, const std::vector<engine::Handle<engine::GameObject>>& parts) {
    // A dialog closed less than a second ago still has its deactivation pending; it must not
    // take this one away (and the garage's buttons with it).
    CancelInvoke("cashNotEnough");
    // The dialog object must be active before its parts are animated in. From dialogOpen_ on,
    // Update leaves the arrows alone, so they stay hidden.
    setActive(dialog, true);
    for (engine::GameObject* p : parts) animateDialogPart(p, true);
    dialogOpen_ = true;
}

void BusSelectionScriptNew::closeDialog(
    const std::vector<engine::Handle<engine::GameObject>>& parts) {
    for (engine::GameObject* p : parts) animateDialogPart(p, false);
    dialogOpen_ = false;
    // The dialog stays active for one more second while its parts animate out; cashNotEnough then
    // switches it off. The flag is already down, so Update runs the arrows again in the meantime.
    Invoke("cashNotEnough", 1.0f);
}

void BusSelectionScriptNew::purchaseStart() {
    // The dialog's answer applies to this bus, whatever currentBus says by then. Cash equal to the
    // price is enough, since only a smaller amount opens the other dialog.
    buyBus_ = currentBus;
    if (engine().store().getInt(keys::kUserCash, 0) < priceOf(currentBus))
        openDialog(NotEnoughCashDialog, Cashanim);
    else
        openDialog(BuyDialog, Exitanim);
    HideLockedButtons();
    setActive(mainMenu, false);
}

void BusSelectionScriptNew::BuyButtonClicked() {
    playButtonClick(scene());
    purchaseStart();
}

void BusSelectionScriptNew::YesButtonClickedBuyDialog() {
    playButtonClick(scene());
    // The dialog closes and the garage's buttons return before the checks below, so an early
    // return still leaves the screen usable. Update hides the arrow that does not apply at bus 1
    // or 5.
    closeDialog(Exitanim);
    setActive(mainMenu, true);
    setActive(leftButton, true);
    setActive(rightButton, true);
    // Taken into a local and cleared at once, so a second press of Yes finds 0 and returns without
    // paying.
    const int bus = buyBus_;
    buyBus_ = 0;
    // Only a bus that can be bought is paid for: bus 1 has no price and an owned bus is not
    // paid for twice.
    if (bus < 2 || bus > 5 || owned(bus)) return;
    setActive(Locked, false);
    setText(BusPriceText, "");
    auto& store = engine().store();
    const int price = priceOf(bus);
    const int cash = engine::saturatingSub(store.getInt(keys::kUserCash, 0), price);
    // The bus first, then the money, then one save of both: the file never holds the money
    // spent on a bus it does not own.
    store.setInt(keys::busStatus(bus), 1);
    store.setInt(keys::kUserCash, cash);
    store.flush();
    setText(cashText, std::to_string(cash));
    // Reported only after the save. With 2500 in cash and a price of 2000, the cash event carries
    // a delta of -2000 and a total of 500.
    engine().emit("purchase", {{"bus", bus}, {"price", price}});
    engine().emit("cash", {{"delta", -price}, {"total", cash}, {"reason", "purchase"}});
}

void BusSelectionScriptNew::NoButtonClickedBuyDialog() {
    playButtonClick(scene());
    closeDialog(Exitanim);
    buyBus_ = 0;
    // This switches the lock and Buy button on without asking who owns the bus, so it relies on
    // the bus on show still being one to buy.
    ShowLockedButtons();
    setActive(mainMenu, true);
}

void BusSelectionScriptNew::OkButtonNotEnoughCash() {
    playButtonClick(scene());
    closeDialog(Cashanim);
    buyBus_ = 0;
    ShowLockedButtons();
    setActive(mainMenu, true);
}

// Switches off both dialogs, because the delayed call does not know which one was closed.
void BusSelectionScriptNew::cashNotEnough() {
    setActive(NotEnoughCashDialog, false);
    setActive(BuyDialog, false);
}

void BusSelectionScriptNew::HideAllBuses() {
    for (engine::GameObject* p : d) setActive(p, false);
}

void BusSelectionScriptNew::HideLockedButtons() {
    setActive(BuyButton, false);
    setActive(leftButton, false);
    setActive(rightButton, false);
}

void BusSelectionScriptNew::ShowLockedButtons() {
    setActive(BuyButton, true);
    setActive(Locked, true);
    setActive(leftButton, true);
    setActive(rightButton, true);
}

void BusSelectionScriptNew::SelectButtonClicked() {
    auto& store = engine().store();
    // Select on a bus not yet owned becomes a purchase. BuyButtonClicked plays the click itself,
    // so this branch returns before the click below, and the stored selection stays as it was.
    if (!owned(currentBus)) {
        BuyButtonClicked();
        return;
    }
    playButtonClick(scene());
    store.setInt(keys::kSelectedBus, currentBus);
    if (store.getInt(keys::kSelectedMode, 0) == codes::kModeCareer) {
        engine().scenes().LoadScene(scenes::kLevelSelection);
        return;
    }
    showLoadingPicture(scene());
    // Both delays count from this press, so the scene changes one second after the loading picture
    // appears.
    Invoke("AdsCalling", 0.5f);
    Invoke("nextLevelCalling", 1.0f);
}

void BusSelectionScriptNew::nextLevelCalling() {
    engine().scenes().LoadScene(scenes::kFreeMode);
}

void BusSelectionScriptNew::BackButtonClicked() {
    playButtonClick(scene());
    destroyMusic(scene(), music);
    // Set before the main menu loads, so that BGScript's first Update there already finds it and
    // clears the title overlay.
    BGScript::BGG(engine()) = true;
    engine().scenes().LoadScene(scenes::kMainMenu);
}

}  // namespace game
