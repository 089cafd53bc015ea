/*
 * Starts the simulator with the given arguments and collects what it prints, so that a test can
 * watch it from outside. The parent keeps the read ends of two pipes in non-blocking mode, and
 * drain() moves whatever has arrived into strings that only grow. Output is therefore fetched only
 * when an accessor is called, and a child that fills a pipe nobody drains will block. exited()
 * must have returned true before status() means anything. The destructor kills and reaps a child
 * that is still running.
 */
#pragma once
// The built qm5275-sim as a child process, its standard output and error on pipes.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        posix_spawn_file_actions_addclose(&fa, err[0]);
        // argv points into these strings, so the vector must not change once the pointers are
        // taken. The program path goes first as argv[0].
        std::vector<std::string> all{QM5275_SIM_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, QM5275_SIM_PATH, &fa, nullptr, argv.data(), environ);
        // The parent's write ends are closed next; while it held them, read() would never report
        // end of file after the child had ended.
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
        fcntl(err_, F_SETFL, O_NONBLOCK);
        if (rc != 0) throw std::runtime_error("cannot start " QM5275_SIM_PATH);
    }
    ~SimProcess() {
        // Once exited() has reaped the child its pid may belong to another process, so it must not
        // be signalled.
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
        ::close(err_);
    }
    pid_t pid() const { return pid_; }

    // The first line of standard output (without its line end), or empty after the deadline.
    std::string firstLine() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (stdout_.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out_, POLLIN, 0};
            // The 100 ms limit lets the loop look at the deadline again; a false from drain()
            // means that no more output can come.
            if (::poll(&p, 1, 100) > 0 && !drain(out_, stdout_)) break;
        }
        const auto nl = stdout_.find('\n');
        return nl == std::string::npos ? std::string() : stdout_.substr(0, nl);
    }
    const std::string& standardOutput() {
        drain(out_, stdout_);
        return stdout_;
    }
    const std::string& standardError() {
        drain(err_, stderr_);
        return stderr_;
    }
    // True once the process has ended; its wait status in status().
    bool exited() {
        // A reaped child cannot be waited for twice, so the result is remembered.
        if (!exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
        return exited_;
    }
    int status() const { return status_; }
    // CPU seconds the process has used so far.
    double cpuSeconds() const {
        FILE* f = std::fopen(("/proc/" + std::to_string(pid_) + "/stat").c_str(), "r");
        if (!f) return -1;
        char buf[1024] = {};
        const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        std::string s(buf, n);
        // The process name stands in parentheses and may itself hold spaces or ')', so fields are
        // counted from the last ')'.
        std::size_t pos = s.rfind(')');
        std::vector<std::string> fields;
        std::size_t start = pos + 2;
        while (start < s.size()) {
            std::size_t sp = s.find(' ', start);
            fields.push_back(s.substr(start, sp - start));
            if (sp == std::string::npos) break;
            start = sp + 1;
        }
        // After the name: state is field 0, utime field 11, stime field 12.
        return (std::stod(fields.at(11)) + std::stod(fields.at(12))) /
               static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    // True while the pipe is still open, even if nothing was there to read; false at end of file
    // or on a real error.
    static bool drain(int fd, std::string& into) {
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                into.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            return n < 0 && (errno == EAGAIN || errno == EINTR);
        }
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    std::string stdout_, stderr_;
    bool exited_ = false;
    int status_ = 0;
};

} // namespace testsupport
