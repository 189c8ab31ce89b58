#include "db/SSHConnection.h"

#include "base/Exception.h"
#include "base/FileDescriptor.h"
#include "db/SSHHandles.h"
#include "SshTestServer.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace tarnwell {
namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// Bounds every wait of these tests; reaching it is a failure, not a measurement.
constexpr auto Patience = 60s;

// Builds an IPv4 address in network byte order from a dotted address and a host-order port; port 0
// lets bind choose one.
sockaddr_in LoopbackAddress(const char* address, int port) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address, &result.sin_addr);
    return result;
}

// A socket bound to address:port, listening when listen is set; invalid when that fails. A
// listener ignores connections of earlier tests waiting out TIME_WAIT on the port, as the
// tunnel's own listener does.
FileDescriptor BindTo(const char* address, int port, bool listen) {
    FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (listen) {
        const int one = 1;
        ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    }
    const sockaddr_in where = LoopbackAddress(address, port);
    // Any failure of bind or listen gives back an empty, invalid descriptor instead of the
    // half-made socket.
    if (::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
        (listen && ::listen(fd.Get(), 16) != 0)) {
        return {};
    }
    return fd;
}

FileDescriptor ConnectTo(int port) {
    FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_in where = LoopbackAddress("127.0.0.1", port);
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
        return {};
    }
    return fd;
}

// Echoes every connection on 127.0.0.1 back to its sender, one thread per connection, and closes
// its side once the sender has closed its own.
class TEchoServer {
public:
    // Binds port 0 so the system picks a free port, then reads it back with getsockname. port_
    // stays 0 on failure, which SetUp asserts against.
    TEchoServer() : listener_(BindTo("127.0.0.1", 0, true)) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (listener_.Valid() &&
            ::getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~TEchoServer() {
        // Order matters. The acceptor is stopped and joined first, so no client is added while
        // clients_ is walked. Then the client sockets are shut down, so each worker's recv returns
        // and its join can finish.
        stop_ = true;
        acceptor_.join();
        {
            const std::lock_guard lock(mutex_);
            for (const int fd : clients_) {
                ::shutdown(fd, SHUT_RDWR); // ends the blocking reads of the echo threads
            }
        }
        for (std::thread& worker : workers_) {
            worker.join();
        }
    }

    int Port() const { return port_; }

private:
    void AcceptLoop() {
        while (!stop_) {
            pollfd waiting{listener_.Get(), POLLIN, 0};
            // Polling with a 100 ms timeout instead of a blocking accept lets the loop see stop_
            // within a tenth of a second.
            if (::poll(&waiting, 1, 100) <= 0) {
                continue;
            }
            const int fd = ::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            // The lock matches the one the destructor takes around clients_; each worker gets its
            // own copy of fd.
            const std::lock_guard lock(mutex_);
            clients_.push_back(fd);
            workers_.emplace_back([fd] { Echo(FileDescriptor(fd)); });
        }
    }

    // Returns every received byte to its sender. A recv of 0 (the sender closed) or an error ends
    // the loop, after which the write side is shut so the sender sees the end of the stream. A
    // failed send returns at once, without that shutdown.
    static void Echo(FileDescriptor fd) {
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::recv(fd.Get(), buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            for (ssize_t sent = 0; sent < n;) {
                // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE, and the inner loop
                // resends the rest after a partial send.
                const ssize_t written =
                    ::send(fd.Get(), buffer + sent, size_t(n - sent), MSG_NOSIGNAL);
                if (written <= 0) {
                    return;
                }
                sent += written;
            }
        }
        ::shutdown(fd.Get(), SHUT_WR);
    }

    FileDescriptor listener_;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> clients_;
    std::vector<std::thread> workers_;
};

// Deterministic test bytes: each byte comes from its index and the seed, and the i / 251 term
// shifts the pattern so it does not repeat every 256 bytes. For seed 1, byte 0 is 131 and byte 1
// is 138.
QByteArray Payload(int seed, int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + seed * 131 + i / 251) & 0xFF);
    }
    return bytes;
}

// Per payload, in the order given: the bytes echoed back, and whether the far side ended the
// stream.
struct TExchange {
    std::vector<QByteArray> received;
    std::vector<bool> ended; // the other side closed after sending back
};

// Sends each payload on its own connection to port, all connections open at once, closes the
// sending side after the last byte, and collects what comes back until the far side closes.
TExchange Exchange(int port, const std::vector<QByteArray>& payloads) {
    const std::size_t count = payloads.size();
    std::vector<FileDescriptor> sockets;
    // Sockets are nonblocking so one loop can serve every connection. A failed connect leaves an
    // invalid entry that is marked done from the start and keeps an empty result.
    for (std::size_t i = 0; i < count; ++i) {
        sockets.push_back(ConnectTo(port));
        if (sockets.back().Valid()) {
            ::fcntl(sockets.back().Get(), F_SETFL, O_NONBLOCK);
        }
    }
    TExchange result{std::vector<QByteArray>(count), std::vector<bool>(count, false)};
    std::vector<qsizetype> sent(count, 0);
    std::vector<bool> done(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        done[i] = !sockets[i].Valid();
    }
    const auto deadline = TClock::now() + Patience;
    char buffer[16384];
    // Runs until every connection is done or Patience has passed; on timeout the results are
    // simply incomplete for the test to catch.
    while (TClock::now() < deadline && std::find(done.begin(), done.end(), false) != done.end()) {
        std::vector<pollfd> waits;
        std::vector<std::size_t> which;
        for (std::size_t i = 0; i < count; ++i) {
            if (!done[i]) {
                // Writes are awaited only while bytes remain unsent, but reading goes on
                // throughout. The echo answers while it still receives, so sending everything
                // before reading could stall once the buffers of both directions are full.
                const short events = sent[i] < payloads[i].size() ? POLLIN | POLLOUT : POLLIN;
                waits.push_back({sockets[i].Get(), events, 0});
                which.push_back(i);
            }
        }
        if (::poll(waits.data(), waits.size(), 200) <= 0) {
            continue;
        }
        for (std::size_t k = 0; k < waits.size(); ++k) {
            const std::size_t i = which[k];
            const int fd = sockets[i].Get();
            if ((waits[k].revents & POLLOUT) && sent[i] < payloads[i].size()) {
                // At most 8192 bytes per turn, so the connections take turns.
                const ssize_t n =
                    ::send(fd, payloads[i].constData() + sent[i],
                           std::min<qsizetype>(payloads[i].size() - sent[i], 8192), MSG_NOSIGNAL);
                if (n > 0) {
                    sent[i] += n;
                    // Once the last byte is out, the write side is shut. The echo server sees this
                    // as the end and answers by closing its own side.
                    if (sent[i] == payloads[i].size()) {
                        ::shutdown(fd, SHUT_WR);
                    }
                }
            }
            // POLLHUP and POLLERR also lead into recv, so a close or an error is read out rather
            // than polled for again.
            if (waits[k].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n > 0) {
                    result.received[i].append(buffer, n);
                } else if (n == 0) {
                    result.ended[i] = true;
                    done[i] = true;
                } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
                    done[i] = true;
                }
            }
        }
    }
    return result;
}

// Whether something accepts connections on 127.0.0.1:port.
bool Accepts(int port) {
    return ConnectTo(port).Valid();
}

// Holds the given ports of 127.0.0.1 busy with listening sockets.
class TBusyPorts {
public:
    // False when one of them cannot be bound, being in use already.
    bool Hold(int first, int count) {
        // Stops at the first port that cannot be bound and returns false. Ports bound before it
        // stay held until Release is called or the object goes.
        for (int port = first; port < first + count; ++port) {
            FileDescriptor fd = BindTo("127.0.0.1", port, true);
            if (!fd.Valid()) {
                return false;
            }
            sockets_.push_back(std::move(fd));
        }
        return true;
    }
    void Release() { sockets_.clear(); }

private:
    std::vector<FileDescriptor> sockets_;
};

// Holds the ports in a probe that goes out of scope on return, so the answer holds only for that
// moment.
bool PortsFree(int first, int count) {
    TBusyPorts probe;
    return probe.Hold(first, count);
}

QByteArray KnownHostsBytes() {
    QFile file(SshKnownHosts::FileName());
    // Empty when the file cannot be opened, as after SetUp has removed it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An SSH agent of this test alone holding one key, offered through SSH_AUTH_SOCK while it lives.
class TTestAgent {
public:
    explicit TTestAgent(const QString& keyFile) {
        const QString socket = dir_.filePath(QStringLiteral("agent.sock"));
        agent_.setStandardOutputFile(QProcess::nullDevice());
        // ssh-agent runs in the foreground (-D) with its socket bound to a path in dir_ (-a), so
        // it stays a child of agent_, which the destructor ends.
        agent_.start(QStringLiteral("ssh-agent"),
                     {QStringLiteral("-D"), QStringLiteral("-a"), socket});
        const auto deadline = TClock::now() + Patience;
        // Waits for the socket file to appear. waitForFinished(20) serves as a short pause and
        // also ends the wait early should the agent exit.
        while (!QFileInfo::exists(socket) && TClock::now() < deadline &&
               !agent_.waitForFinished(20)) {
        }
        QProcess add;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // ssh-add reaches the agent through SSH_AUTH_SOCK in its own environment, set before this
        // process's variable is changed.
        environment.insert(QStringLiteral("SSH_AUTH_SOCK"), socket);
        add.setProcessEnvironment(environment);
        add.start(QStringLiteral("ssh-add"), {QStringLiteral("-q"), keyFile});
        // Ready only when ssh-add finished within 30 seconds and exited normally with code 0;
        // otherwise the test using the agent skips or fails.
        ready_ = add.waitForFinished(30000) && add.exitStatus() == QProcess::NormalExit &&
                 add.exitCode() == 0;
        // The previous value is kept so the destructor can put it back, while the tunnel under
        // test finds the agent through this process's environment.
        previous_ = qgetenv("SSH_AUTH_SOCK");
        qputenv("SSH_AUTH_SOCK", QFile::encodeName(socket));
    }

    ~TTestAgent() {
        if (previous_.isEmpty()) {
            qunsetenv("SSH_AUTH_SOCK");
        } else {
            qputenv("SSH_AUTH_SOCK", previous_);
        }
        agent_.terminate();
        // terminate is tried first; kill is used only after five seconds without an exit.
        if (!agent_.waitForFinished(5000)) {
            agent_.kill();
            agent_.waitForFinished(5000);
        }
    }

    bool Ready() const { return ready_; }

private:
    QTemporaryDir dir_;
    QProcess agent_;
    QByteArray previous_;
    bool ready_ = false;
};

class SSHConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server().Running()) {
            TARNWELL_SKIP_OR_FAIL()
                << "no SSH server for the tunnel tests: " << server().SkipReason().toStdString();
        }
        ASSERT_GT(echo_.Port(), 0);
        // Every test starts with no accepted server keys.
        QFile::remove(SshKnownHosts::FileName());
    }

    static TSshTestServer& server() { return TSshTestServer::Instance(); }

    // A tunnel to the echo server that logs on with the server's user key; confirm answers the
    // question about the server key (none: nobody to ask).
    std::unique_ptr<TSSHConnection> NewTunnel(SshServerKeyConfirm confirm = AcceptAll()) const {
        auto tunnel = std::make_unique<TSSHConnection>();
        tunnel->SetHost(QStringLiteral("127.0.0.1"));
        tunnel->SetPort(server().Port());
        tunnel->SetUserName(server().UserName());
        tunnel->SetAuthenticationKind(SshAuthenticationKind::PublicKey);
        tunnel->SetPrivateKeyFile(server().UserKeyFile());
        tunnel->SetDestinationPort(echo_.Port());
        tunnel->SetServerKeyConfirm(std::move(confirm));
        return tunnel;
    }

    static SshServerKeyConfirm AcceptAll() {
        return [](const SshServerKey&) {
            return true;
        };
    }

    // Empty when Connect succeeds; otherwise the Exception's message.
    static QString ConnectError(TSSHConnection& tunnel) {
        try {
            tunnel.Connect();
        } catch (const Exception& error) {
            return error.Message();
        }
        return {};
    }

    // Known-hosts names for a non-default SSH port take this bracketed form, which the tests
    // search the file for.
    QString KnownHostsName() const { return QStringLiteral("[127.0.0.1]:%1").arg(server().Port()); }

    TEchoServer echo_;
};

TEST_F(SSHConnectionTest, ForwardsSeveralConnectionsAtOnce) {
    const auto tunnel = NewTunnel();
    tunnel->Connect();
    ASSERT_TRUE(tunnel->Connected());

    // Large enough that the channel windows fill up and have to be opened again.
    const std::vector<QByteArray> payloads = {Payload(1, 3 * 1024 * 1024), Payload(2, 700000),
                                              Payload(3, 1), Payload(4, 65536 * 3 + 17)};
    // All four payloads go through the tunnel side by side, each on its own connection.
    const TExchange exchange = Exchange(tunnel->LocalPort(), payloads);
    for (std::size_t i = 0; i < payloads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(exchange.received[i].size(), payloads[i].size());
        EXPECT_TRUE(exchange.received[i] == payloads[i]);
        EXPECT_TRUE(exchange.ended[i]) << "the end of the stream was not passed on";
    }
    // The tunnel carries on after those connections ended.
    const TExchange again = Exchange(tunnel->LocalPort(), {Payload(5, 1000)});
    EXPECT_TRUE(again.received[0] == Payload(5, 1000));
}

TEST_F(SSHConnectionTest, ListensOnTheLoopbackAddressOnly) {
    const auto tunnel = NewTunnel();
    tunnel->Connect();
    // Had the tunnel bound every address, the same port of another address would be taken.
    EXPECT_TRUE(BindTo("127.0.0.2", tunnel->LocalPort(), false).Valid());
    EXPECT_TRUE(Accepts(tunnel->LocalPort()));
}

TEST_F(SSHConnectionTest, BusyPortsMoveTheListenerUpAndTheNextConnectStartsThere) {
    // The default port 4217 and the three above it must be free, since the steps below occupy 4217
    // to 4219 and expect 4220.
    if (!PortsFree(TSSHConnection::DefaultLocalPort, 4)) {
        TARNWELL_SKIP_OR_FAIL() << "one of the ports 4217 to 4220 is in use on this machine";
    }
    TBusyPorts busy;
    ASSERT_TRUE(busy.Hold(4217, 3));
    const auto tunnel = NewTunnel();
    EXPECT_EQ(tunnel->LocalPort(), 4217);
    tunnel->Connect();
    // Busy ports move the listener up to the first free one, 4220.
    EXPECT_EQ(tunnel->LocalPort(), 4220);
    EXPECT_TRUE(Exchange(4220, {Payload(6, 5000)}).received[0] == Payload(6, 5000));

    tunnel->Disconnect();
    busy.Release();
    // With 4217 to 4219 free again, the reconnect still uses 4220: the search starts from the
    // current port, not the default.
    tunnel->Connect();
    EXPECT_EQ(tunnel->LocalPort(), 4220);
    EXPECT_TRUE(Exchange(4220, {Payload(7, 5000)}).received[0] == Payload(7, 5000));
}

TEST_F(SSHConnectionTest, SearchesTwentyPortsFromTheCurrentOne) {
    // A run of 21 ports free right now, away from the default ones.
    int first = 0;
    // Candidates step by 97 up to 40000, each checked for 21 free ports in a row.
    for (int candidate = 31000; candidate < 40000 && first == 0; candidate += 97) {
        if (PortsFree(candidate, 21)) {
            first = candidate;
        }
    }
    if (first == 0) {
        TARNWELL_SKIP_OR_FAIL() << "no run of 21 free ports between 31000 and 40000";
    }
    struct TCase {
        int busy;
        int expectedOffset; // -1: no port found
    };
    // With 19 busy, the twentieth port, first + 19, is taken. With 20 busy, none of the twenty is
    // free and Connect fails even though first + 20 is free, which shows the search covers exactly
    // twenty ports from the current one.
    for (const TCase& c : {TCase{19, 19}, TCase{20, -1}}) {
        SCOPED_TRACE(c.busy);
        TBusyPorts busy;
        ASSERT_TRUE(busy.Hold(first, c.busy));
        const auto tunnel = NewTunnel();
        tunnel->SetLocalPort(first);
        if (c.expectedOffset < 0) {
            EXPECT_EQ(ConnectError(*tunnel),
                      QStringLiteral("Can not use SSH tunneling: bing listen port error."));
            EXPECT_FALSE(tunnel->Connected());
        } else {
            tunnel->Connect();
            EXPECT_EQ(tunnel->LocalPort(), first + c.expectedOffset);
        }
    }
}

TEST_F(SSHConnectionTest, DisconnectStopsListeningAndEndsForwardedConnections) {
    const auto tunnel = NewTunnel();
    tunnel->Connect();
    const int port = tunnel->LocalPort();
    FileDescriptor open = ConnectTo(port);
    ASSERT_TRUE(open.Valid());
    // A round trip of four bytes proves the forwarded connection is live before the disconnect;
    // MSG_WAITALL waits for all four.
    ASSERT_EQ(::send(open.Get(), "ping", 4, MSG_NOSIGNAL), 4);
    char reply[4] = {};
    ASSERT_EQ(::recv(open.Get(), reply, sizeof reply, MSG_WAITALL), 4);

    tunnel->Disconnect();
    EXPECT_FALSE(tunnel->Connected());
    EXPECT_FALSE(Accepts(port));
    // The connection that was open is closed: its read ends instead of waiting.
    const timeval limit{60, 0};
    ::setsockopt(open.Get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    // The read ends with 0 or -1; the 60 s receive timeout set above keeps it from waiting
    // forever.
    EXPECT_LE(::recv(open.Get(), reply, sizeof reply, 0), 0);

    tunnel->Connect();
    EXPECT_TRUE(tunnel->Connected());
    EXPECT_EQ(tunnel->LocalPort(), port);
}

TEST_F(SSHConnectionTest, EndsWhenTheServerEndsTheSession) {
    const auto tunnel = NewTunnel();
    tunnel->Connect();
    const int port = tunnel->LocalPort();
    // Ends the SSH sessions from the server side; at least one must have existed.
    ASSERT_GT(server().KillSessions(), 0);
    const auto deadline = TClock::now() + Patience;
    // Polls every 20 ms until the tunnel notices, bounded by Patience.
    while (tunnel->Connected() && TClock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_FALSE(tunnel->Connected());
    EXPECT_FALSE(Accepts(port));
    // A new logon through the same object works.
    tunnel->Connect();
    EXPECT_TRUE(Exchange(tunnel->LocalPort(), {Payload(8, 100)}).received[0] == Payload(8, 100));
}

TEST_F(SSHConnectionTest, UnknownKeyWithNobodyToAskIsRefusedNamingFingerprintAndFile) {
    // nullptr leaves no confirm callback, so nobody can be asked about the unknown key.
    const auto tunnel = NewTunnel(nullptr);
    const QString message = ConnectError(*tunnel);
    EXPECT_TRUE(message.contains(server().HostKeyFingerprint())) << message.toStdString();
    EXPECT_TRUE(message.contains(SshKnownHosts::FileName())) << message.toStdString();
    // The line to add is given, and it is not added.
    EXPECT_TRUE(message.contains(KnownHostsName() + QStringLiteral(" ssh-ed25519 ")))
        << message.toStdString();
    EXPECT_FALSE(KnownHostsBytes().contains(KnownHostsName().toUtf8()));
    EXPECT_FALSE(tunnel->Connected());
    // The tunnel is refused before it listens, so nothing accepts on the local port.
    EXPECT_FALSE(Accepts(tunnel->LocalPort()));
}

TEST_F(SSHConnectionTest, UnknownKeyIsAskedAboutOnceAndKeptWhenAccepted) {
    std::vector<SshServerKey> asked;
    bool answer = false;
    const auto tunnel = NewTunnel([&](const SshServerKey& key) {
        asked.push_back(key);
        return answer;
    });

    // First attempt: asked once, answered no, refused, and the key is not stored.
    const QString refused = ConnectError(*tunnel);
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_FALSE(tunnel->Connected());
    EXPECT_FALSE(KnownHostsBytes().contains(KnownHostsName().toUtf8()));
    ASSERT_EQ(asked.size(), 1u);
    // The key is asked about under the plain host name, while the known-hosts line uses the
    // bracketed name with the port. The test server's key is ed25519, so 256 bits.
    EXPECT_EQ(asked[0].KeyName, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(asked[0].Fingerprint, server().HostKeyFingerprint());
    EXPECT_EQ(asked[0].Bits, 256);
    EXPECT_EQ(asked[0].KnownHostsFile, SshKnownHosts::FileName());

    answer = true;
    // Second attempt: asked again, since nothing was stored, and this time accepted and written to
    // the file.
    tunnel->Connect();
    EXPECT_TRUE(tunnel->Connected());
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(KnownHostsBytes().contains(KnownHostsName().toUtf8()));
    tunnel->Disconnect();

    // Known now: neither this tunnel nor a new one asks again.
    tunnel->Connect();
    EXPECT_TRUE(tunnel->Connected());
    const auto other = NewTunnel(nullptr);
    other->Connect();
    EXPECT_TRUE(other->Connected());
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(SSHConnectionTest, ChangedServerKeyIsRefusedWithoutAsking) {
    // Another key of the same kind, and a key of another kind, stored for the server.
    for (const QString& type : {QStringLiteral("ed25519"), QStringLiteral("rsa")}) {
        SCOPED_TRACE(type.toStdString());
        // A new public key of the given type, written as the rest of the server's known-hosts
        // line.
        const QString storedKey = server().NewPublicKey(type);
        ASSERT_FALSE(storedKey.isEmpty());
        const QByteArray stored = (KnownHostsName() + QLatin1Char(' ') + storedKey).toUtf8() + '\n';
        test::WriteBytes(SshKnownHosts::FileName(), stored);

        int asked = 0;
        const auto tunnel = NewTunnel([&asked](const SshServerKey&) {
            ++asked;
            return true;
        });
        const QString message = ConnectError(*tunnel);
        // A stored key that differs, whatever its type, is refused outright. The message names the
        // received fingerprint, confirm is never called, and the file is left byte for byte as
        // written.
        EXPECT_TRUE(message.contains(QStringLiteral("does not match"))) << message.toStdString();
        EXPECT_TRUE(message.contains(server().HostKeyFingerprint())) << message.toStdString();
        EXPECT_EQ(asked, 0);
        EXPECT_FALSE(tunnel->Connected());
        EXPECT_EQ(KnownHostsBytes(), stored);
    }
}

TEST_F(SSHConnectionTest, WrongPasswordFailsWithTheSshMessage) {
    const auto tunnel = NewTunnel();
    // Switches to password logon after NewTunnel set public-key logon; the message must start with
    // Access denied.
    tunnel->SetAuthenticationKind(SshAuthenticationKind::Password);
    tunnel->SetPassword(QStringLiteral("not the password"));
    const QString message = ConnectError(*tunnel);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Access denied"))) << message.toStdString();
    EXPECT_FALSE(tunnel->Connected());
}

TEST_F(SSHConnectionTest, PublicKeyWithoutKeyFileUsesTheAgent) {
    const TTestAgent agent(server().UserKeyFile());
    if (!agent.Ready()) {
        TARNWELL_SKIP_OR_FAIL() << "ssh-agent or ssh-add did not work on this machine";
    }
    const auto tunnel = NewTunnel();
    // With no key file, the public-key logon has to get the key from the agent that TTestAgent
    // started.
    tunnel->SetPrivateKeyFile(QString());
    tunnel->Connect();
    EXPECT_TRUE(Exchange(tunnel->LocalPort(), {Payload(9, 100)}).received[0] == Payload(9, 100));
}

TEST_F(SSHConnectionTest, UnusableSettingsFailBeforeListening) {
    // Nothing listens on the SSH port of the first case.
    const int deadPort = [] {
        // Bound to a port the system picked but never listening, so a connection to that port is
        // refused.
        FileDescriptor probe = BindTo("127.0.0.1", 0, false);
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(probe.Get(), reinterpret_cast<sockaddr*>(&address), &length);
        return int(ntohs(address.sin_port));
    }();
    struct TCase {
        const char* name;
        std::function<void(TSSHConnection&)> change;
        QString expected; // the start of the message
    };
    const QString missingKey = QStringLiteral("/nonexistent/key");
    const std::vector<TCase> cases = {
        {"no server", [&](TSSHConnection& t) { t.SetPort(deadPort); },
         QStringLiteral("Connection refused")},
        {"missing key file", [&](TSSHConnection& t) { t.SetPrivateKeyFile(missingKey); },
         QStringLiteral("Can not load the private key file /nonexistent/key.")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tunnel = NewTunnel();
        c.change(*tunnel);
        const QString message = ConnectError(*tunnel);
        EXPECT_TRUE(message.contains(c.expected)) << message.toStdString();
        EXPECT_FALSE(tunnel->Connected());
        // Each failure comes before the tunnel listens, so nothing accepts on its local port.
        EXPECT_FALSE(Accepts(tunnel->LocalPort()));
    }
}

TEST(SSHServerKeyTest, QuestionText) {
    SshServerKey key;
    key.KeyName = QStringLiteral("db.example.com");
    key.Fingerprint = QStringLiteral("SHA256:abc/def+ghi");
    key.Bits = 3072;
    // The lines are joined with CRLF, the fingerprint is followed by a full stop, and the key size
    // is given in bits.
    EXPECT_EQ(ServerKeyQuestion(key),
              QStringLiteral("The authenticity of server can not be verified.\r\n"
                             "Fingerprint for the key received from server: SHA256:abc/def+ghi.\r\n"
                             "Key length: 3072 bits.\r\n"
                             "Are you sure you want to continue connecting?"));
}

TEST(SSHServerKeyTest, KeyBits) {
    struct TCase {
        ssh_keytypes_e type;
        int parameter;
        int bits;
    };
    // For RSA and ECDSA the parameter is the size in bits passed to key generation; Ed25519 takes
    // 0 and reports 256 bits.
    for (const TCase& c :
         {TCase{SSH_KEYTYPE_RSA, 2048, 2048}, TCase{SSH_KEYTYPE_RSA, 3072, 3072},
          TCase{SSH_KEYTYPE_ECDSA_P256, 256, 256}, TCase{SSH_KEYTYPE_ECDSA_P384, 384, 384},
          TCase{SSH_KEYTYPE_ECDSA_P521, 521, 521}, TCase{SSH_KEYTYPE_ED25519, 0, 256}}) {
        SCOPED_TRACE(ssh_key_type_to_char(c.type));
        ssh_key generated = nullptr;
        ASSERT_EQ(ssh_pki_generate(c.type, c.parameter, &generated), SSH_OK);
        const SshKeyPtr key(generated);
        EXPECT_EQ(SSHKeyBits(key.get()), c.bits);
    }
}

} // namespace
} // namespace tarnwell
