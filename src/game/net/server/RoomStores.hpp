#pragma once
// The entity stores of the server's rooms, built ahead on a thread of their own. A store is a
// block of megabytes whose pages the system hands over only as they are first written, and on a
// busy or virtual machine that costs tens of milliseconds a store: built as its room opened, a
// burst of new rooms held up every room of the server's one thread for seconds. The server takes
// a ready store without waiting (none ready: the new room waits for a later step) and gives a
// closed room's store back, to be let go of on the same thread.
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "components/Components.hpp"

class RoomStores {
public:
    // Keeps `ready` stores of `records` reserved entity records each built ahead.
    RoomStores(std::size_t ready, std::size_t records);
    // Stops the thread once the store it is building is done.
    ~RoomStores();
    RoomStores(const RoomStores&) = delete;
    RoomStores& operator=(const RoomStores&) = delete;

    // A ready store, now; null when none is ready yet.
    std::unique_ptr<vexil::EntityManager> take();
    // A store no room uses any more; destroyed on the thread.
    void giveBack(std::unique_ptr<vexil::EntityManager> store);

private:
    void work();

    const std::size_t wanted_;
    const std::size_t records_;
    std::mutex mutex_;
    std::condition_variable wake_; // the thread: a store was taken or given back, or stop
    std::vector<std::unique_ptr<vexil::EntityManager>> ready_;
    std::vector<std::unique_ptr<vexil::EntityManager>> retired_;
    bool stopping_{false};
    std::thread worker_; // last: starts once everything above is built
};
