/*
 * Fills a loopback listener's queue with connections that are never accepted, and keeps them open
 * until destruction so that a further connect stays pending.
 */
#include "pending_listener.h"

#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

PendingListener::PendingListener()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 0);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    // The port was left at 0 for bind, so the system picked a free one.
    port_ = ntohs(address.sin_port);
    for (int& fd : fillers_) {
        // Non-blocking, since a filler that finds the queue full would otherwise hang the
        // constructor.
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

PendingListener::~PendingListener()
{
    for (int fd : fillers_)
        ::close(fd);
    ::close(listener_);
}
