/*
 * Starts a built tool with posix_spawn, feeds it, signals it and collects how it ended. The
 * constructor prepares the child's descriptors, signal state and limits, then spawns it. Write and
 * CloseInput serve a piped input, and Wait reaps the child and reads both output files. Wait does
 * not close the pipe, so a tool that reads to the end of its input needs CloseInput or a signal
 * first.
 */
#include "tests/support/ToolProcess.h"

#include "tests/support/ToolRun.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace hte::test {

std::string ToolPath(const std::string& name) {
    // Starting from the running program's own path makes the result independent of the working
    // directory.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / name)
        .string();
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    // For "/usr/bin:/bin" the first turn takes 0 to 8, the second 9 to 13, and at = 14 then ends
    // the loop.
    for (std::size_t at = 0; at <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', at), folders.size());
        if (::access((folders.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

namespace {

// Sets the limits of this process that a child started now inherits, and puts them back at the end of the
// scope.
class ChildLimits {
public:
    explicit ChildLimits(long fileSizeLimit) {
        ::getrlimit(RLIMIT_CORE, &core_);
        ::getrlimit(RLIMIT_FSIZE, &size_);
        rlimit noCore = core_;
        // Only the soft limits are changed. The hard ones stay, so the destructor may raise the
        // soft ones again without privileges.
        noCore.rlim_cur = 0;
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (fileSizeLimit > 0) {
            rlimit size = size_;
            size.rlim_cur = static_cast<rlim_t>(fileSizeLimit);
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
    }
    ~ChildLimits() {
        ::setrlimit(RLIMIT_FSIZE, &size_);
        ::setrlimit(RLIMIT_CORE, &core_);
    }
    ChildLimits(const ChildLimits&) = delete;
    ChildLimits& operator=(const ChildLimits&) = delete;

private:
    rlimit core_{};
    rlimit size_{};
};

} // namespace

ToolProcess::ToolProcess(const std::string& name, const std::vector<std::string>& args,
                         const std::string& folder, Input input, const std::string& inputPath, Output output,
                         long fileSizeLimit)
    : outPath_(folder + "/process.out"), errPath_(folder + "/process.err") {
    const std::string path = ToolPath(name);
    std::vector<std::string> storage{path};
    storage.insert(storage.end(), args.begin(), args.end());
    // The pointers are taken once storage is complete, because a later insertion could move the
    // strings.
    std::vector<char*> argv;
    for (std::string& arg : storage) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (input == Input::Pipe) {
        // Close-on-exec keeps the writing end out of the tool, which would otherwise hold its own
        // input open and never see its end. The dup2 copy at descriptor 0 does survive the exec.
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    } else if (input == Input::File) {
        posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    } else {
        posix_spawn_file_actions_addclose(&actions, 0);
    }
    if (output == Output::File) {
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else if (output == Output::Append) {
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    } else {
        posix_spawn_file_actions_addclose(&actions, 1);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The signals a test sends keep their default action, whatever the test runner's shell left ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        // These two cannot be caught or ignored, so their action needs no reset.
        if (signal != SIGKILL && signal != SIGSTOP) {
            sigaddset(&defaults, signal);
        }
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    // A blocked signal mask would be inherited too, and a signal sent by the test would then stay
    // pending.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    int failed = 0;
    {
        // The lowered limits also bind the test program itself, so the block ends right after the
        // spawn.
        const ChildLimits limits(fileSizeLimit);
        failed = ::posix_spawn(&pid_, path.c_str(), &actions, &attributes, argv.data(), environ);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (input == Input::Pipe) {
        ::close(fds[0]);
        pipe_ = fds[1];
    }
    if (failed != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + path);
    }
}

ToolProcess::~ToolProcess() {
    CloseInput();
    // Wait resets pid_, so only a tool not yet waited for is killed here, then reaped so that no
    // zombie remains.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        Wait();
    }
}

void ToolProcess::Write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A pipe may take fewer bytes than offered: if 60 of 100 go in, the next turn offers the
        // other 40. The call blocks while the pipe is full.
        const ssize_t n = ::write(pipe_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw std::runtime_error("cannot write to the tool");
        }
        done += static_cast<std::size_t>(n);
    }
}

void ToolProcess::CloseInput() {
    if (pipe_ >= 0) {
        ::close(pipe_);
        // Makes a second call, such as the destructor's, do nothing instead of closing a
        // descriptor number since reused.
        pipe_ = -1;
    }
}

void ToolProcess::Kill(int signal) {
    ::kill(pid_, signal);
}

ProcessEnd ToolProcess::Wait() {
    ProcessEnd end;
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the id may be given to another process, which the destructor must not kill.
    pid_ = -1;
    if (WIFEXITED(raw)) {
        end.Status = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        end.Signal = WTERMSIG(raw);
    }
    // The files are read only after the tool has ended, when it can add nothing more.
    end.Out = ReadFile(outPath_);
    end.Err = ReadFile(errPath_);
    return end;
}

ProcessEnd RunToolProcess(const std::string& name, const std::vector<std::string>& args,
                          const std::string& folder, const std::string& inputPath) {
    ToolProcess process(name, args, folder, ToolProcess::Input::File, inputPath);
    return process.Wait();
}

} // namespace hte::test
