#pragma once
// The garage: one bus on show at a time, left and right buttons to move along the five, the
// player's money, the price of a bus still to buy and buying it once confirmed (or a note that
// the money does not reach), and Select: on to the level list in career, into free drive
// otherwise. The camera moves across to each bus's viewpoint. Reads and writes "UserCash",
// "Bus<N>Status", "SelectedBus"; reads "SelectedMode".

#include <array>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace game {

class BusSelectionScriptNew final : public engine::Component {
public:
    engine::Text* cashText = nullptr;
    /// Element k is the price of bus k + 2, in XP; bus 1 is always owned.
    std::vector<int> busPrices;
    engine::GameObject* BuyButton = nullptr;
    engine::GameObject* Locked = nullptr;  ///< lock marker over a bus not yet owned
    engine::Text* BusPriceText = nullptr;
    engine::GameObject* BuyDialog = nullptr;            ///< Yes / No
    std::vector<engine::GameObject*> Exitanim;          ///< its animated parts
    engine::GameObject* NotEnoughCashDialog = nullptr;  ///< OK
    std::vector<engine::GameObject*> Cashanim;          ///< its animated parts
    engine::GameObject* mainMenu = nullptr;             ///< the garage's own buttons
    engine::GameObject* leftButton = nullptr;
    engine::GameObject* rightButton = nullptr;
    std::array<engine::GameObject*, 5> Bus{};        ///< Bus1 .. Bus5
    std::array<engine::GameObject*, 5> d{};          ///< d1 .. d5, detail panels
    engine::GameObject* cmra = nullptr;              ///< the garage camera
    std::array<engine::Transform*, 5> cmraPoints{};  ///< cmra1 .. cmra5
    /// Camera glide: share of the way to the viewpoint covered per second (1000: at once).
    float speedFactor = 1000.0f;
    engine::GameObject* music = nullptr;  ///< the object tagged "Music", found when created
    int currentBus = 1;                   ///< the bus on show, 1..5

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
    void openDialog(engine::GameObject* dialog, const std::vector<engine::GameObject*>& parts);
    void closeDialog(const std::vector<engine::GameObject*>& parts);
    void purchaseStart();

    bool dialogOpen_ = false;
    int buyBus_ = 0;  ///< the bus on show when Buy was pressed; 0 when none
};

}  // namespace game
