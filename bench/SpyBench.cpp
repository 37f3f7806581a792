// The spy figures:
//   spy-post       a host posting 100,000 lookup messages (SpyMessage with a TextLookupRecord) to its AppProcess
//                  in the spy server, against 100,000 bare round trips of frames of the same size over a Unix
//                  socket to an echo process on the same machine.
//   spy-fairness   one call of a host (reading its Application) while another client floods the server with
//                  10,000 requests, against the same call on an idle server; each the median of its calls, so
//                  that the machine's other work, which stops a busy server more often than an idle one,
//                  weighs little.
// The spy server is the real program, started on first use in a private socket folder.
#include "Ratios.h"
#include "SpyServer.h"

#include "interfaces/VocarySpy.h"
#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/rpc/Activator.h"
#include "platform/rpc/Protocol.h"
#include "platform/rpc/Socket.h"
#include "platform/rpc/Wire.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <thread>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kMessages = 100000;
constexpr int kRepetitions = 5;
constexpr int32_t kRemoteUpdate = 8;  // dispatch id of RemoteUpdate on _AppProcess

com::Variant lookupMessage(int i)
{
    com::Array record{com::Variant(u"Open the document " + com::fromUtf8(std::to_string(i))),
                      com::Variant(u"{5A000001-4F1C-4A6B-9E3D-0000C0FFEE01}"), com::Variant(int32_t(1031)),
                      com::Variant(int16_t(1)), com::Variant(u"Dokument \u00f6ffnen")};
    return com::Variant(com::Array{com::Variant(int32_t(164)), com::Variant(std::move(record)), com::Variant(),
                                   com::Variant(), com::Variant()});
}

// The bytes of one post as they cross the socket: the request, and the reply that brings the message back.
size_t postFrameSize()
{
    com::Variant m = lookupMessage(kMessages / 2);
    size_t n = 4 + 1 + 8 + 1 + 8 + 4 + 1 + 1 + 1;  // header, call, op, object, dispatch id, kind, count, flags
    std::function<size_t(const com::Variant&)> size = [&](const com::Variant& v) -> size_t {
        if (v.isString())
            return 5 + 2 * v.str().size();
        if (v.isArray()) {
            size_t s = 5;
            for (const com::Variant& e : v.array())
                s += size(e);
            return s;
        }
        return v.type() == com::VarType::I2 || v.type() == com::VarType::I4 ? 5 : 1;
    };
    return n + size(m);
}

struct SpyHost {
    std::string folder;
    com::Ref<com::Object> process;

    SpyHost()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vocary-bench-spy-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        folder = pattern;
        rpc::installLocalActivator();
        bench::registerSpyServer(folder);
        process = com::createObject(u"VocarySpy.AppProcess");
        com::putProperty(*process, u"ProcessID", com::Variant(int32_t(::getpid())));
        com::putProperty(*process, u"Application", com::Variant(u"SpyBench"));
    }
    ~SpyHost()
    {
        process.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

SpyHost& host()
{
    static SpyHost h;
    return h;
}

void spyPost(benchmark::State& st)
{
    com::Object& process = *host().process;
    for (auto _ : st) {
        for (int i = 0; i < kMessages; ++i) {
            // As a host posts: a new array each time, passed by reference, dropped after the call.
            com::Variant message = lookupMessage(i);
            com::Args args{com::Variant::byRef(&message)};
            com::invoke(process, kRemoteUpdate, typelib::Method, args);
        }
    }
}

// The floor: an echo process at the other end of a Unix stream socket, sending back each frame it reads.
struct Echo {
    int fd = -1;
    pid_t pid = 0;

    Echo()
    {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            std::perror("socketpair");
            std::exit(1);
        }
        pid = ::fork();
        if (pid == 0) {
            ::close(pair[0]);
            std::string buf;
            for (;;) {
                uint32_t n = 0;
                if (!readAll(pair[1], &n, 4))
                    ::_exit(0);
                buf.resize(n);
                if (!readAll(pair[1], buf.data(), n) || !writeAll(pair[1], &n, 4) || !writeAll(pair[1], buf.data(), n))
                    ::_exit(0);
            }
        }
        ::close(pair[1]);
        fd = pair[0];
    }
    ~Echo()
    {
        ::close(fd);
        ::waitpid(pid, nullptr, 0);
    }

    static bool readAll(int fd, void* p, size_t n)
    {
        char* c = static_cast<char*>(p);
        while (n > 0) {
            ssize_t r = ::read(fd, c, n);
            if (r <= 0)
                return false;
            c += r;
            n -= size_t(r);
        }
        return true;
    }
    static bool writeAll(int fd, const void* p, size_t n)
    {
        const char* c = static_cast<const char*>(p);
        while (n > 0) {
            ssize_t w = ::send(fd, c, n, MSG_NOSIGNAL);
            if (w <= 0)
                return false;
            c += w;
            n -= size_t(w);
        }
        return true;
    }
};

void bareRoundTrip(benchmark::State& st)
{
    static Echo echo;
    const size_t size = postFrameSize();
    std::string frame(size, 'x');
    uint32_t payload = uint32_t(size - 4);
    std::memcpy(frame.data(), &payload, 4);
    std::string reply(size, '\0');
    for (auto _ : st) {
        for (int i = 0; i < kMessages; ++i) {
            if (!Echo::writeAll(echo.fd, frame.data(), frame.size()) || !Echo::readAll(echo.fd, reply.data(), size))
                st.SkipWithError("the echo process went away");
            benchmark::DoNotOptimize(reply.data());
        }
    }
}

// ---- fairness ----

constexpr int kFloodRequests = 10000;
constexpr int kIdleCalls = 1000;
using BenchClock = std::chrono::steady_clock;

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

double callOnce(com::Object& process)
{
    const auto start = BenchClock::now();
    benchmark::DoNotOptimize(com::getProperty(process, u"Application"));
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// Another client: writes kFloodRequests requests (creations of a class the server does not have, each
// answered with an error) in one go on a connection of its own, then reads every answer.
void flood(std::atomic<bool>& started, std::atomic<bool>& done)
{
    rpc::UniqueFd fd;
    std::string why;
    const std::string socket = rpc::socketPath(rpc::socketFolder(), rpc::serverName(SPY_PROGRAM_PATH));
    if (rpc::connectTo(socket, fd, why) != rpc::ConnectResult::Connected) {
        std::fprintf(stderr, "flood: %s\n", why.c_str());
        started = done = true;
        return;
    }
    std::string requests;
    for (int i = 0; i < kFloodRequests; ++i) {
        rpc::Writer w;
        w.u8(rpc::proto::Request);
        w.u64(uint64_t(i + 1));
        w.u8(rpc::proto::Create);
        w.string(u"{00000000-0000-0000-0000-000000000000}");
        requests += w.finish();
    }
    started = true;
    rpc::FrameBuffer in;
    int answered = 0;
    size_t sent = 0;
    while (answered < kFloodRequests) {
        pollfd p{fd.get(), short(POLLIN | (sent < requests.size() ? POLLOUT : 0)), 0};
        if (::poll(&p, 1, 5000) <= 0)
            break;
        if ((p.revents & POLLOUT) && sent < requests.size()) {
            ssize_t n = ::send(fd.get(), requests.data() + sent, requests.size() - sent, MSG_NOSIGNAL);
            if (n > 0)
                sent += size_t(n);
        }
        if (p.revents & (POLLIN | POLLHUP)) {
            ssize_t n = ::read(fd.get(), in.space(65536), 65536);
            if (n <= 0)
                break;
            in.commit(size_t(n));
            std::string_view frame;
            while (in.next(frame))
                ++answered;
        }
    }
    done = true;
}

void spyCallIdle(benchmark::State& st)
{
    com::Object& process = *host().process;
    for (auto _ : st) {
        std::vector<double> times;
        for (int i = 0; i < kIdleCalls; ++i)
            times.push_back(callOnce(process));
        st.SetIterationTime(median(std::move(times)));
    }
}

void spyCallUnderFlood(benchmark::State& st)
{
    com::Object& process = *host().process;
    for (auto _ : st) {
        std::atomic<bool> started{false}, done{false};
        std::thread other(flood, std::ref(started), std::ref(done));
        while (!started)
            std::this_thread::yield();
        std::vector<double> times;
        do
            times.push_back(callOnce(process));
        while (!done);
        other.join();
        st.SetIterationTime(median(std::move(times)));
    }
}

int registerAll()
{
    std::signal(SIGPIPE, SIG_IGN);
    benchmark::RegisterBenchmark("BareRoundTrip/100000", bareRoundTrip)
        ->Iterations(1)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("SpyPost/100000", spyPost)
        ->Iterations(1)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    bench::addRatio("spy-post", "SpyPost/100000", "BareRoundTrip/100000");
    benchmark::RegisterBenchmark("SpyCallIdle", spyCallIdle)
        ->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("SpyCallUnderFlood/10000", spyCallUnderFlood)
        ->Iterations(20)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
    bench::addRatio("spy-fairness", "SpyCallUnderFlood/10000", "SpyCallIdle");
    return 0;
}

const int registered = registerAll();

} // namespace
