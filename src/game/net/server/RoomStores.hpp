#pragma once
// The entity stores of the server's rooms, built ahead on a thread of their own. A store is a
// block of megabytes whose pages the system hands over only as they are first written, and on a
// busy or virtual machine that costs tens of milliseconds a store: built as its room opened, a
// burst of new rooms held up every room of the server's one thread for seconds. The server takes
// a ready store without waiting (none ready: the new room waits for a later step) and gives a
// closed room's store back, to be let go of on the same thread.
//
// A store that cannot be built (the memory ran out) ends the building: the failure is kept and
// thrown on the server's thread by its next take(), which stops the server with what failed, as
// when the server built the stores itself.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "components/Components.hpp"

class RoomStores {
public:
    // Keeps `ready` stores of `records` reserved entity records each built ahead. `beforeBuild`,
    // when set, runs on the thread as each store's build begins; what it throws is that build's
    // failure (tests make it throw std::bad_alloc).
    RoomStores(std::size_t ready, std::size_t records, std::function<void()> beforeBuild = {});
    // Stops the thread once the store it is building is done.
    ~RoomStores();
    RoomStores(const RoomStores&) = delete;
    RoomStores& operator=(const RoomStores&) = delete;

    // A ready store, now; null when none is ready yet. Throws what made a build fail.
    std::unique_ptr<vexil::EntityManager> take();
    // A store no room uses any more; destroyed on the thread.
    void giveBack(std::unique_ptr<vexil::EntityManager> store);

private:
    void work();
    std::unique_ptr<vexil::EntityManager> buildStore() const;

    const std::size_t wanted_;
    const std::size_t records_;
    const std::function<void()> beforeBuild_;
    std::mutex mutex_;
    std::condition_variable wake_; // the thread: a store was taken or given back, or stop
    std::vector<std::unique_ptr<vexil::EntityManager>> ready_;
    std::vector<std::unique_ptr<vexil::EntityManager>> retired_;
    bool stopping_{false};
    std::exception_ptr failure_{}; // the build that failed; the thread has ended
    std::thread worker_; // last: starts once everything above is built
};
