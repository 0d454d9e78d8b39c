#include "net/server/RoomStores.hpp"

#include <utility>

RoomStores::RoomStores(std::size_t ready, std::size_t records, std::function<void()> beforeBuild)
    : wanted_{ready}, records_{records}, beforeBuild_{std::move(beforeBuild)}, worker_{[this] { work(); }} {}

RoomStores::~RoomStores() {
    {
        const std::lock_guard lock{mutex_};
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

RoomStores::Taken RoomStores::take() {
    Taken taken;
    {
        const std::lock_guard lock{mutex_};
        if (!ready_.empty()) {
            taken.store = std::move(ready_.back());
            ready_.pop_back();
        } else if (building_ == Building::Halted) {
            building_ = Building::Retrying;
        } else if (building_ == Building::RetryFailed) {
            building_ = Building::Halted; // the next room to ask gets a try of its own
            taken.noneCanBeBuilt = true;
            return taken;
        }
    }
    wake_.notify_all();
    return taken;
}

void RoomStores::giveBack(std::unique_ptr<vexil::EntityManager> store) {
    if (!store) return;
    {
        const std::lock_guard lock{mutex_};
        retired_.push_back(std::move(store));
    }
    wake_.notify_all();
}

std::optional<std::string> RoomStores::failureToTell() {
    std::exception_ptr failure;
    {
        const std::lock_guard lock{mutex_};
        failure = std::exchange(failureToTell_, nullptr);
    }
    if (!failure) return std::nullopt;
    std::string why = "an unknown failure";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        why = error.what();
    } catch (...) {
    }
    return "the entity store of a new room (" + std::to_string(records_) +
           " entity records) could not be built: " + why;
}

bool RoomStores::wantsBuild() const {
    return (building_ == Building::On || building_ == Building::Retrying) && ready_.size() < wanted_;
}

std::unique_ptr<vexil::EntityManager> RoomStores::buildStore() const {
    if (beforeBuild_) beforeBuild_();
    return std::make_unique<vexil::EntityManager>(records_);
}

void RoomStores::work() {
    std::unique_lock lock{mutex_};
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !retired_.empty() || wantsBuild(); });
        if (stopping_) return;
        // Built and destroyed without the lock: the server takes and gives back meanwhile, which
        // changes nothing the build depends on (take() changes the building's state only while
        // none is being built).
        std::vector<std::unique_ptr<vexil::EntityManager>> retired = std::move(retired_);
        retired_.clear();
        const bool build = wantsBuild();
        lock.unlock();
        retired.clear();
        try {
            std::unique_ptr<vexil::EntityManager> store;
            if (build) store = buildStore();
            lock.lock();
            if (store) {
                ready_.push_back(std::move(store)); // may grow the list: it can fail as well
                building_ = Building::On; // a run of failures, if any, has ended
            }
        } catch (...) {
            // Left to escape, it would end the process without a word.
            if (!lock.owns_lock()) lock.lock();
            if (building_ == Building::On) failureToTell_ = std::current_exception(); // a run begins
            building_ = building_ == Building::Retrying ? Building::RetryFailed : Building::Halted;
        }
    }
}
