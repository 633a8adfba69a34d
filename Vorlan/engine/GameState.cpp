/*
 * Announces each change before storing it: the mutators here call notify() first, so an observer
 * that reads the state during its call still sees the old value. Observers live in a registry
 * shared with the subscriptions, which remove their own entry by id when released.
 */
#include "GameState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vorlan {

struct GameState::Subscription::Registry {
    bool isRegistered(std::uint64_t id) const;

    // Starts at 1 so that 0, the id left in a moved-from Subscription, matches no entry.
    std::uint64_t nextId = 1;
    int notifying = 0;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Observer>>> observers;
};

GameState::Subscription& GameState::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Must come before id_ is overwritten, or the old observer would stay registered with no
        // handle to remove it.
        release();
        registry_ = std::move(other.registry_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

GameState::Subscription::~Subscription() {
    release();
}

void GameState::Subscription::release() {
    // The lock fails once the GameState is gone, so a Subscription may outlive it.
    if (auto registry = registry_.lock()) {
        std::erase_if(registry->observers,
                      [this](const auto& entry) { return entry.first == id_; });
    }
    registry_.reset();
}

GameState::GameState() : registry_(std::make_shared<Subscription::Registry>()) {}

GameState::Subscription GameState::subscribe(Observer observer) {
    const std::uint64_t id = registry_->nextId++;
    // Snapshots share this pointer, which keeps a callable alive while it runs even if it
    // unsubscribes itself.
    registry_->observers.emplace_back(id, std::make_shared<Observer>(std::move(observer)));
    return Subscription(registry_, id);
}

bool GameState::Subscription::Registry::isRegistered(std::uint64_t id) const {
    return std::any_of(observers.begin(), observers.end(),
                       [id](const auto& entry) { return entry.first == id; });
}

void GameState::notify() {
    if (registry_->notifying > 0) writeDuringNotification();
    if (registry_->observers.empty()) return;
    // A snapshot, so an observer may subscribe or unsubscribe while being called; one dropped by
    // an earlier observer of this round is skipped, since its owner may be gone.
    auto snapshot = registry_->observers;
    ++registry_->notifying;
    // Lowers the depth even when an observer throws; a count left above zero would make the next
    // write look nested.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{registry_->notifying};
    for (const auto& [id, observer] : snapshot) {
        if (registry_->isRegistered(id)) (*observer)();
    }
}

void GameState::writeDuringNotification() {
#ifndef NDEBUG
    // The store that follows the notification would overwrite this write: a wiring fault.
    std::fputs("vorlan: GameState written from inside one of its notifications\n", stderr);
    std::abort();
#endif
}

void GameState::setChessBoardCell(Square s, Int code) {
    notify();
    chessBoard_[s.row][s.column] = code;
}

void GameState::setAvailableMovesCell(Square s, Int mark) {
    notify();
    availableMoves_[s.row][s.column] = mark;
}

void GameState::insertHistoryAtFront(HistoryEntry entry) {
    notify();
    history_.insert(history_.begin(), std::move(entry));
}

void GameState::toggleBlackRound() {
    notify();
    blackRound_ = !blackRound_;
}

void GameState::incrementRoundNum() {
    notify();
    ++roundNum_;
}

void GameState::appendMcList(Int value) {
    notify();
    mcList_.push_back(value);
}

}  // namespace vorlan
