#include "support/process.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ruk_test
{

ProcessResult RunProcess(std::vector<std::string> const &argv, ProcessOptions const &options)
{
    ProcessResult result;
    // Close-on-exec, so that a child started by another thread at the same
    // time does not hold this pipe open (dup2 gives the child its copy).
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0)
        return result;

    pid_t pid = fork();
    if (pid == 0)
    {
        // As a program started from a terminal: system() in another thread
        // of this process ignores SIGINT and SIGQUIT while its command runs,
        // and an ignored signal stays ignored across exec.
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        dup2(pipe_fds[1], STDOUT_FILENO);
        dup2(pipe_fds[1], STDERR_FILENO);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        for (auto const &name : options.unset_env)
            unsetenv(name.c_str());
        for (auto const &assignment : options.set_env)
            putenv(strdup(assignment.c_str()));
        if (!options.working_dir.empty() && chdir(options.working_dir.c_str()) != 0)
            _exit(127);
        std::vector<char *> args;
        for (auto const &arg : argv)
            args.push_back(const_cast<char *>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipe_fds[1]);

    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds((long)(options.timeout_seconds * 1000));
    char buffer[4096];
    for (;;)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0)
        {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd fd = { pipe_fds[0], POLLIN, 0 };
        if (poll(&fd, 1, (int)left) <= 0)
            continue;
        ssize_t n = read(pipe_fds[0], buffer, sizeof(buffer));
        if (n <= 0)
            break;
        result.output.append(buffer, (size_t)n);
    }
    close(pipe_fds[0]);

    int status = 0;
    waitpid(pid, &status, 0);
    if (!result.timed_out && WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    return result;
}

std::vector<ProcessResult> RunProcesses(std::vector<std::vector<std::string>> const &argvs,
                                        ProcessOptions const &options)
{
    std::vector<ProcessResult> results(argvs.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < argvs.size(); ++i)
        threads.emplace_back([&, i] { results[i] = RunProcess(argvs[i], options); });
    for (std::thread &t : threads)
        t.join();
    return results;
}

} // namespace ruk_test
