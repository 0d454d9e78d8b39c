#include "net/INetClient.hpp"

#include "ServiceSeam.hpp"
#include "net/OfflineNetClient.hpp"

INetClient& INetClient::instance() { return vexil::ServiceSeam<INetClient>::get(); }

OfflineNetClient& OfflineNetClient::instance() {
    static OfflineNetClient client;
    return client;
}

// The real client replaces this fallback when online play is built in.
template <>
INetClient& vexil::ServiceSeam<INetClient>::fallback() {
    return OfflineNetClient::instance();
}
