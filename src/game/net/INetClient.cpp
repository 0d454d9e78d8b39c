#include "net/INetClient.hpp"

#include "ServiceSeam.hpp"
#include "net/NetSYS.hpp"
#include "net/OfflineNetClient.hpp"

INetClient& INetClient::instance() { return vexil::ServiceSeam<INetClient>::get(); }

OfflineNetClient& OfflineNetClient::instance() {
    static OfflineNetClient client;
    return client;
}

// The game plays online through the ENet client; tests install their own.
template <>
INetClient& vexil::ServiceSeam<INetClient>::fallback() {
    return NetSYS::instance();
}
