// The spy server driven by two clients at once. The input is a run of pieces, each [u8 who][u16 length,
// little-endian][length bytes]: the low bit of who picks the client, and the bytes go to its socket as they
// stand (frames with their lengths), so one client may send what the other's objects expect. Replies are
// read as they come; then both clients hang up and the server must end.
#include "fuzz/Scratch.h"

#include "VocarySpy/Program.h"
#include "platform/rpc/Server.h"
#include "platform/rpc/Socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr char kName[] = "VocarySpyFuzz";

// Reads whatever the server has sent without waiting past `wait`; false once the server hung up.
bool drain(int fd, int waitMs)
{
    char buffer[65536];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, waitMs) > 0) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EAGAIN || errno == EINTR;
        waitMs = 0;
    }
    return true;
}

void send(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t put = ::send(fd, data, size, MSG_NOSIGNAL);
        if (put > 0) {
            data += put;
            size -= size_t(put);
        } else if (put < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!drain(fd, 10))
                return;
        } else {
            return;  // the server closed this connection
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        std::string made = fuzz::scratchFile("run");
        std::string why;
        if (!rpc::ensurePrivateFolder(made, why))
            std::abort();
        return made;
    }();
    fuzz::isolateRegistry();

    rpc::ServerOptions options;
    options.folder = folder;
    options.name = kName;
    // Long enough for the server's first turn to take the waiting clients, short enough for many inputs.
    options.linger = std::chrono::milliseconds(20);
    options.eventTimeout = std::chrono::milliseconds(200);
    rpc::Server server(options);
    VocarySpy::serveClasses(server);
    std::string why;
    if (!server.listen(why))
        std::abort();
    rpc::UniqueFd clients[2];
    for (rpc::UniqueFd& client : clients) {
        if (rpc::connectTo(rpc::socketPath(folder, kName), client, why) != rpc::ConnectResult::Connected)
            std::abort();
    }
    std::thread serving([&server] { server.run(); });

    size_t at = 0;
    while (at + 3 <= size) {
        const int who = data[at] & 1;
        const size_t length = std::min(size_t(data[at + 1] | (data[at + 2] << 8)), size - at - 3);
        send(clients[who].get(), data + at + 3, length);
        at += 3 + length;
        // A moment for the answer, so that the two clients' requests interleave as they would live.
        drain(clients[who].get(), 2);
        drain(clients[1 - who].get(), 0);
    }
    // Both hang up; the server serves what is left and ends after its last client.
    for (rpc::UniqueFd& client : clients) {
        ::shutdown(client.get(), SHUT_WR);
        drain(client.get(), 50);
        client.reset();
    }
    serving.join();
    return 0;
}
