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

std::unique_ptr<vexil::EntityManager> RoomStores::take() {
    std::unique_ptr<vexil::EntityManager> store;
    {
        const std::lock_guard lock{mutex_};
        if (failure_) std::rethrow_exception(failure_);
        if (ready_.empty()) return nullptr;
        store = std::move(ready_.back());
        ready_.pop_back();
    }
    wake_.notify_all();
    return store;
}

void RoomStores::giveBack(std::unique_ptr<vexil::EntityManager> store) {
    if (!store) return;
    {
        const std::lock_guard lock{mutex_};
        retired_.push_back(std::move(store));
    }
    wake_.notify_all();
}

std::unique_ptr<vexil::EntityManager> RoomStores::buildStore() const {
    if (beforeBuild_) beforeBuild_();
    return std::make_unique<vexil::EntityManager>(records_);
}

void RoomStores::work() {
    std::unique_lock lock{mutex_};
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !retired_.empty() || ready_.size() < wanted_; });
        if (stopping_) return;
        // Built and destroyed without the lock: the server takes and gives back meanwhile.
        std::vector<std::unique_ptr<vexil::EntityManager>> retired = std::move(retired_);
        retired_.clear();
        const bool build = ready_.size() < wanted_;
        lock.unlock();
        retired.clear();
        try {
            std::unique_ptr<vexil::EntityManager> store;
            if (build) store = buildStore();
            lock.lock();
            if (store) ready_.push_back(std::move(store)); // may grow the list: it can fail as well
        } catch (...) {
            // Left to escape, it would end the process without a word.
            if (!lock.owns_lock()) lock.lock();
            failure_ = std::current_exception();
            return;
        }
    }
}
