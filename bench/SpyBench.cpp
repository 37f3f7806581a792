// The spy figure:
//   spy-post  a host posting 100,000 lookup messages (SpyMessage with a TextLookupRecord) to its AppProcess in
//             the spy server, against 100,000 bare round trips of frames of the same size over a Unix socket
//             to an echo process on the same machine.
// The spy server is the real program, started on first use in a private socket folder.
#include "Ratios.h"

#include "interfaces/VocarySpy.h"
#include "platform/com/Activation.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Registry.h"
#include "platform/rpc/Activator.h"
#include "platform/rpc/Launcher.h"
#include "platform/rpc/Socket.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>

#include <csignal>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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
        rpc::setSocketFolder(folder + "/run");
        rpc::setLaunchArguments({"--linger-ms", "100"});
        com::Registry::setPath(folder + "/classes.xml");
        std::string registry = folder + "/classes.xml";
        const char* argv[] = {SPY_PROGRAM_PATH, "--regserver", "--registry", registry.c_str(), nullptr};
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, SPY_PROGRAM_PATH, nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || status != 0) {
            std::fprintf(stderr, "cannot register %s\n", SPY_PROGRAM_PATH);
            std::exit(1);
        }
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

int registerAll()
{
    std::signal(SIGPIPE, SIG_IGN);
    benchmark::RegisterBenchmark("BareRoundTrip/100000", bareRoundTrip)
        ->Iterations(1)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("SpyPost/100000", spyPost)
        ->Iterations(1)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
    bench::addRatio("spy-post", "SpyPost/100000", "BareRoundTrip/100000");
    return 0;
}

const int registered = registerAll();

} // namespace
