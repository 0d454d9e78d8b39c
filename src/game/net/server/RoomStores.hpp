#pragma once
// The entity stores of the server's rooms, built ahead on a thread of their own. A store is a
// block of megabytes whose pages the system hands over only as they are first written, and on a
// busy or virtual machine that costs tens of milliseconds a store: built as its room opened, a
// burst of new rooms held up every room of the server's one thread for seconds. The server takes
// a ready store without waiting (none ready: the new room waits for a later step) and gives a
// closed room's store back, to be let go of on the same thread.
//
// A store that cannot be built (the memory ran out) costs no room that plays and no store built
// already: the stores ready are still handed out, and the building halts, so that a shortage is
// not made worse by builds that fail again and again. It is tried again when a room asks for a
// store and none is ready: that room waits for the try, gets the store when the memory is back,
// and is told none can be had when the try fails too. A lasting shortage thus costs one failed
// build per room asked for, and one that has passed costs nothing. The failure is told once for
// each run of failed builds (a build that succeeds ends the run), for the server's log.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "components/Components.hpp"

class RoomStores {
public:
    // What take() found.
    struct Taken {
        std::unique_ptr<vexil::EntityManager> store{}; // null: none ready
        bool noneCanBeBuilt{false}; // none ready, and the build tried for it failed: do not wait
    };

    // Keeps `ready` stores of `records` reserved entity records each built ahead. `beforeBuild`,
    // when set, runs on the thread as each store's build begins; what it throws is that build's
    // failure (tests make it throw std::bad_alloc).
    RoomStores(std::size_t ready, std::size_t records, std::function<void()> beforeBuild = {});
    // Stops the thread once the store it is building is done.
    ~RoomStores();
    RoomStores(const RoomStores&) = delete;
    RoomStores& operator=(const RoomStores&) = delete;

    // A ready store, now. None ready while the building has halted on a failure: the build is
    // tried again, and the asker waits for a later take(), which says whether that try failed.
    Taken take();
    // A store no room uses any more; destroyed on the thread.
    void giveBack(std::unique_ptr<vexil::EntityManager> store);
    // What could not be built and why, for the first failed build of a run; none otherwise.
    std::optional<std::string> failureToTell();

private:
    enum class Building : std::uint8_t {
        On,          // keeps `wanted_` stores ready
        Halted,      // a build failed: none until a take() finds no store ready
        Retrying,    // that take() asked for one more try
        RetryFailed, // it failed as well: the next take() that finds none ready is told so
    };

    void work();
    bool wantsBuild() const;
    std::unique_ptr<vexil::EntityManager> buildStore() const;

    const std::size_t wanted_;
    const std::size_t records_;
    const std::function<void()> beforeBuild_;
    std::mutex mutex_;
    std::condition_variable wake_; // the thread: a store was taken or given back, a try asked for, or stop
    std::vector<std::unique_ptr<vexil::EntityManager>> ready_;
    std::vector<std::unique_ptr<vexil::EntityManager>> retired_;
    bool stopping_{false};
    Building building_{Building::On};
    std::exception_ptr failureToTell_{}; // the first failure of a run, not told yet
    std::thread worker_; // last: starts once everything above is built
};
