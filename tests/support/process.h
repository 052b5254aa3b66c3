#pragma once

#include <string>
#include <vector>

namespace ruk_test
{

struct ProcessResult
{
    int exit_status = -1; // -1 when killed by a signal or timed out
    bool timed_out = false;
    std::string output; // standard output and standard error, interleaved
};

struct ProcessOptions
{
    std::vector<std::string> set_env;   // "NAME=value"
    std::vector<std::string> unset_env; // "NAME"
    std::string working_dir;            // empty: the test's own
    double timeout_seconds = 60;
};

// Runs a program as a child process and collects what it printed.
ProcessResult RunProcess(std::vector<std::string> const &argv, ProcessOptions const &options = {});

// Runs the programs at the same time, each as RunProcess would, and waits
// for all of them; the results are in the order of argvs.
std::vector<ProcessResult> RunProcesses(std::vector<std::vector<std::string>> const &argvs,
                                        ProcessOptions const &options = {});

} // namespace ruk_test
