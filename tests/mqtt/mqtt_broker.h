#pragma once
// A real mosquitto broker for tests: started on a free loopback port with a configuration of its
// own in a temporary directory (anonymous, or one user from a password file), stopped or killed
// by the test. Only 127.0.0.1 is ever listened on.
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

class TMqttBroker {
public:
    // The broker program, or empty when it is not installed (tests then skip).
    static std::string Binary() {
        for (const char* dir : {"/usr/sbin", "/usr/bin", "/usr/local/sbin"}) {
            const std::string path = std::string(dir) + "/mosquitto";
            if (access(path.c_str(), X_OK) == 0)
                return path;
        }
        return {};
    }
    // A loopback port nobody listens on right now.
    static int FreePort() {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        close(fd);
        return ntohs(a.sin_port);
    }

    // With a user name, only that user with that password may connect.
    explicit TMqttBroker(const std::string& user = {}, const std::string& password = {}) {
        std::string settings = "allow_anonymous true\n";
        if (!user.empty()) {
            const std::string file = Place("passwords");
            if (!Run("mosquitto_passwd -c -b '" + file + "' '" + user + "' '" + password + "'", file))
                return;
            settings = "allow_anonymous false\npassword_file " + file + "\n";
        }
        Start(settings);
    }
    // A broker that speaks only TLS, with a self-signed certificate no system trusts.
    struct TSelfSignedTls {};
    explicit TMqttBroker(TSelfSignedTls) {
        const std::string key = Place("key.pem");
        const std::string cert = Place("cert.pem");
        if (!Run("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" + key +
                     "' -out '" + cert + "'",
                 key))
            return;
        Start("allow_anonymous true\ncertfile " + cert + "\nkeyfile " + key + "\n");
    }
    ~TMqttBroker() {
        Stop(SIGTERM);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TMqttBroker(const TMqttBroker&) = delete;
    TMqttBroker& operator=(const TMqttBroker&) = delete;

    // True once the broker accepts connections.
    bool Running() const { return running_; }
    int Port() const { return port_; }

    // Ends the broker: SIGKILL leaves its clients without a goodbye, as a crash or a cut cable.
    void Stop(int signal) {
        if (pid_ <= 0)
            return;
        kill(pid_, signal);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        running_ = false;
    }

private:
    // A file in the broker's own directory (made on first use).
    std::string Place(const char* name) {
        if (dir_.empty()) {
            char dirTemplate[] = "/tmp/px-broker-XXXXXX";
            if (mkdtemp(dirTemplate)) {
                dir_ = dirTemplate;
                // Started as root, the broker reads its files after it has become the mosquitto user.
                chmod(dir_.c_str(), 0755);
            }
        }
        return (dir_ / name).string();
    }
    // Runs a tool quietly; the file it made becomes readable for the broker.
    static bool Run(const std::string& command, const std::string& made) {
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
            return false;
        chmod(made.c_str(), 0644);
        return true;
    }
    void Start(const std::string& settings) {
        const std::string config = Place("mosquitto.conf");
        port_ = FreePort();
        std::ofstream(config) << "listener " << port_ << " 127.0.0.1\n" << settings;
        const std::string binary = Binary();
        char* argv[] = {const_cast<char*>(binary.c_str()), const_cast<char*>("-c"),
                        const_cast<char*>(config.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Its log lines would only clutter the test output.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid_ = -1;
            return;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!running_ && std::chrono::steady_clock::now() < end) {
            running_ = Accepts();
            if (!running_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool Accepts() const {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port_));
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        return ok;
    }

    std::filesystem::path dir_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool running_ = false;
};

// Skips the test when the broker program is missing, fails it when the broker does not come up.
#define REQUIRE_MQTT_BROKER(broker)                                                                          \
    do {                                                                                                     \
        if (TMqttBroker::Binary().empty())                                                                   \
            GTEST_SKIP() << "the mosquitto broker is not installed (Debian package mosquitto)";              \
        ASSERT_TRUE((broker).Running()) << "mosquitto did not start";                                        \
    } while (0)
