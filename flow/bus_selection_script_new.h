#pragma once
// The garage: one bus on show at a time, left and right buttons to move along the five, the
// player's money, the price of a bus still to buy and buying it once confirmed (or a note that
// the money does not reach), and Select: on to the level list in career, into free drive
// otherwise. The camera moves across to each bus's viewpoint. Reads and writes "UserCash",
// "Bus<N>Status", "SelectedBus"; reads "SelectedMode".

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace game {

class BusSelectionScriptNew final : public engine::Component {
public:
    engine::Handle<engine::Text> cashText;
    /// Element k is the price of bus k + 2, in XP; bus 1 is always owned.
    std::vector<int> busPrices;
    engine::Handle<engine::GameObject> BuyButton;
    engine::Handle<engine::GameObject> Locked;  ///< lock marker over a bus not yet owned
    engine::Handle<engine::Text> BusPriceText;
    engine::Handle<engine::GameObject> BuyDialog;              ///< Yes / No
    std::vector<engine::Handle<engine::GameObject>> Exitanim;  ///< its animated parts
    engine::Handle<engine::GameObject> NotEnoughCashDialog;    ///< OK
    std::vector<engine::Handle<engine::GameObject>> Cashanim;  ///< its animated parts
    engine::Handle<engine::GameObject> mainMenu;               ///< the garage's own buttons
    engine::Handle<engine::GameObject> leftButton;
    engine::Handle<engine::GameObject> rightButton;
    std::array<engine::Handle<engine::GameObject>, 5> Bus{};        ///< Bus1 .. Bus5
    std::array<engine::Handle<engine::GameObject>, 5> d{};          ///< d1 .. d5, detail panels
    engine::Handle<engine::GameObject> cmra;                        ///< the garage camera
    std::array<engine::Handle<engine::Transform>, 5> cmraPoints{};  ///< cmra1 .. cmra5
    /// Camera glide: share of the way to the viewpoint covered per second (1000: at once).
    float speedFactor = 1000.0f;
    engine::Handle<engine::GameObject> music;  ///< the object tagged "Music", found when created
    int currentBus = 1;                        ///< the bus on show, 1..5

    static void Describe(engine::TypeInfo& t);
    void Awake() override;
    void Start() override;
    void Update() override;

    void rightButtonClicked();
    void LeftButtonClicked();
    void BusStatus(int busNumber);
    void BuyButtonClicked();
    void YesButtonClickedBuyDialog();
    void NoButtonClickedBuyDialog();
    void OkButtonNotEnoughCash();
    void cashNotEnough();
    void HideAllBuses();
    void HideLockedButtons();
    void ShowLockedButtons();
    void SelectButtonClicked();
    void nextLevelCalling();
    void AdsCalling() {}
    void BackButtonClicked();
    void nextButtonClicked() {}

    /// Whether one of the two dialogs is up (from its opening to the press that closes it).
    bool dialogOpen() const { return dialogOpen_; }
    /// Whether the player owns bus `bus` (bus 1 always).
    bool owned(int bus) const;

private:
    int priceOf(int bus) const;
    void openDialog(engine::GameObject* dialog,
                    const std::vector<engine::Handle<engine::GameObject>>& parts);
    void closeDialog(const std::vector<engine::Handle<engine::GameObject>>& parts);
    void purchaseStart();

    bool dialogOpen_ = false;
    int buyBus_ = 0;  ///< the bus on show when Buy was pressed; 0 when none
};

}  // namespace game
